#pragma once

// What a Task can wait for besides another Task: a delay on the program's
// clock, a Qt signal, and work done on a worker thread.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <stop_token>
#include <tuple>
#include <variant>

namespace tvy {

namespace detail {
template <class... A>
struct SignalResult {
    using type = std::tuple<std::decay_t<A>...>;
};
template <>
struct SignalResult<> {
    using type = std::monostate;
};
template <class A>
struct SignalResult<A> {
    using type = std::decay_t<A>;
};

// A QObject living in the calling thread, for queued calls back into it.
QObject* threadContext();
// Queues `f` on the event loop of the thread that owns `context`.
void postTo(QObject* context, std::function<void()> f);
} // namespace detail

// co_await delay(250ms): resumes after the interval on the program's clock,
// or at once (throwing Cancelled) when the coroutine is cancelled meanwhile.
class DelayAwaiter {
public:
    explicit DelayAwaiter(Millis interval) : interval_(interval) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume();
    ~DelayAwaiter();

    DelayAwaiter(DelayAwaiter&& o) noexcept : interval_(o.interval_) {}
    DelayAwaiter(const DelayAwaiter&) = delete;

private:
    struct State;
    Millis interval_;
    std::shared_ptr<State> state_;
    std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

inline DelayAwaiter delay(Millis interval) { return DelayAwaiter{interval}; }

// co_await nextEventLoopTurn(): lets queued events run before going on.
inline DelayAwaiter nextEventLoopTurn() { return DelayAwaiter{Millis{0}}; }

// Thrown when the sender of an awaited signal is destroyed before it fires.
struct SenderDestroyed : std::exception {
    const char* what() const noexcept override { return "the awaited object was destroyed"; }
};

// co_await signal(reply, &QNetworkReply::finished): resumes with the signal's
// arguments (nothing for none, the value for one, a tuple for more).
template <class Sender, class... Args>
class SignalAwaiter {
public:
    using Result = typename detail::SignalResult<Args...>::type;

    SignalAwaiter(Sender* sender, void (Sender::*sig)(Args...)) : sender_(sender), sig_(sig) {}
    SignalAwaiter(SignalAwaiter&& o) noexcept : sender_(o.sender_), sig_(o.sig_) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto st = std::make_shared<State>();
        st_ = st;
        st->handle = h;
        if (!sender_) {
            st->destroyed = true;
            detail::postTo(detail::threadContext(), [st] { st->resumeOnce(); });
            return;
        }
        st->conn = QObject::connect(sender_.data(), sig_, detail::threadContext(), [st](Args... args) {
            if constexpr (sizeof...(Args) == 1)
                st->result.emplace(args...);
            else if constexpr (sizeof...(Args) > 1)
                st->result.emplace(std::make_tuple(args...));
            else
                st->result.emplace();
            st->resumeOnce();
        });
        // Not resumed inside the sender's destructor (the owner of the sender
        // is often going too): from the event loop.
        st->destroyedConn = QObject::connect(sender_.data(), &QObject::destroyed, detail::threadContext(), [st] {
            st->destroyed = true;
            detail::postTo(detail::threadContext(), [st] { st->resumeOnce(); });
        });
        std::stop_token token = detail::tlsStopToken;
        if (token.stop_possible()) {
            // Resumes on this thread, whichever thread requests the stop.
            onStop_.emplace(token, std::function<void()>([st, home = detail::threadContext()] {
                detail::postTo(home, [st] { st->resumeOnce(); });
            }));
        }
    }
    auto await_resume()
    {
        onStop_.reset();
        auto st = st_;
        if (st->destroyed)
            throw SenderDestroyed{};
        if (!st->result) // woken by cancellation; the checked wrapper throws
            throw Cancelled{};
        if constexpr (sizeof...(Args) == 0)
            return;
        else
            return std::move(*st->result);
    }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::optional<Result> result;
        bool destroyed = false;
        bool resumed = false;
        QMetaObject::Connection conn, destroyedConn;
        void resumeOnce()
        {
            if (resumed)
                return;
            resumed = true;
            QObject::disconnect(conn);
            QObject::disconnect(destroyedConn);
            handle.resume();
        }
    };
    QPointer<Sender> sender_;
    void (Sender::*sig_)(Args...);
    std::shared_ptr<State> st_;
    std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

template <class Sender, class... Args>
SignalAwaiter<Sender, Args...> signal(Sender* sender, void (Sender::*sig)(Args...))
{
    return SignalAwaiter<Sender, Args...>(sender, sig);
}

// co_await onWorker([]{ return heavy(); }): runs the function on Qt's global
// thread pool and resumes on the awaiting thread with its result or failure.
// The function must not touch objects of the awaiting thread.
template <class F>
auto onWorker(F f) -> Task<std::invoke_result_t<F>>;

namespace detail {
void startOnPool(std::function<void()> job);
} // namespace detail

template <class F>
auto onWorker(F f) -> Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    struct Shared {
        std::coroutine_handle<> handle;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
    };
    struct Awaiter {
        // A constructor, not an aggregate (the compiler note of docs/conventions.md).
        Awaiter(std::shared_ptr<Shared> s, F f) : sh(std::move(s)), fn(std::move(f)) {}
        std::shared_ptr<Shared> sh;
        F fn;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            sh->handle = h;
            QObject* back = detail::threadContext();
            detail::startOnPool([sh = sh, fn = std::move(fn), back]() mutable {
                try {
                    if constexpr (std::is_void_v<R>) {
                        fn();
                        sh->value.emplace();
                    } else {
                        sh->value.emplace(fn());
                    }
                } catch (...) {
                    sh->error = std::current_exception();
                }
                detail::postTo(back, [sh] { sh->handle.resume(); });
            });
        }
        void await_resume() {}
    };
    auto sh = std::make_shared<Shared>();
    co_await Awaiter(sh, std::move(f));
    if (sh->error)
        std::rethrow_exception(sh->error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*sh->value);
}

} // namespace tvy
