#pragma once

// The waits of a media session on GStreamer (a promise, an idle pad, the
// candidates): close() fails each with its error, so no coroutine waits on
// for an answer that a stopped pipeline will never give.

#include "platform/async/completer.h"
#include "platform/async/lifetime.h"

#include <exception>
#include <functional>
#include <map>

namespace tvy::webrtc {

class OpenWaits {
public:
    // Registered until the waiting coroutine ends (the session may have gone
    // first: then the registration touches nothing).
    class Registration {
    public:
        Registration(OpenWaits* owner, LifetimeRef life, int id) : owner_(owner), life_(std::move(life)), id_(id) {}
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration()
        {
            if (!life_.ended())
                owner_->waits_.erase(id_);
        }

    private:
        OpenWaits* owner_;
        LifetimeRef life_;
        int id_;
    };

    template <class T>
    Registration add(Completer<T> waiter)
    {
        const int id = next_++;
        waits_[id] = [waiter](std::exception_ptr e) mutable { waiter.fail(e); };
        return Registration(this, lifetime_.ref(), id);
    }

    void failAll(std::exception_ptr error)
    {
        auto waits = std::move(waits_);
        waits_.clear();
        for (auto& [id, fail] : waits)
            fail(error);
    }

    // Waits resume from the event loop, possibly after the session is gone:
    // the session's coroutines are bound to this.
    const Lifetime& lifetime() const { return lifetime_; }

private:
    std::map<int, std::function<void(std::exception_ptr)>> waits_;
    int next_ = 1;
    Lifetime lifetime_; // last: it ends before the waits go
};

} // namespace tvy::webrtc
