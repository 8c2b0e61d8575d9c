#pragma once

// Ties coroutines and callbacks to the life of the object that owns them.
//
//   class Client {
//   public:
//       Task<int> fetch()
//       {
//           co_await bindTo(lifetime_); // first: from here on, tied to *this
//           int n = co_await answer();  // *this gone meanwhile: ends here
//           co_return n + offset_;      //   as cancelled, offset_ untouched
//       }
//   private:
//       int offset_ = 0;
//       Lifetime lifetime_; // the last member: it ends before the others go
//   };
//
// A bound coroutine checks its owner on every resume: once the owner is gone
// it ends with Cancelled at its next await, without running any more of its
// body. The owner's end also stops the coroutine's token, so a delay, a
// signal or a Completer it waits for wakes it at once (from its thread's event
// loop) instead of when the wait would have ended. Its caller's token still
// counts as well. What unwinds with the Cancelled (destructors of its locals,
// a `catch (...)` that rethrows) must not use the owner either.
//
// A callback made with guard() does nothing once the owner is gone.

#include "platform/async/task.h"

#include <atomic>
#include <memory>
#include <stop_token>
#include <utility>

namespace tvy {

namespace detail {
struct LifetimeState {
    std::atomic<bool> ended{false};
    std::stop_source stop;
};
} // namespace detail

// A copyable view of a Lifetime that stays valid after the owner is gone, for
// objects that work for an owner they do not own (a call for its user agent).
class LifetimeRef {
public:
    bool ended() const noexcept { return state_->ended.load(std::memory_order_acquire); }

    // A callback that calls `f` with its arguments only while the owner lives.
    template <class F>
    auto guard(F f) const
    {
        return [state = state_, f = std::move(f)](auto&&... args) mutable {
            if (!state->ended.load(std::memory_order_acquire))
                f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    friend class Lifetime;
    friend detail::BindRequest bindTo(const LifetimeRef& lifetime);
    explicit LifetimeRef(std::shared_ptr<detail::LifetimeState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::LifetimeState> state_;
};

// Held by the owner, as its last member (members go in reverse order, so it
// ends before the owner's other members are destroyed). Neither copied nor
// moved: it stands for one object's life.
class Lifetime {
public:
    Lifetime() = default;
    ~Lifetime() { end(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Ends the lifetime ahead of the destructor (for an owner whose destructor
    // body could wake its own coroutines). Idempotent.
    void end() noexcept;
    bool ended() const noexcept { return ref_.ended(); }
    const LifetimeRef& ref() const { return ref_; }

    template <class F>
    auto guard(F f) const
    {
        return ref_.guard(std::move(f));
    }

private:
    LifetimeRef ref_{std::make_shared<detail::LifetimeState>()};
};

// `co_await bindTo(lifetime_);` as a coroutine's first step binds it to the
// owner of `lifetime_`. It does not suspend.
inline detail::BindRequest bindTo(const LifetimeRef& lifetime) { return detail::BindRequest{lifetime.state_}; }
inline detail::BindRequest bindTo(const Lifetime& lifetime) { return bindTo(lifetime.ref()); }

} // namespace tvy
