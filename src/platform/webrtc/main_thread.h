#pragma once

// Hands work from GStreamer's threads to the main thread, and results of
// GStreamer operations back to the coroutine that waits for them.

#include "platform/async/task.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

class QObject;

namespace tvy::webrtc {

// A thread-safe handle that queues functions on the main thread's event loop
// for as long as its owner lives. Copies share one target; after
// `invalidate()` (done by the owner before it goes) posts are dropped.
class MainThreadPoster {
public:
    MainThreadPoster();
    ~MainThreadPoster();
    void post(std::function<void()> f) const;
    void invalidate();
    // A poster whose state outlives the owner, for callbacks that may fire late.
    std::shared_ptr<MainThreadPoster> share() const;

private:
    struct State;
    explicit MainThreadPoster(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

// A result that arrives later on the main thread; awaitable once.
template <class T>
class Pending {
    struct State {
        std::coroutine_handle<> handle;
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };

public:
    Pending() : state_(std::make_shared<State>()) {}

    bool isDone() const { return state_->done; }
    void resolve(T v)
    {
        if (state_->done)
            return;
        state_->value.emplace(std::move(v));
        finish();
    }
    void fail(std::exception_ptr e)
    {
        if (state_->done)
            return;
        state_->error = e;
        finish();
    }

    struct Awaiter {
        std::shared_ptr<State> st;
        bool await_ready() const noexcept { return st->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { st->handle = h; }
        T await_resume()
        {
            if (st->error)
                std::rethrow_exception(st->error);
            return std::move(*st->value);
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

private:
    void finish()
    {
        state_->done = true;
        if (auto h = std::exchange(state_->handle, {}))
            h.resume();
    }
    std::shared_ptr<State> state_;
};

} // namespace tvy::webrtc
