#pragma once

// A running Task that many callers can wait on, and that can be cancelled.
//
// CancelableOperation<T> is a cheap handle (copies share one operation).
// Waiters get the value, the failure rethrown, or std::nullopt once the
// operation was cancelled. Cancelling does not stop the work itself: it runs
// on, and its outcome is dropped. Waiters are always resumed from the event
// loop, never from inside cancel() or the completing work, so whoever cancels
// or completes finishes its own bookkeeping first.
//
// The work is started without a stop token: a shared operation must not die
// with the first caller that happened to start it. A waiter whose own stop
// token is stopped leaves at once with Cancelled; the others keep waiting.

#include "platform/async/completer.h"
#include "platform/async/task.h"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tvy {

template <class T>
class CancelableOperation {
    static_assert(!std::is_void_v<T>, "use CancelableOperation<std::monostate> for work without a value");

public:
    // Wraps a Task that is already running.
    static CancelableOperation fromTask(Task<T> task)
    {
        CancelableOperation op;
        withStopToken({}, [&] { (void)watch(op.state_, std::move(task)); });
        return op;
    }

    // Starts `work()` (a function giving Task<T>) without the caller's stop
    // token and wraps it.
    template <class F>
    static CancelableOperation start(F&& work)
    {
        return fromTask(withStopToken({}, std::forward<F>(work)));
    }

    // Waits for the outcome: the value, the failure rethrown, or nullopt when
    // the operation was cancelled before it completed.
    Task<std::optional<T>> valueOrCancellation() const
    {
        auto st = state_;
        if (!st->completed && !st->cancelled)
            co_await st->settled;
        if (st->cancelled)
            co_return std::nullopt;
        if (st->error)
            std::rethrow_exception(st->error);
        co_return *st->value;
    }

    // Drops the outcome and wakes every waiter with the cancellation. Does
    // nothing once the operation completed or was cancelled.
    void cancel()
    {
        if (state_->completed || state_->cancelled)
            return;
        state_->cancelled = true;
        state_->settled.complete();
    }

    bool isCompleted() const { return state_->completed; }
    bool isCanceled() const { return state_->cancelled; }
    // Neither completed nor cancelled.
    bool isInFlight() const { return !state_->completed && !state_->cancelled; }

    // Identity: two handles are equal when they share one operation.
    friend bool operator==(const CancelableOperation& a, const CancelableOperation& b) { return a.state_ == b.state_; }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool completed = false;
        bool cancelled = false;
        Completer<void> settled; // completed or cancelled: wakes the waiters
    };

    static Task<void> watch(std::shared_ptr<State> st, Task<T> task)
    {
        try {
            T v = co_await task;
            if (!st->cancelled)
                st->value.emplace(std::move(v));
        } catch (...) {
            if (!st->cancelled)
                st->error = std::current_exception();
        }
        if (st->cancelled)
            co_return;
        st->completed = true;
        st->settled.complete();
    }

    CancelableOperation() : state_(std::make_shared<State>()) {}
    std::shared_ptr<State> state_;
};

} // namespace tvy
