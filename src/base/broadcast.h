#pragma once

// A broadcast stream of values on the main thread: every subscriber gets every
// value added after it subscribed. Once closed, nothing more goes out. The
// subscribers are records of a ListenerRegistry, so a stream is walked as
// every other list of listeners is (a snapshot in subscription order; one
// that unsubscribes during a walk is not called by it any more), without the
// guard: a receiver's failure reaches the one who added the value.

#include "base/listener_registry.h"

#include <functional>
#include <memory>

namespace tvy {

template <class T>
class Broadcast {
public:
    Broadcast() = default;
    Broadcast(const Broadcast&) = delete;
    Broadcast& operator=(const Broadcast&) = delete;
    ~Broadcast() { close(); }

    // The returned function unsubscribes; it may outlive the stream.
    std::function<void()> subscribe(std::function<void(const T&)> receiver)
    {
        if (shared_->closed)
            return [] {};
        auto record = std::make_shared<Receiver>(std::move(receiver));
        shared_->receivers.add(record);
        return [weak = std::weak_ptr<Shared>(shared_), weakRecord = std::weak_ptr<Receiver>(record)] {
            auto s = weak.lock();
            auto r = weakRecord.lock();
            if (s && r)
                s->receivers.remove(r);
        };
    }

    void add(const T& value)
    {
        if (shared_->closed)
            return;
        // Kept for the walk: a receiver may close or drop the stream.
        auto keep = shared_;
        keep->receivers.dispatchUnguarded([&](Receiver& receive) { receive(value); });
    }

    void close()
    {
        shared_->closed = true;
        shared_->receivers.clear();
    }
    bool isClosed() const { return shared_->closed; }
    std::size_t subscriberCount() const { return shared_->receivers.size(); }

private:
    using Receiver = std::function<void(const T&)>;
    struct Shared {
        bool closed = false;
        ListenerRegistry<Receiver> receivers;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace tvy
