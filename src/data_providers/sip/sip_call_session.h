#pragma once

// The SIP user agent's sessions as the call engine's calls, and its reports
// as the engine's call news.

#include "models/calls/call_news.h"
#include "models/calls/call_session.h"
#include "platform/sip/user_agent.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// A SIP session as a call of the engine.
class SipCallSession final : public calls::CallSession {
public:
    explicit SipCallSession(std::shared_ptr<sip::Session> session) : session_(std::move(session)) {}

    const std::shared_ptr<sip::Session>& session() const { return session_; }
    // The SIP session behind a call; null for a call of another kind.
    static std::shared_ptr<sip::Session> sessionOf(const calls::CallSession* call);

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
    bool setInboundAudioEnabled(bool enabled) override;
    bool restartOutboundAudio() override;
    std::optional<std::string> whyOfferIsUnanswerable() const override;

private:
    std::shared_ptr<sip::Session> session_;
};

// Passes the agent's reports on as call news, each SIP session as one
// SipCallSession from its first report to its end. A MESSAGE goes on only
// when it comes from the telephony platform's side: its From names one of
// `serviceHosts` (the registrar's domain, the outbound proxy's host). The
// platform sets a call's forwarding scheme and reports id that way; anyone
// else who can reach us (a far party, a stranger routed through the proxy)
// is not heard.
class SipCallEvents final : public sip::Listener {
public:
    SipCallEvents(calls::CallNews& news, std::vector<std::string> serviceHosts);

    // The call standing for a session; made at its first report.
    std::shared_ptr<calls::CallSession> callOf(const std::shared_ptr<sip::Session>& session);
    static calls::CallMessage messageOf(const sip::Message& request);

    void transportStateChanged(sip::TransportState state, const sip::Cause& cause) override;
    void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override;
    void callStateChanged(const std::shared_ptr<sip::Session>& session, const sip::CallStateEvent& event) override;
    void newMessage(const sip::Message& request) override;
    void newReinvite(const std::shared_ptr<sip::Session>& session, const sip::Message& request) override;

    // Whether a request's From names one of the service hosts.
    bool fromServiceSide(const sip::Message& request) const;

private:
    calls::CallNews& news_;
    std::vector<std::string> serviceHosts_; // lower case
    // Until the session's end: an engine keying calls by their object sees
    // one object per session.
    std::map<const sip::Session*, std::shared_ptr<SipCallSession>> calls_;
};

} // namespace tvy
