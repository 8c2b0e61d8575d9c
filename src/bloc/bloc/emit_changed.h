#pragma once

// Emits a copy of `current`, of kind S, as `change` leaves it; of any other
// kind nothing. Answers whether it emitted. For a controller
// (BaseBloc::emitChanged) and a bare Bloc that stands in for one.

#include "bloc/bloc/bloc.h"

#include <utility>
#include <variant>

namespace tvy {

template <class S, class State, class F>
bool emitChangedFrom(const State& current, Emitter<State>& emitter, F&& change)
{
    const S* now = std::get_if<S>(&current);
    if (!now)
        return false;
    S next = *now;
    change(next);
    emitter(std::move(next));
    return true;
}

} // namespace tvy
