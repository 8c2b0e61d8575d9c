#pragma once

// The one owner of the SIP user agent: builds its settings from the signed-in
// user and the settings, starts and stops it, places ordinary and listen-in
// calls, and builds each call's ICE configuration from the TURN credentials,
// the STUN settings and a reachability probe of every TURN server. The agent
// itself is its data provider's; its SIP sessions reach the call engine as
// calls (models/calls/call_session.h).

#include "data_providers/sip/sip_agent_data_provider.h"
#include "models/calls/call_news.h"
#include "models/calls/call_session.h"
#include "platform/async/task.h"
#include "services/turn/turn_types.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// What the repository reads of the stored user and the settings document.
struct SipUserInfo {
    std::string tvySip;
    std::string tvyPassword;
    std::string registrationServer;
    std::string loginName; // User.getUserNameForLogin()
    std::optional<std::int64_t> turnTtl;
    std::optional<std::string> turnPassword;
    std::optional<std::vector<std::string>> turnServers;
};

struct SipSettingsInfo {
    std::string userStunServer;           // voIPSettings.userSTUNServer
    bool useTurn = false;                 // voIPSettings.useTurn
    TurnMode turnMode = TurnMode::all;    // voIPSettings.turnMode
    std::string debugRegistrationServer;  // debugSettings.registrationServer
    std::optional<std::string> audioInputId; // notificationsAndSoundsSettings.audioInput
};

class SipUaDataSource {
public:
    virtual ~SipUaDataSource() = default;
    virtual std::optional<SipUserInfo> user() = 0;
    virtual std::optional<SipSettingsInfo> settings() = 0;
    virtual bool debugLevelIsNone() = 0;   // AppDebug
    virtual bool sipLogs() = 0;            // AppDebug flag
    virtual std::string userAgentText() = 0; // AppVersion.sipUserAgent
    // Extra certificate authorities for the WebSocket (tests); "" for none.
    virtual std::string caCertificatesFile() { return {}; }
};

class SIPUARepository {
public:
    using Prober = std::function<Task<std::vector<std::string>>(std::vector<std::string>)>;

    // `agents` makes and keeps the agent (owned: the agent lives no longer
    // than this repository); `prober` keeps the reachable TURN URLs.
    SIPUARepository(SipUaDataSource& data, std::unique_ptr<SipAgentDataProvider> agents, Prober prober = {});
    ~SIPUARepository();

    // Starts the agent; its calls and reports go out through news() until
    // dispose.
    void connect();
    // What the agent reports, for as long as this repository lives.
    calls::CallNews& news() { return agents_->news(); }
    void dispose();
    bool isInitialized() const;
    bool isConnected() const;
    bool isRegistered() const;

    void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig,
                bool autoGainControl, bool echoCancellation, bool noiseSuppression);
    void callToSpy(const std::string& spyId);
    nlohmann::ordered_json getCallOptions(bool autoGainControl, bool echoCancellation, bool noiseSuppression);
    nlohmann::ordered_json buildMediaConstraints(bool autoGainControl, bool echoCancellation, bool noiseSuppression);

    Task<std::optional<nlohmann::ordered_json>> getTurnConfig();
    void prefetchTurnConfig();
    Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig();
    Task<bool> switchTurnServer(std::shared_ptr<calls::CallSession> call, nlohmann::ordered_json options,
                                std::vector<std::string> avoid);
    static std::string hostOf(const std::string& url);

    // The settings `connect` starts the agent with (also for tests).
    SipAgentSettings buildSetting();
    SipAgentDataProvider& agents() const { return *agents_; }

private:
    SipUaDataSource& data_;
    std::unique_ptr<SipAgentDataProvider> agents_;
    Prober prober_;
    bool probesNetwork_ = false; // the real probes: the STUN list is warmed at connect
    std::optional<Task<std::optional<nlohmann::ordered_json>>> prefetched_;
};

} // namespace tvy
