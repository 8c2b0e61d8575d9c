#pragma once

// The call engine's hooks to the sources around it: who a caller is (the
// contact book and the CRM), the listen-in links the agent confirmed, the
// remote VoIP settings (applied once no call is up), the call-quality
// monitor's relay switches, and the client data in a call's headers. It
// keeps no call state: what it learns goes to the engine as its events.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace tvy {

class SettingsRepository;
class TelephonyDataStoreRepository;

class CallHooks {
public:
    // The engine's events a hook adds.
    using Event = std::variant<_GetCrmDataByNumberVoIPEvent, SetCrmDataToCallVoIPEvent, SetClientNameToCallVoIPEvent,
                               SetClientDataFromTelephonyEvent, _ContactBookLoadedVoIPEvent,
                               _ApplyRemoteVoIPSettingsVoIPEvent, _SwitchTurnServerVoIPEvent, ReconnectVoIPEvent,
                               _SpyCallTheNumberVoipEvent, AutoRouteToCallViewEvent>;
    struct Ports {
        VoIPSipGateway& sip;
        SettingsRepository& settings;
        TelephonyDataStoreRepository& telephony;
        // Each may be null: the engine then does without it.
        VoIPHost* host = nullptr;
        VoIPAudioMonitor* audioMonitor = nullptr;
        VoIPCallerLookup* callerLookup = nullptr;
        CallNotificationUpdater* notificationUpdater = nullptr;
        VoIPContactBookEvents* contactBook = nullptr;
        VoIPRemoteSettings* remoteSettings = nullptr;
        VoIPListenInLinks* listenInLinks = nullptr;
        VoIPSipCalls* sipCalls = nullptr;
        // The engine's state now.
        std::function<const VoIPState&()> state;
        std::function<void(Event)> add;
        // Keeps a task running as long as the engine.
        std::function<void(Task<void>)> keep;
    };
    // What a header of the platform may carry.
    static constexpr std::size_t kMaxSpyId = 64;
    static constexpr std::size_t kMaxClientId = 128;

    explicit CallHooks(Ports ports) : ports_(std::move(ports)) {}
    // The hooks onto the sources the engine was given.
    CallHooks(const VoIPEngineView& engine, std::function<void(Event)> add, std::function<void(Task<void>)> keep);
    ~CallHooks();
    CallHooks(const CallHooks&) = delete;
    CallHooks& operator=(const CallHooks&) = delete;

    // The contact book, the remote settings and the relay-switch requests;
    // with `listenIn`, the confirmed listen-in links (once the agent runs).
    void subscribe(bool listenIn);
    // Every subscription ends; no source, link or settings change reaches
    // the engine afterwards.
    void cancel();

    // Who is behind the number of call `id`: an employee by the contact book,
    // else a client by the CRM, whose name also goes into the call's
    // notification.
    Task<void> lookUpCaller(std::string id, std::string number);
    // The contact book loaded: the internal numbers without a name are
    // looked up again.
    void contactBookLoaded();
    // Keeps the client data of the telephony platform for the event's number;
    // the call with that number as it learns the data, none without one.
    std::optional<ExtendedCall> clientData(const SetClientDataFromTelephonyEvent& event);
    // The call with the event's number as it learns its CRM data or name;
    // none without one.
    std::optional<ExtendedCall> crmData(const SetCrmDataToCallVoIPEvent& event) const;
    std::optional<ExtendedCall> clientName(const SetClientNameToCallVoIPEvent& event) const;
    // The client id and the diverted-from number of a new call's headers.
    void clientDataFromHeaders(const std::string& number, std::optional<std::string> clientId,
                               const std::optional<std::string>& diversion);
    // The same, read from the headers of a new call's session.
    void clientDataFromHeaders(const calls::CallSession& session, const std::string& number);

    // The remote VoIP settings changed: fresh TURN credentials, then a new
    // registration once no call is up.
    Task<void> applyRemoteSettings();
    // Every state of the engine: the first without a call applies the
    // settings that waited for it.
    void stateChanged();
    bool remoteSettingsPending() const { return pendingRemoteSettings_; }
    // Moves a call to another relay; the monitor is told when it did not.
    Task<void> switchTurnServer(std::string id, std::set<std::string> relaysToExclude);

    // A listen-in id goes into a SIP header: it must hold a digit and nothing
    // that could end the header line or start another.
    static bool isSpyId(const std::string& text);
    // Why a listen-in call cannot start now: an id unfit for the header, or
    // a listen-in call up already; none when it may.
    std::optional<VoIPError> listenInRefused(const std::string& spyId) const;
    // Places the listen-in call; false when it could not go out (logged).
    bool callToSpy(const std::string& spyId);

private:
    Task<void> onListenInLink(ListenInLink link);
    bool hasCalls() const;
    bool open() const { return *alive_; }

    Ports ports_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool pendingRemoteSettings_ = false;
    std::function<void()> cancelContactBook_, cancelRemoteSettings_, cancelTurnSwitch_, cancelListenIn_;
};

} // namespace tvy
