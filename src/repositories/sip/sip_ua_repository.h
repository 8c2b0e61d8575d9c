#pragma once

// The one owner of the SIP user agent: builds its settings from the signed-in
// user and the settings, starts and stops it, places ordinary and listen-in
// calls, and builds each call's ICE configuration from the TURN credentials,
// the STUN settings and a reachability probe of every TURN server.

#include "platform/sip/user_agent.h"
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

// A SIP message for the log: credential header values replaced by "***".
std::string maskSipSecrets(const std::string& message);

class SIPUARepository {
public:
    using AgentFactory = std::function<std::unique_ptr<sip::UserAgent>(const sip::WebSocketSettings&)>;
    using Prober = std::function<Task<std::vector<std::string>>(std::vector<std::string>)>;

    // `agentFactory` makes the agent over its transport (the WebSocket in the
    // app, a fake in tests); `prober` keeps the reachable TURN URLs.
    SIPUARepository(SipUaDataSource& data, AgentFactory agentFactory, Prober prober = {});
    ~SIPUARepository();

    void connect(sip::Listener* listener);
    void dispose(sip::Listener* listener);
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
    Task<bool> switchTurnServer(std::shared_ptr<sip::Session> call, nlohmann::ordered_json options,
                                std::vector<std::string> avoid);
    static std::string hostOf(const std::string& url);

    // The settings `connect` starts the agent with (also for tests).
    struct Built {
        sip::UaSettings ua;
        sip::WebSocketSettings ws;
    };
    Built buildSetting();
    sip::UserAgent* agent() const { return agent_.get(); }

private:
    SipUaDataSource& data_;
    AgentFactory agentFactory_;
    Prober prober_;
    std::unique_ptr<sip::UserAgent> agent_;
    std::optional<Task<std::optional<nlohmann::ordered_json>>> prefetched_;
};

} // namespace tvy
