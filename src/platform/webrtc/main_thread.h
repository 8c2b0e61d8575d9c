#pragma once

// Hands work from GStreamer's threads to the main thread. Results of
// GStreamer operations reach the coroutine that waits for them through a
// Completer (platform/async/completer.h).

#include <functional>
#include <memory>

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

} // namespace tvy::webrtc
