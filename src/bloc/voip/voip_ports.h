#pragma once

// What the call engine needs of the rest of the application. The engine
// takes the repositories it reads (the settings document, the telephony
// store) as they are; the ports here stand where it must not see a platform
// (the SIP agent, media, the desktop shell) or a controller above it, each as
// narrow as the engine uses it.

#include "bloc/voip/voip_sip_gateway.h"
#include "bloc/voip/voip_state.h"
#include "models/account/user.h"
#include "models/settings/settings.h"
#include "platform/async/task.h"
#include "models/calls/call_session.h"
#include "repositories/settings/settings_repository.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class SoundOutput;
class TelephonyDataStoreRepository;

// The log tag of the engine and of the parts that speak for it.
inline constexpr const char* kEngineLogTag = "VoIPBloc";

// The signed-in agent.
class VoIPAccount {
public:
    virtual ~VoIPAccount() = default;
    virtual std::optional<User> currentUser() = 0;
    // Signs the agent out because another device took the registration.
    virtual Task<void> logoutForSipConflict() = 0;
};

// The power dialer, as far as calls concern it.
class VoIPPowerDialer {
public:
    virtual ~VoIPPowerDialer() = default;
    virtual bool isRunning() const = 0;
    virtual void pause(bool paused) = 0;
    // A call of the dialer's run left the table with this SIP state.
    virtual void onCallRemoved(const ExtendedCall& call, calls::CallState state) = 0;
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
    // A call ended, was declined or met a busy line: the agent's call list
    // is asked for at once, and the history's next load asks once more.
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
    virtual void startMonitoring(const std::string& callId, const std::shared_ptr<calls::CallSession>& session) = 0;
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

// ---- Caller data, listen-in, hooks, remote settings, relay switch

// The caller lookup: the CRM integration when the agent's project has one,
// the mini-CRM otherwise.
class VoIPCallerLookup {
public:
    virtual ~VoIPCallerLookup() = default;
    // Empty data when nothing is found; fails when a request fails.
    virtual Task<CRMCallData> getCallerDataFromCRM(std::string number) = 0;
};

// Changes the text of an incoming call's notification once the caller is
// known. A call without a notification only logs.
class CallNotificationUpdater {
public:
    virtual ~CallNotificationUpdater() = default;
    virtual Task<void> updateBody(std::string id, std::string body) = 0;
};

// The contact book finished loading (each time it does); the returned
// function unsubscribes.
class VoIPContactBookEvents {
public:
    virtual ~VoIPContactBookEvents() = default;
    virtual std::function<void()> subscribeLoaded(std::function<void()> onLoaded) = 0;
};

// VoIP settings that the server changed (STUN server, TURN region), and the
// TURN credentials that go with them.
class VoIPRemoteSettings {
public:
    virtual ~VoIPRemoteSettings() = default;
    // Called once per refresh of the user that found the settings changed;
    // the returned function unsubscribes.
    virtual std::function<void()> subscribeChanges(std::function<void()> onChanged) = 0;
    // Fetches fresh TURN credentials now, whatever their age.
    virtual Task<void> refreshTurnCredentials() = 0;
};

// A listen-in link the agent confirmed: listen to the conversation `spyId`
// of the client `clientId` with the number `number`.
struct ListenInLink {
    std::string number;
    std::string spyId;
    std::optional<std::string> clientId;
    bool operator==(const ListenInLink&) const = default;
};

class VoIPListenInLinks {
public:
    virtual ~VoIPListenInLinks() = default;
    // The returned function unsubscribes.
    virtual std::function<void()> subscribe(std::function<void(const ListenInLink&)> onLink) = 0;
};

// What the engine asks of the SIP user agent besides ordinary calls.
class VoIPSipCalls {
public:
    virtual ~VoIPSipCalls() = default;
    virtual bool isInitialized() const = 0;
    // A voice-only call to the listen-in channel for the conversation `spyId`;
    // fails when the agent has not been started.
    virtual void callToSpy(const std::string& spyId) = 0;
    // Moves the call to another TURN relay, avoiding those given; false when
    // the call keeps its relay.
    virtual Task<bool> switchTurnServer(std::shared_ptr<calls::CallSession> call, nlohmann::ordered_json options,
                                        std::vector<std::string> avoid) = 0;
};

// The power dialer's loaded state, as far as the end of its calls concerns it.
struct PowerDialerRunState {
    bool hasAccessToPowerDialer = false;
    bool campaignsHasNumbersForPowerDialer = false;
    bool isStarted = false;
    bool isPaused = false;
    // The campaign row of the current call is the campaign's last number.
    bool isLastNumber = false;

    bool runs() const { return hasAccessToPowerDialer && campaignsHasNumbersForPowerDialer && isStarted && !isPaused; }
    bool operator==(const PowerDialerRunState&) const = default;
};

// The power dialer's events that the end of one of its calls sends.
class VoIPPowerDialerControl {
public:
    virtual ~VoIPPowerDialerControl() = default;
    // None unless the power dialer is in its loaded state.
    virtual std::optional<PowerDialerRunState> loadedState() const = 0;
    // Dials the next campaign row.
    virtual void startNext() = 0;
    // Starts the countdown to the next campaign row.
    virtual void callEnded() = 0;
    // Acknowledges the campaign row of the call that ended (none: the call
    // carried no row) with "ok" or "fail".
    virtual void sendCallStatus(std::optional<std::int64_t> campaignRowId, bool ok) = 0;
};

// Everything the call engine is given; its parts see it through the engine.
struct VoIPBlocDeps {
    VoIPSipGateway& sip;
    VoIPAccount& account;
    // Read at each use: the settings pages change it while calls run.
    SettingsRepository& settings;
    TelephonyDataStoreRepository& telephony;
    CallNotifier& notifier;
    VoIPPowerDialer* powerDialer = nullptr;
    VoIPHost* host = nullptr;
    // The output of the ringtone and call sounds; the media stack's when null.
    std::unique_ptr<SoundOutput> soundOutput;
    VoIPAudioMonitor* audioMonitor = nullptr;
    // Caller data, listen-in and hooks; each may be null (then the engine
    // does without it).
    VoIPCallerLookup* callerLookup = nullptr;
    CallNotificationUpdater* notificationUpdater = nullptr;
    VoIPContactBookEvents* contactBook = nullptr;
    VoIPRemoteSettings* remoteSettings = nullptr;
    VoIPListenInLinks* listenInLinks = nullptr;
    VoIPSipCalls* sipCalls = nullptr;
    VoIPPowerDialerControl* powerDialerControl = nullptr;
};

// A part's view of the engine that owns it: the engine's ports and its state
// now. A part never changes that state; it asks with the engine's events.
struct VoIPEngineView {
    VoIPBlocDeps& deps;
    std::function<const VoIPState&()> state;
    Settings settings() const { return deps.settings.getSettings(); }
};

} // namespace tvy
