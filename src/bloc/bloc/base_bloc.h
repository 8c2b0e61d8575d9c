#pragma once

// The controller base every feature controller stands on: a Bloc with onIf.

#include "base/app_logs.h"
#include "bloc/bloc/bloc.h"
#include "bloc/bloc/emit_changed.h"
#include "bloc/bloc/type_name.h"

#include <typeinfo>
#include <variant>

namespace tvy {

namespace detail {
template <class>
inline constexpr bool kAlwaysFalse = false;
}

// Whether `state` is exactly of kind S: the held alternative of a variant
// state, the state type itself otherwise (a subtype of S is not S).
template <class S, class State>
bool holdsExactly(const State& state)
{
    if constexpr (detail::IsVariant<State>::value)
        return std::holds_alternative<S>(state);
    else if constexpr (std::is_same_v<S, State>)
        return true;
    else if constexpr (std::is_polymorphic_v<State> && std::is_base_of_v<State, S>)
        return typeid(state) == typeid(S);
    else
        static_assert(detail::kAlwaysFalse<S>, "S is not a kind of this controller's state");
}

// The name of the kind `state` holds now.
template <class State>
std::string stateTypeName(const State& state)
{
    if constexpr (detail::IsVariant<State>::value)
        return std::visit([](const auto& s) { return typeName(typeid(s)); }, state);
    else
        return typeName(typeid(state));
}

template <class State, class Presentation = NoPresentation>
class BaseBloc : public Bloc<State, Presentation> {
protected:
    using Bloc<State, Presentation>::Bloc;

    // Like on<E>, but the handler runs only when the current state is exactly
    // of kind S when the event's turn comes; otherwise the event is dropped.
    template <class E, class S, class H>
    void onIf(H&& handler, EventTransformer transformer = EventTransformer::Concurrent)
    {
        log.d(this, "onIf");
        auto inner = this->template makeHandler<E>(std::forward<H>(handler));
        this->template on<E>(
            [this, inner = std::move(inner)](const E& event, Emitter<State>& emitter) -> Task<void> {
                if (!holdsExactly<S>(this->state())) {
                    if (log.isEnabled())
                        log.d(this, "onIf: skip due to state need:" + typeName<S>() + " exist:" +
                                        stateTypeName(this->state()));
                    return {};
                }
                return inner(event, emitter);
            },
            transformer);
    }

    // Emits a copy of the current state, of kind S, as `change` leaves it;
    // in any other state nothing. Answers whether it emitted.
    template <class S, class F>
    bool emitChanged(Emitter<State>& emitter, F&& change)
    {
        return emitChangedFrom<S>(this->state(), emitter, std::forward<F>(change));
    }
};

} // namespace tvy
