#pragma once

// The one owner of the SIP user agent: builds its settings from the signed-in
// user and the settings, starts and stops it, places ordinary and listen-in
// calls, and builds each call's ICE configuration from the TURN credentials,
// the STUN settings and a reachability probe of every TURN server. Its SIP
// sessions reach the call engine as calls (call_session.h).

#include "platform/sip/user_agent.h"
#include "repositories/sip/call_session.h"
#include "services/turn/turn_types.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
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

// A SIP session as a call of the engine.
class SipCallSession final : public calls::CallSession {
public:
    explicit SipCallSession(std::shared_ptr<sip::Session> session) : session_(std::move(session)) {}

    const std::shared_ptr<sip::Session>& session() const { return session_; }
    // The SIP session behind a call; null for a call of another kind.
    static std::shared_ptr<sip::Session> sessionOf(const calls::CallSession* call);

    // The audio of a SIP session's media; false when it has none.
    static bool setInboundAudioEnabled(sip::MediaHandler* media, bool enabled);
    static bool restartOutboundAudio(sip::MediaHandler* media);

    std::string id() const override { return session_->id(); }
    calls::Direction direction() const override;
    calls::CallState state() const override;
    bool isEstablished() const override { return session_->isEstablished(); }
    bool isEnded() const override { return session_->isEnded(); }
    std::vector<std::string> requestHeaderValues(std::string_view name) const override
    {
        return session_->requestHeaderValues(name);
    }
    std::string callId() const override { return session_->callId(); }
    std::string localTag() const override { return session_->localTag(); }
    std::string remoteTag() const override { return session_->remoteTag(); }
    calls::CallParty remoteIdentity() const override;
    void answer(const calls::AnswerOptions& options) override;
    void terminate(int status, const std::string& reason) override { session_->terminate(status, reason); }
    bool hold(std::function<void()> answered) override { return session_->hold(std::move(answered)); }
    bool unhold(std::function<void()> answered) override { return session_->unhold(std::move(answered)); }
    calls::HoldState isOnHold() const override;
    void mute(bool audio) override { session_->mute(audio); }
    void unmute(bool audio) override { session_->unmute(audio); }
    bool isMuted() const override { return session_->isMuted(); }
    std::shared_ptr<calls::ReferSubscriber> refer(const std::string& target, const calls::ReferOptions& options) override;
    bool sendDtmf(const std::string& tones, calls::DtmfMode mode) override;
    bool setInboundAudioEnabled(bool enabled) override { return setInboundAudioEnabled(session_->media(), enabled); }
    bool restartOutboundAudio() override { return restartOutboundAudio(session_->media()); }
    std::optional<std::string> whyOfferIsUnanswerable() const override;

private:
    std::shared_ptr<sip::Session> session_;
};

// Passes the agent's reports on to a call listener, each SIP session as one
// SipCallSession from its first report to its end.
class SipCallEvents final : public sip::Listener {
public:
    explicit SipCallEvents(calls::CallListener& listener) : listener_(listener) {}

    // The call standing for a session; made at its first report.
    std::shared_ptr<calls::CallSession> callOf(const std::shared_ptr<sip::Session>& session);
    static calls::CallMessage messageOf(const sip::Message& request);

    void transportStateChanged(sip::TransportState state, const sip::Cause& cause) override;
    void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override;
    void callStateChanged(const std::shared_ptr<sip::Session>& session, const sip::CallStateEvent& event) override;
    void newMessage(const sip::Message& request) override;
    void newReinvite(const std::shared_ptr<sip::Session>& session, const sip::Message& request) override;

private:
    calls::CallListener& listener_;
    // Until the session's end: an engine keying calls by their object sees
    // one object per session.
    std::map<const sip::Session*, std::shared_ptr<SipCallSession>> calls_;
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
    Task<bool> switchTurnServer(std::shared_ptr<calls::CallSession> call, nlohmann::ordered_json options,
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
    bool probesNetwork_ = false; // the real probes: the STUN list is warmed at connect
    std::unique_ptr<sip::UserAgent> agent_;
    std::optional<Task<std::optional<nlohmann::ordered_json>>> prefetched_;
};

} // namespace tvy
