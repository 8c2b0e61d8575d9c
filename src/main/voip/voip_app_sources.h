#pragma once

// The call engine's host over the application's singletons: the window it
// nudges, the call history it refreshes, the microphone it mutes.

#include "bloc/voip/voip_ports.h"
#include "repositories/sip/sip_ua_repository.h"

namespace tvy {

class CallHistoryRepository;

// The main window, the deep-link dial waiting for the engine, and the
// application-wide microphone mute.
class WindowVoIPHost final : public VoIPHost {
public:
    // `callHistory` (none in tests without one): the own calls, read through
    // their cache after a call ended, so an open history and the next one
    // opened share one request.
    explicit WindowVoIPHost(CallHistoryRepository* callHistory = nullptr) : callHistory_(callHistory) {}
    Task<void> showAndFocusWindow() override;
    void refreshCallHistory() override;
    void setMicrophoneMuted(bool muted) override;
    // The microphone mute of our own capture, read back.
    Task<bool> muteMicrophone(bool muted) override;
    void clearPendingDeepLinkDial() override;

private:
    CallHistoryRepository* callHistory_;
};

} // namespace tvy
