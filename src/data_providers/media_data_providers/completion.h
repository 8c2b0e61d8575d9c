#pragma once

// A value that arrives later, awaited by one coroutine. Completing it posts
// the waiter's resumption to the waiter's thread, so whoever completes it
// finishes first. A waiter whose stop token is stopped leaves at once with
// Cancelled; the value, when it comes, is dropped.

#include "platform/async/awaitables.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tvy {

template <class T>
class Completion {
    struct State;

public:
    Completion() : st_(std::make_shared<State>()) {}

    // The first value wins; later ones are ignored.
    void complete(T value)
    {
        if (st_->value)
            return;
        st_->value.emplace(std::move(value));
        if (st_->handle && st_->back)
            detail::postTo(st_->back, [st = st_] { st->resumeOnce(); });
    }
    bool isCompleted() const { return st_->value.has_value(); }

    struct Awaiter {
        std::shared_ptr<State> st;
        std::optional<std::stop_callback<std::function<void()>>> onStop;

        explicit Awaiter(std::shared_ptr<State> s) : st(std::move(s)) {}
        Awaiter(Awaiter&& o) noexcept : st(std::move(o.st)) {}

        bool await_ready() const noexcept { return st->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h)
        {
            st->handle = h;
            st->back = detail::threadContext();
            std::stop_token token = detail::tlsStopToken;
            if (token.stop_possible()) {
                onStop.emplace(token, std::function<void()>([s = st] {
                    detail::postTo(s->back, [s] { s->resumeOnce(); });
                }));
            }
        }
        T await_resume()
        {
            onStop.reset();
            if (!st->value)
                throw Cancelled{};
            return *st->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter(st_); }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> handle;
        QObject* back = nullptr;
        bool resumed = false;
        void resumeOnce()
        {
            if (resumed)
                return;
            resumed = true;
            handle.resume();
        }
    };
    std::shared_ptr<State> st_;
};

} // namespace tvy
