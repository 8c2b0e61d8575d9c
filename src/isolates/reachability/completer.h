#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tvy {

// A value that arrives later, awaited by any number of coroutines of the same
// thread. The first complete() wins; later ones do nothing. Copies share the
// same value.
template <class T>
class Completer {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    bool isCompleted() const { return state_->value.has_value(); }

    void complete(T value)
    {
        if (state_->value)
            return;
        state_->value.emplace(std::move(value));
        auto waiters = std::move(state_->waiters);
        for (auto h : waiters)
            h.resume();
    }

    struct Awaiter {
        // A constructor, not an aggregate (the compiler note of the README).
        explicit Awaiter(std::shared_ptr<State> s) : st(std::move(s)) {}
        std::shared_ptr<State> st;
        bool await_ready() const noexcept { return st->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { st->waiters.push_back(h); }
        T await_resume() const { return *st->value; }
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

    bool operator==(const Completer& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tvy
