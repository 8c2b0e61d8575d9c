#pragma once

// Eager C++20 coroutines on the Qt event loop.
//
// A Task starts running at once, up to its first suspension, like a future
// that is already on its way. It can be awaited by one coroutine, or left
// running: a dropped Task keeps its coroutine alive until it finishes.
//
// Cancellation: every Task carries the std::stop_token that was current when
// it was created (a child inherits its parent's). After each co_await inside a
// Task whose token was stopped, the coroutine throws tvy::Cancelled instead of
// going on, so a cancelled handler does nothing after its next await. A
// coroutine that bound itself to its owner (`co_await bindTo(lifetime_)`,
// lifetime.h) is also cancelled, on its next resume, once its owner is gone.

#include <coroutine>
#include <exception>
#include <memory>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

namespace tvy {

// Thrown into a coroutine whose stop token was stopped. Not a failure: callers
// do not log it as one. It is deliberately no std::exception, so that a
// `catch (const std::exception&)` meant for failures lets it pass; a
// `catch (...)` must rethrow it.
struct Cancelled final {
    const char* what() const noexcept { return "Cancelled"; }
};

// Thrown by awaiting (or asking the result of) a Task that holds no coroutine:
// one made by default or moved from.
struct EmptyTaskError : std::logic_error {
    EmptyTaskError() : std::logic_error("awaited an empty Task (made by default or moved from)") {}
};

// Whether `error` holds a Cancelled.
bool isCancellation(const std::exception_ptr& error) noexcept;

// Called with the failure of a Task that nobody awaits (never for Cancelled).
using UnhandledTaskErrorHandler = std::function<void(std::exception_ptr)>;
void setUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler);

namespace detail {

// The stop token of the coroutine running right now on this thread.
inline thread_local std::stop_token tlsStopToken;

void reportUnhandled(std::exception_ptr e);

template <class A>
decltype(auto) getAwaiter(A&& a)
{
    if constexpr (requires { std::forward<A>(a).operator co_await(); })
        return std::forward<A>(a).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(a)); })
        return operator co_await(std::forward<A>(a));
    else
        return std::forward<A>(a);
}

struct PromiseBase;
struct LifetimeState;
struct OwnerLink;
struct OwnerLinkDeleter {
    void operator()(OwnerLink* link) const noexcept; // lifetime.cpp
};

// `co_await bindTo(lifetime)` (lifetime.h): ties the running coroutine to an owner.
struct BindRequest {
    std::shared_ptr<LifetimeState> owner;
};

// Whether the owner of a bound coroutine is gone (lifetime.cpp).
bool ownerEnded(const LifetimeState& owner) noexcept;

// Wraps an awaiter so that the coroutine's stop token is honoured on resume,
// and so that the thread's current token always names the coroutine that runs:
// set on entry, given back to whoever ran before on every exit.
template <class Awaiter>
struct CheckedAwaiter {
    Awaiter inner;
    PromiseBase* promise;
    bool ready = false; // went on without suspending: nobody else entered

    bool await_ready()
    {
        ready = inner.await_ready();
        return ready;
    }

    // The inner awaiter still sees the coroutine's token (a delay watches it).
    template <class P>
    auto await_suspend(std::coroutine_handle<P> h);

    decltype(auto) await_resume();
};

struct PromiseBase {
    std::stop_token stopToken = tlsStopToken;
    std::stop_token outer = tlsStopToken; // the token of whoever entered this coroutine last
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    // Set for a coroutine bound to an owner's lifetime: checked on each resume.
    std::shared_ptr<LifetimeState> owner;
    // The stop source joining the caller's token and the owner's (bound only).
    std::unique_ptr<OwnerLink, OwnerLinkDeleter> ownerLink;
    int refs = 2; // one for the running coroutine, one for the Task handle
    bool awaited = false;

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    // Cancelled is due on the next resume: the token was stopped or the owner went.
    bool cancelDue() const noexcept { return stopToken.stop_requested() || (owner && ownerEnded(*owner)); }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            PromiseBase& p = h.promise();
            tlsStopToken = std::move(p.outer);
            std::coroutine_handle<> next = p.continuation ? p.continuation : std::noop_coroutine();
            p.release(h);
            return next;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Takes `state` as the owner and the stop of the owner as part of the token.
    void bindToOwner(std::shared_ptr<LifetimeState> state);

    // Drops one reference; the last one frees the frame, reporting a failure
    // that nobody looked at.
    void release(std::coroutine_handle<> h) noexcept
    {
        if (--refs == 0) {
            if (error && !awaited)
                reportUnhandled(error);
            h.destroy();
        }
    }

    // Binding does not suspend: from here on the coroutine runs under the
    // joined token, and ends as cancelled when the owner is gone already.
    struct BoundAwaiter {
        PromiseBase* p;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const
        {
            tlsStopToken = p->stopToken;
            if (p->cancelDue())
                throw Cancelled{};
        }
    };
    BoundAwaiter await_transform(BindRequest request)
    {
        bindToOwner(std::move(request.owner));
        return {this};
    }

    template <class A>
    auto await_transform(A&& a)
    {
        using Aw = std::decay_t<decltype(getAwaiter(std::forward<A>(a)))>;
        return CheckedAwaiter<Aw>{getAwaiter(std::forward<A>(a)), this};
    }
};

template <class Awaiter>
template <class P>
auto CheckedAwaiter<Awaiter>::await_suspend(std::coroutine_handle<P> h)
{
    struct Leave {
        PromiseBase* p;
        ~Leave() { tlsStopToken = p->outer; }
    } leave{promise};
    return inner.await_suspend(h);
}

template <class Awaiter>
decltype(auto) CheckedAwaiter<Awaiter>::await_resume()
{
    // Resumed by someone: their token is given back at the next suspension.
    // Not suspended at all: whoever entered this coroutine last still counts.
    if (!ready)
        promise->outer = tlsStopToken;
    tlsStopToken = promise->stopToken;
    if (promise->cancelDue())
        throw Cancelled{};
    return inner.await_resume();
}

} // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v)
    {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            release();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    bool isValid() const { return bool(h_); }
    bool isDone() const { return h_ && h_.done(); }
    bool hasFailed() const { return isDone() && h_.promise().error; }

    // The result of a finished Task: its value, or its failure rethrown.
    decltype(auto) result()
    {
        if (!h_)
            throw EmptyTaskError{};
        auto& p = h_.promise();
        p.awaited = true;
        if (p.error)
            std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*p.value);
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const
        {
            if (!h)
                throw EmptyTaskError{};
            return h.done();
        }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept { h.promise().continuation = awaiting; }
        T await_resume()
        {
            auto& p = h.promise();
            p.continuation = {};
            p.awaited = true;
            if (p.error)
                std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*p.value);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    // Awaiting a temporary keeps its frame alive until the awaiter is done.
    struct OwningAwaiter : Awaiter {
        Task owner;
    };
    OwningAwaiter operator co_await() && noexcept
    {
        Handle h = h_;
        return OwningAwaiter{{h}, std::move(*this)};
    }

private:
    void release()
    {
        if (h_)
            h_.promise().release(std::exchange(h_, {}));
    }
    Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
} // namespace detail

// Runs `f` with `token` as the stop token inherited by the Tasks it creates.
template <class F>
decltype(auto) withStopToken(std::stop_token token, F&& f)
{
    struct Restore {
        std::stop_token saved;
        ~Restore() { detail::tlsStopToken = std::move(saved); }
    } restore{std::exchange(detail::tlsStopToken, std::move(token))};
    return std::forward<F>(f)();
}

// The stop token of the running coroutine (empty outside one).
inline std::stop_token currentStopToken() { return detail::tlsStopToken; }

// Throws Cancelled when the running coroutine was cancelled; for long loops
// without awaits.
inline void throwIfCancelled()
{
    if (detail::tlsStopToken.stop_requested())
        throw Cancelled{};
}

// Starts `task` without waiting for it; `done` (optional) is called with the
// failure, or nullptr on success, when it finishes.
void detach(Task<void> task, std::function<void(std::exception_ptr)> done = {});

} // namespace tvy
