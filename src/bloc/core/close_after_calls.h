#pragma once

// The end of a confirmed close: every call is ended, and the window closes
// once the call table is empty, or 10 s after the confirmation at the latest,
// so a call that never leaves the table does not keep the window open.

#include "platform/async/clock.h"

#include <functional>

namespace tvy {

class CloseAfterCalls {
public:
    static constexpr Millis kBound{10000};
    struct Ports {
        std::function<void()> endAllCalls;
        std::function<void(const char* why)> closeWindow;
    };
    explicit CloseAfterCalls(Ports ports) : ports_(std::move(ports)) {}

    // Every new state of the main window's controller or of the call engine.
    void follow(bool confirmed, bool noCallLeft);
    bool closing() const { return closing_; }

private:
    void close(const char* why);
    Ports ports_;
    bool ending_ = false;
    bool closing_ = false;
    Timer bound_;
};

} // namespace tvy
