#pragma once

// Event-driven controllers.
//
// A controller (`...Bloc`) holds one state value, takes events through add()
// and runs a coroutine handler per event. Handlers are registered per event
// type with on<E>(handler, transformer):
//
//     on<LoadEvent>(&MyBloc::_onLoadEvent, restartable());
//     Task<void> MyBloc::_onLoadEvent(const LoadEvent& event, Emitter<MyState>& emitter)
//     {
//         auto data = co_await repository.load();   // a new LoadEvent cancels here
//         emitter(state().withData(data));
//     }
//
// add() only queues: handlers start from the event loop (one queued call
// takes every event added until it runs), in the order the events were added;
// a test lets them start with test::processEvents(). Events are matched to
// registrations by their exact type. Transformers decide how events of one registration meet:
//   concurrent  (default) every event's handler starts at once, they overlap;
//   sequential  one at a time, in arrival order;
//   restartable a new event cancels the running handler (it emits nothing
//               more and stops at its next await) and starts at once;
//   droppable   events that arrive while a handler runs are dropped.
//
// A cancelled handler stops with tvy::Cancelled at its next await; a handler
// that catches everything must rethrow Cancelled. Emitting a state equal to
// the current one does nothing (name the parameter `emitter`: Qt defines
// `emit` as a macro). Besides the state, a controller has a stream
// of one-shot presentation events (message bars, dialogs, navigation). A
// handler sends one with present(emitter, next, event): the state first, then
// the event, so a view reacting to the event already shows the state it goes
// with; the event comes even when the state did not change.
//
// The QML face of a controller that views use:
//   - state as Q_PROPERTYs with NOTIFY stateChanged, kinds as Q_ENUMs;
//   - one typed signal `presented(...)` that presentToViews() emits for every
//     presentation event; views take one-shot events from it in Connections,
//     never by comparing old and new state;
//   - QML_ELEMENT + QML_UNCREATABLE in the feature's QML module (CMake:
//     telvoy_feature); views declare `required property`, which src/main
//     fills with createWithInitialProperties.
//
// close() cancels running handlers, drops queued events, stops the timers and
// subscriptions the controller handed to it, and from then on nothing reaches
// the controller: no handler, no emit, no callback bound through guard().

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <QObject>
#include <QVariant>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tvy {

enum class EventTransformer { Concurrent, Sequential, Restartable, Droppable };

constexpr EventTransformer concurrent() { return EventTransformer::Concurrent; }
constexpr EventTransformer sequential() { return EventTransformer::Sequential; }
constexpr EventTransformer restartable() { return EventTransformer::Restartable; }
constexpr EventTransformer droppable() { return EventTransformer::Droppable; }

// Presentation type of a controller that has none.
using NoPresentation = std::monostate;

class BlocBase;
template <class State>
class Emitter;

namespace detail {

class BlocEngine;
struct Registration;

// One run of a handler for one event.
struct Invocation {
    virtual ~Invocation() = default;
    virtual Task<void> run() = 0;

    // Whether the handler may still emit: not finished, not cancelled, and
    // the controller neither closed nor gone.
    bool isActive() const;

    std::shared_ptr<BlocEngine> engine;
    Registration* registration = nullptr;
    std::stop_source stop;
    bool finished = false;
    std::list<std::shared_ptr<Invocation>>::iterator position;
};

struct Registration {
    Registration(std::type_index type, EventTransformer transformer) : type(type), transformer(transformer) {}
    std::type_index type;
    EventTransformer transformer;
    std::function<std::shared_ptr<Invocation>(const std::shared_ptr<const void>&)> create;
    std::deque<std::shared_ptr<const void>> queue; // sequential: waiting events
    Invocation* current = nullptr;                 // the run the transformer watches
    bool pumping = false;
};

// The runtime of a controller, shared with its running handlers so that a
// handler finishing after its controller was destroyed touches nothing freed.
class BlocEngine : public std::enable_shared_from_this<BlocEngine> {
public:
    explicit BlocEngine(BlocBase* owner) : owner(owner) {}

    void registerHandler(std::unique_ptr<Registration> registration);
    void enqueue(std::type_index type, std::shared_ptr<const void> event);
    void shutdown();

    BlocBase* owner; // null once the controller is destroyed
    bool closed = false;

private:
    void drain();
    void dispatch(Registration& r, std::shared_ptr<const void> event);
    void start(Registration& r, std::shared_ptr<const void> event);
    void pump(Registration& r);
    void finish(Invocation& inv, std::exception_ptr error);
    static Task<void> watch(Task<void> task, std::shared_ptr<Invocation> inv);

    std::vector<std::unique_ptr<Registration>> registrations_;
    std::unordered_map<std::type_index, std::vector<Registration*>> byType_;
    std::deque<std::pair<std::type_index, std::shared_ptr<const void>>> pending_;
    bool drainPosted_ = false;
    std::list<std::shared_ptr<Invocation>> running_;
};

template <class T>
struct IsVariant : std::false_type {};
template <class... A>
struct IsVariant<std::variant<A...>> : std::true_type {};

} // namespace detail

// Lets a callback held by someone else (a listener record, a timer of another
// object) reach the controller only while it is open.
class CallbackGuard {
public:
    CallbackGuard() = default;
    explicit CallbackGuard(std::weak_ptr<detail::BlocEngine> engine) : engine_(std::move(engine)) {}
    bool isOpen() const
    {
        auto e = engine_.lock();
        return e && e->owner && !e->closed;
    }

private:
    std::weak_ptr<detail::BlocEngine> engine_;
};

// The QObject side of every controller: its signals and its lifetime.
class BlocBase : public QObject {
    Q_OBJECT
public:
    ~BlocBase() override;

    // Second phase of construction, run once the most derived object exists
    // (makeBloc does it). Bases that register listener records do it here.
    virtual void start();
    bool isStarted() const { return started_; }

    // Cancels running handlers, drops queued events, runs the close actions.
    // Everything is done before the first suspension; the Task may be dropped.
    virtual Task<void> close();
    bool isClosed() const { return engine_->closed; }

    CallbackGuard guard() const { return CallbackGuard(engine_); }

    // Resources that close() releases: an action to run, a Qt connection to
    // cut, a timer to stop (the timer lives as long as the controller).
    void onClose(std::function<void()> action);
    void track(QMetaObject::Connection connection);
    Timer& addTimer();

Q_SIGNALS:
    void stateChanged();
    void presentationEvent(const QVariant& event);

protected:
    explicit BlocBase(QObject* parent = nullptr);

    // A handler failed (not cancelled): logged at level e and reported to
    // the error reporter.
    virtual void onHandlerError(std::exception_ptr error);

    std::shared_ptr<detail::BlocEngine> engine_;

private:
    friend class detail::BlocEngine;
    bool started_ = false;
    std::vector<std::function<void()>> closeActions_;
    std::vector<QMetaObject::Connection> connections_;
    std::list<Timer> timers_;
};

// A controller that lives as long as a page: once `page` is destroyed the
// controller is closed, then deleted. No page: the caller ends it.
void closeWithPage(BlocBase* bloc, QObject* page);

template <class State, class Presentation = NoPresentation>
class Bloc;

// What a handler emits through. Emitting does nothing once the handler
// finished or was cancelled, or the controller closed.
template <class State>
class Emitter {
public:
    using Setter = void (*)(BlocBase*, State&&);
    Emitter(detail::Invocation* inv, Setter setter) : inv_(inv), setter_(setter) {}
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void operator()(State next) const
    {
        if (inv_->isActive())
            setter_(inv_->engine->owner, std::move(next));
    }
    bool isDone() const { return !inv_->isActive(); }

private:
    detail::Invocation* inv_;
    Setter setter_;
};

template <class State, class Presentation>
class Bloc : public BlocBase {
public:
    using StateType = State;
    using PresentationType = Presentation;
    using Handler = std::function<Task<void>(const void*, Emitter<State>&)>;

    const State& state() const { return state_; }

    // Queues an event for the handlers registered for its exact type.
    template <class E>
    void add(E event)
    {
        engine_->enqueue(std::type_index(typeid(E)), std::make_shared<const E>(std::move(event)));
    }

    // Calls `receiver` with every presentation event until `context` dies.
    QMetaObject::Connection onPresentation(const QObject* context, std::function<void(const Presentation&)> receiver)
    {
        return QObject::connect(this, &BlocBase::presentationEvent, context,
                                [receiver = std::move(receiver)](const QVariant& v) {
                                    receiver(v.value<Presentation>());
                                });
    }

protected:
    explicit Bloc(State initial, QObject* parent = nullptr) : BlocBase(parent), state_(std::move(initial)) {}

    // Registers `handler` for events of type E: a member function of the
    // controller or a callable, taking (const E&, Emitter<State>&) and giving
    // Task<void> (or void for a handler that never waits).
    template <class E, class H>
    void on(H&& handler, EventTransformer transformer = EventTransformer::Concurrent)
    {
        auto fn = makeHandler<E>(std::forward<H>(handler));
        auto reg = std::make_unique<detail::Registration>(std::type_index(typeid(E)), transformer);
        reg->create = [fn = std::move(fn)](const std::shared_ptr<const void>& event) {
            auto inv = std::make_shared<TypedInvocation<E>>();
            inv->event = event;
            inv->handler = &fn;
            return std::shared_ptr<detail::Invocation>(std::move(inv));
        };
        engine_->registerHandler(std::move(reg));
    }

    template <class E, class H>
    std::function<Task<void>(const E&, Emitter<State>&)> makeHandler(H&& handler)
    {
        using F = std::decay_t<H>;
        if constexpr (std::is_member_function_pointer_v<F>) {
            return makeHandler<E>([this, handler](const E& e, Emitter<State>& emitter) {
                auto* self = static_cast<typename MemberClass<F>::type*>(this);
                return (self->*handler)(e, emitter);
            });
        } else if constexpr (std::is_void_v<std::invoke_result_t<F&, const E&, Emitter<State>&>>) {
            return [h = F(std::forward<H>(handler))](const E& e, Emitter<State>& emitter) mutable -> Task<void> {
                h(e, emitter);
                return {};
            };
        } else {
            return F(std::forward<H>(handler));
        }
    }

    // Sends a one-shot presentation event to whoever listens now: the C++
    // receivers of onPresentation, then the views (presentToViews).
    void present(const Presentation& event)
    {
        if (isClosed())
            return;
        Q_EMIT presentationEvent(QVariant::fromValue(event));
        if (!isClosed())
            presentToViews(event);
    }

    // From a handler: emits `next`, then presents `event`. Nothing once the
    // handler finished or was cancelled.
    void present(Emitter<State>& emitter, State next, const Presentation& event)
    {
        if (emitter.isDone())
            return;
        emitter(std::move(next));
        present(event);
    }
    // From a handler whose event goes with the current state.
    void present(Emitter<State>& emitter, const Presentation& event)
    {
        if (!emitter.isDone())
            present(event);
    }

    // The views' side of a presentation event: a controller with a QML face
    // emits its typed `presented` signal here.
    virtual void presentToViews(const Presentation&) {}

private:
    template <class M>
    struct MemberClass;
    template <class R, class C, class... A>
    struct MemberClass<R (C::*)(A...)> {
        using type = C;
    };
    template <class R, class C, class... A>
    struct MemberClass<R (C::*)(A...) const> {
        using type = C;
    };

    template <class E>
    struct TypedInvocation : detail::Invocation {
        std::shared_ptr<const void> event;
        const std::function<Task<void>(const E&, Emitter<State>&)>* handler = nullptr;
        Emitter<State> emitter{this, &Bloc::setStateOf};
        Task<void> run() override { return (*handler)(*static_cast<const E*>(event.get()), emitter); }
    };

    static void setStateOf(BlocBase* owner, State&& next) { static_cast<Bloc*>(owner)->setState(std::move(next)); }

    void setState(State next)
    {
        if (isClosed() || next == state_)
            return;
        state_ = std::move(next);
        Q_EMIT stateChanged();
    }

    State state_;
};

// Builds a controller and runs its second construction phase.
template <class B, class... A>
std::unique_ptr<B> makeBloc(A&&... args)
{
    auto bloc = std::make_unique<B>(std::forward<A>(args)...);
    bloc->start();
    return bloc;
}

} // namespace tvy
