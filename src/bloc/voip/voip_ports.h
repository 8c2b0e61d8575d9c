#pragma once

// What the call engine needs of the rest of the application, each as narrow
// as the engine uses it, so that the engine can be driven by fakes.

#include "bloc/voip/voip_sip_gateway.h"
#include "bloc/voip/voip_state.h"
#include "models/account/user.h"
#include "models/settings/settings.h"
#include "platform/async/task.h"
#include "platform/sip/user_agent.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tvy {

// The signed-in agent.
class VoIPAccount {
public:
    virtual ~VoIPAccount() = default;
    virtual std::optional<User> currentUser() = 0;
    // Signs the agent out because another device took the registration.
    virtual Task<void> logoutForSipConflict() = 0;
};

class VoIPSettingsSource {
public:
    virtual ~VoIPSettingsSource() = default;
    virtual Settings settings() = 0;
};

// The power dialer, as far as calls concern it.
class VoIPPowerDialer {
public:
    virtual ~VoIPPowerDialer() = default;
    virtual bool isRunning() const = 0;
    virtual void pause(bool paused) = 0;
    // A call of the dialer's run left the table with this SIP state.
    virtual void onCallRemoved(const ExtendedCall& call, sip::CallState state) = 0;
};

// A desktop notification of an incoming call with Accept and Decline.
struct IncomingCallNotification {
    std::string id;
    std::string title;
    std::function<void()> onAccept;
    std::function<void()> onDecline;
    std::function<void()> onBodyTapped;
};

class CallNotifier {
public:
    virtual ~CallNotifier() = default;
    // Completes once the request went out; may fail.
    virtual Task<void> showIncomingCall(IncomingCallNotification notification) = 0;
    virtual Task<void> clear(std::string id) = 0;
};

// The main window and the rest of the application the engine nudges.
class VoIPHost {
public:
    virtual ~VoIPHost() = default;
    virtual Task<void> showAndFocusWindow() { co_return; }
    // Fetches the agent's call list again unless its cached copy is recent.
    virtual void refreshCallHistory() {}
    virtual void setMicrophoneMuted(bool) {}
    // Mutes or unmutes the system microphone; true when it reads back in the
    // asked state.
    virtual Task<bool> muteMicrophone(bool muted)
    {
        setMicrophoneMuted(muted);
        co_return true;
    }
    virtual void clearPendingDeepLinkDial() {}
};

// A request of the call-quality monitor to move a call to another TURN relay.
struct TurnSwitchRequest {
    std::string callId;
    std::set<std::string> relaysToExclude;
    bool operator==(const TurnSwitchRequest&) const = default;
};

// The process-wide call-quality monitor, as far as the engine drives it.
class VoIPAudioMonitor {
public:
    virtual ~VoIPAudioMonitor() = default;
    // Starts watching a call whose media is established; nothing when the
    // session has no media.
    virtual void startMonitoring(const std::string& callId, const std::shared_ptr<sip::Session>& session) = 0;
    virtual void stopMonitoring(const std::string& callId) = 0;
    // A muted microphone is not a silent one.
    virtual void setLocalMicMuted(const std::string& callId, bool muted) = 0;
    // Packets sent so far on the call's outbound audio; none when unknown.
    virtual Task<std::optional<std::int64_t>> outboundPacketsSent(std::string callId) = 0;
    // The engine could not switch the relay it was asked to.
    virtual void undoTurnSwitch(const std::string& callId) = 0;
    // Relay-switch requests; the returned function unsubscribes.
    virtual std::function<void()> subscribeTurnSwitchRequests(std::function<void(const TurnSwitchRequest&)> onRequest) = 0;
    virtual void dispose() = 0;
};

} // namespace tvy
