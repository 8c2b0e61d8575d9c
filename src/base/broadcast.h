#pragma once

// A broadcast stream of values on the main thread: every subscriber gets every
// value added after it subscribed. Once closed, nothing more goes out.

#include <functional>
#include <map>
#include <memory>
#include <vector>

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
        const int id = ++shared_->nextId;
        shared_->receivers.emplace(id, std::move(receiver));
        return [weak = std::weak_ptr<Shared>(shared_), id] {
            if (auto s = weak.lock())
                s->receivers.erase(id);
        };
    }

    void add(const T& value)
    {
        if (shared_->closed)
            return;
        // Receivers may unsubscribe (or subscribe) while they are called.
        std::vector<int> ids;
        for (const auto& [id, r] : shared_->receivers)
            ids.push_back(id);
        auto keep = shared_;
        for (int id : ids) {
            if (keep->closed)
                return;
            auto it = keep->receivers.find(id);
            if (it == keep->receivers.end())
                continue;
            auto receiver = it->second;
            receiver(value);
        }
    }

    void close()
    {
        shared_->closed = true;
        shared_->receivers.clear();
    }
    bool isClosed() const { return shared_->closed; }
    std::size_t subscriberCount() const { return shared_->receivers.size(); }

private:
    struct Shared {
        bool closed = false;
        int nextId = 0;
        std::map<int, std::function<void(const T&)>> receivers;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace tvy
