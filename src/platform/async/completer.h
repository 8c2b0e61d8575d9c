#pragma once

// A result that arrives later, awaited by any number of coroutines.
//
//   Completer<bool> ready;            // copies share one result
//   startSomething([ready] { ready.complete(true); });
//   bool ok = co_await ready;
//
// The first complete(), fail() or cancel() settles it; later ones do nothing.
// Waiters are resumed from the event loop of the thread each one suspended
// on, never from inside the call that settles it (so whoever completes
// finishes its own bookkeeping first, and may do so from another thread).
// A waiter whose stop token is stopped leaves at once, from its own thread's
// event loop, with Cancelled; the others keep waiting.

#include "platform/async/task.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class QObject;

namespace tvy {

namespace detail {

// A QObject living in the calling thread, for queued calls back into it.
QObject* threadContext();

// One suspended waiter: resumed at most once, on its own thread.
struct CompleterWaiter {
    std::coroutine_handle<> handle;
    QObject* context = nullptr; // of the thread it suspended on
    bool resumed = false;       // touched on that thread only
};
// Queues the waiter's resumption on its thread's event loop.
void resumeLater(const std::shared_ptr<CompleterWaiter>& waiter);

} // namespace detail

template <class T = void>
class Completer {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::mutex mutex;
        bool settled = false;
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::shared_ptr<detail::CompleterWaiter>> waiters;

        // Returns false when it was settled already.
        template <class Set>
        bool settle(Set&& set)
        {
            std::vector<std::shared_ptr<detail::CompleterWaiter>> woken;
            {
                std::lock_guard lock(mutex);
                if (settled)
                    return false;
                set(*this);
                settled = true;
                woken.swap(waiters);
            }
            for (const auto& w : woken)
                detail::resumeLater(w);
            return true;
        }
    };

public:
    Completer() : state_(std::make_shared<State>()) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool complete(std::type_identity_t<U> value) const
    {
        return state_->settle([&](State& s) { s.value.emplace(std::move(value)); });
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool complete() const
    {
        return state_->settle([](State& s) { s.value.emplace(); });
    }
    // Settles with a failure: every waiter gets it rethrown.
    bool fail(std::exception_ptr error) const
    {
        return state_->settle([&](State& s) { s.error = std::move(error); });
    }
    // Settles with Cancelled: the waiters end as cancelled, not as failed.
    bool cancel() const { return fail(std::make_exception_ptr(Cancelled{})); }

    bool isCompleted() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->settled;
    }

    // Identity: two handles are equal when they share one result.
    friend bool operator==(const Completer& a, const Completer& b) { return a.state_ == b.state_; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : st_(std::move(s)) {}
        Awaiter(Awaiter&& o) noexcept : st_(std::move(o.st_)) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter()
        {
            // A waiter that leaves early (its own cancellation, or its frame
            // destroyed) leaves the list.
            if (waiter_ && st_) {
                std::lock_guard lock(st_->mutex);
                std::erase(st_->waiters, waiter_);
            }
        }

        bool await_ready() const
        {
            std::lock_guard lock(st_->mutex);
            return st_->settled;
        }
        bool await_suspend(std::coroutine_handle<> h)
        {
            waiter_ = std::make_shared<detail::CompleterWaiter>();
            waiter_->handle = h;
            waiter_->context = detail::threadContext();
            {
                std::lock_guard lock(st_->mutex);
                if (st_->settled) // settled by another thread meanwhile: go on
                    return false;
                st_->waiters.push_back(waiter_);
            }
            std::stop_token token = detail::tlsStopToken;
            if (token.stop_possible())
                onStop_.emplace(token, WakeOnStop{waiter_});
            return true;
        }
        T await_resume()
        {
            onStop_.reset();
            std::lock_guard lock(st_->mutex);
            if (!st_->settled)
                throw Cancelled{}; // woken by the waiter's own cancellation
            if (st_->error)
                std::rethrow_exception(st_->error);
            if constexpr (std::is_void_v<T>)
                return;
            else if constexpr (std::is_copy_constructible_v<T>)
                return *st_->value;
            else
                return std::move(*st_->value); // a move-only result has one taker
        }

    private:
        struct WakeOnStop {
            std::shared_ptr<detail::CompleterWaiter> waiter;
            void operator()() const noexcept { detail::resumeLater(waiter); }
        };
        std::shared_ptr<State> st_;
        std::shared_ptr<detail::CompleterWaiter> waiter_;
        std::optional<std::stop_callback<WakeOnStop>> onStop_;
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    std::shared_ptr<State> state_;
};

} // namespace tvy
