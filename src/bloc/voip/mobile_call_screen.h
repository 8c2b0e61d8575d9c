#pragma once

// The platform call screen of the phone editions (the system's own incoming
// and ongoing call UI). The desktop has none: every operation leaves a
// warning in the log and completes at once, and the engine relies on nothing
// it returns; the background keep-alive answers true without a word.

#include "platform/async/task.h"

#include <string>

namespace tvy {

class MobileCallScreen {
public:
    virtual ~MobileCallScreen() = default;
    virtual Task<void> startCall(std::string nativeCallId, std::string callId, std::string number,
                                 std::string name) = 0;
    virtual Task<void> acceptIncomingCall(std::string callId, std::string number) = 0;
    virtual Task<void> rejectIncomingCall(std::string callId) = 0;
    virtual Task<void> endCall(std::string callId) = 0;
    virtual Task<void> setMuted(std::string callId, bool shouldMute) = 0;
    virtual Task<void> endAllCalls() = 0;
    // Whether the platform keeps the connection alive while the application
    // is in the background. Nothing to keep on the desktop: always true.
    virtual Task<bool> setBackgroundKeepAlive() { co_return true; }
};

class UnsupportedMobileCallScreen final : public MobileCallScreen {
public:
    Task<void> startCall(std::string nativeCallId, std::string callId, std::string number, std::string name) override;
    Task<void> acceptIncomingCall(std::string callId, std::string number) override;
    Task<void> rejectIncomingCall(std::string callId) override;
    Task<void> endCall(std::string callId) override;
    Task<void> setMuted(std::string callId, bool shouldMute) override;
    Task<void> endAllCalls() override;
};

// The process-wide bridge of the running platform, made on first use.
MobileCallScreen& appMobileCallScreen();

} // namespace tvy
