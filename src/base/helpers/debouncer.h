#pragma once

#include "platform/async/clock.h"

#include <functional>

namespace tvy {

// Runs only the last action given within the quiet time, once it has passed.
class Debouncer {
public:
    explicit Debouncer(int milliseconds) : milliseconds_(milliseconds) {}
    void run(std::function<void()> action) { timer_.startSingleShot(Millis{milliseconds_}, std::move(action)); }
    void cancel() { timer_.stop(); }
    bool isPending() const { return timer_.isActive(); }
    int milliseconds() const { return milliseconds_; }

private:
    int milliseconds_;
    Timer timer_;
};

} // namespace tvy
