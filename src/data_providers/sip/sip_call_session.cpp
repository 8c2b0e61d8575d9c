/*
 * Translates between the SIP agent and the call engine in both directions. SipCallSession forwards
 * the engine's requests to one SIP session and converts options and results. SipCallEvents
 * receives the agent's reports, finds or makes the call object for the session concerned and emits
 * the matching news. The map of calls is what gives a session the same object from report to
 * report, and an entry leaves it when the session ends or fails.
 */
#include "data_providers/sip/sip_call_session.h"

#include "base/app_logs.h"
#include "platform/webrtc/sdp_text.h"

#include <algorithm>
#include <cctype>

namespace tvy {

namespace calls {

// The engine's states are the agent's, in the same order.
static_assert(int(CallState::Failed) == int(sip::CallState::Failed) &&
              int(CallState::Confirmed) == int(sip::CallState::Confirmed) &&
              int(CallState::Unhold) == int(sip::CallState::Unhold));
// The static_casts in this file depend on these values being equal. Only the listed enumerators
// are compared, so a change to the order of one enum has to be made in the other as well.
static_assert(int(RegistrationState::Failed) == int(sip::RegistrationState::Failed));
static_assert(int(TransportState::Disconnected) == int(sip::TransportState::Disconnected));
static_assert(int(Originator::System) == int(sip::Originator::System));
static_assert(int(Direction::Outgoing) == int(sip::Direction::Outgoing));

} // namespace calls

namespace {

calls::Cause causeOf(const sip::Cause& c)
{
    return {c.statusCode, c.reasonPhrase};
}

} // namespace

// dynamic_cast of a null pointer gives null, so a null call yields null just as a call of another
// kind does.
std::shared_ptr<sip::Session> SipCallSession::sessionOf(const calls::CallSession* call)
{
    const auto* sipCall = dynamic_cast<const SipCallSession*>(call);
    return sipCall ? sipCall->session_ : nullptr;
}

calls::Direction SipCallSession::direction() const
{
    return static_cast<calls::Direction>(session_->direction());
}

calls::CallState SipCallSession::state() const
{
    return static_cast<calls::CallState>(session_->state());
}

calls::CallParty SipCallSession::remoteIdentity() const
{
    const auto remote = session_->remoteIdentity();
    return {remote.uri.user, remote.displayName};
}

void SipCallSession::answer(const calls::AnswerOptions& options)
{
    sip::CallOptions o;
    o.extraHeaders = options.extraHeaders;
    o.mediaOptions = options.mediaOptions;
    session_->answer(o);
}

calls::HoldState SipCallSession::isOnHold() const
{
    const auto h = session_->isOnHold();
    return {h.local, h.remote};
}

std::shared_ptr<calls::ReferSubscriber> SipCallSession::refer(const std::string& target,
                                                              const calls::ReferOptions& options)
{
    sip::ReferOptions o;
    // Without a replaces target the field stays unset and the request is a plain transfer. With
    // one, it names the dialog to be replaced by its Call-ID and both tags.
    if (options.replaces)
        o.replaces = sip::ReplacesTarget{options.replaces->callId, options.replaces->toTag, options.replaces->fromTag};
    o.extraHeaders = options.extraHeaders;
    // A null subscriber is passed on as null, so the caller must check the result before
    // connecting to its signals.
    auto sipSubscriber = session_->refer(target, o);
    if (!sipSubscriber)
        return nullptr;
    // The agent keeps its subscriber until the transfer is settled, and that
    // one keeps ours; each report goes out as a signal of ours.
    auto subscriber = std::make_shared<calls::ReferSubscriber>();
    // Each handler holds its own shared_ptr copy, so the signals stay valid even if the caller
    // drops the returned subscriber. Causes go through causeOf because the engine has its own
    // type.
    sipSubscriber->requestSucceeded = [s = subscriber](int status) { emit s->requestSucceeded(status); };
    sipSubscriber->requestFailed = [s = subscriber](const sip::Cause& cause) { emit s->requestFailed(causeOf(cause)); };
    sipSubscriber->trying = [s = subscriber](int status, const std::string& reason) { emit s->trying(status, reason); };
    sipSubscriber->progress = [s = subscriber](int status, const std::string& reason) {
        emit s->progress(status, reason);
    };
    sipSubscriber->accepted = [s = subscriber](int status, const std::string& reason) {
        emit s->accepted(status, reason);
    };
    sipSubscriber->failed = [s = subscriber](const sip::Cause& cause) { emit s->failed(causeOf(cause)); };
    return subscriber;
}

bool SipCallSession::sendDtmf(const std::string& tones, calls::DtmfMode mode)
{
    return session_->sendDtmf(tones, mode == calls::DtmfMode::Info ? sip::DtmfMode::Info : sip::DtmfMode::Rfc4733);
}

bool SipCallSession::setInboundAudioEnabled(bool enabled)
{
    // A session may have no media object; the answer is then false, the same as for a switch that
    // did not succeed.
    auto* media = session_->media();
    return media && media->setInboundAudioEnabled(enabled);
}

bool SipCallSession::restartOutboundAudio()
{
    auto* media = session_->media();
    return media && media->restartOutboundAudio();
}

std::optional<std::string> SipCallSession::whyOfferIsUnanswerable() const
{
    // No body, no offer to judge here (the agent refuses an INVITE without
    // SDP itself).
    const std::string& offer = session_->initialRequest().body;
    if (offer.empty())
        return std::nullopt;
    return webrtc::sdp::whyUnanswerable(offer);
}

namespace {

std::string lowerCase(std::string text)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Keeps a reference to the news, which must therefore outlive this object. Empty hosts are
// dropped, as one in the list would match a From whose host is empty.
SipCallEvents::SipCallEvents(calls::CallNews& news, std::vector<std::string> serviceHosts)
    : news_(news)
{
    for (auto& host : serviceHosts)
        if (!host.empty())
            serviceHosts_.push_back(lowerCase(std::move(host)));
}

// The host must be equal as a whole, ignoring case: with "pbx.example" listed, "PBX.example"
// passes and "a.pbx.example" does not. A From that does not parse counts as foreign.
bool SipCallEvents::fromServiceSide(const sip::Message& request) const
{
    const auto from = sip::parseNameAddr(request.headerOr("From"));
    if (!from)
        return false;
    const std::string host = lowerCase(from->uri.host);
    return std::find(serviceHosts_.begin(), serviceHosts_.end(), host) != serviceHosts_.end();
}

std::shared_ptr<calls::CallSession> SipCallEvents::callOf(const std::shared_ptr<sip::Session>& session)
{
    // operator[] adds a null entry for an unknown session, filled just below. The key is a bare
    // address, but the stored call owns the session, so that address cannot be reused by another
    // session while the entry exists.
    auto& call = calls_[session.get()];
    if (!call)
        call = std::make_shared<SipCallSession>(session);
    return call;
}

// Tags are "" when their header does not parse, so a receiver matching a message to a call must
// expect empty ones.
calls::CallMessage SipCallEvents::messageOf(const sip::Message& request)
{
    const auto to = sip::parseNameAddr(request.headerOr("To"));
    const auto from = sip::parseNameAddr(request.headerOr("From"));
    return {request.method, request.headerOr("Call-ID"), to ? to->tag() : std::string(),
            from ? from->tag() : std::string(), request.body};
}

void SipCallEvents::transportStateChanged(sip::TransportState state, const sip::Cause& cause)
{
    emit news_.transportStateChanged(static_cast<calls::TransportState>(state), causeOf(cause));
}

void SipCallEvents::registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause)
{
    emit news_.registrationStateChanged(static_cast<calls::RegistrationState>(state), causeOf(cause));
}

void SipCallEvents::callStateChanged(const std::shared_ptr<sip::Session>& session, const sip::CallStateEvent& event)
{
    // Taken out first at the end: a receiver may report again from here.
    auto call = callOf(session);
    // The local shared_ptr keeps the call alive for the emit after its entry is gone. A report for
    // the same session after this point would get a new call object.
    if (event.state == sip::CallState::Ended || event.state == sip::CallState::Failed)
        calls_.erase(session.get());
    emit news_.callStateChanged(call, {static_cast<calls::CallState>(event.state),
                                       static_cast<calls::Originator>(event.originator), causeOf(event.cause),
                                       event.audio});
}

void SipCallEvents::newMessage(const sip::Message& request)
{
    if (!fromServiceSide(request)) {
        const auto from = sip::parseNameAddr(request.headerOr("From"));
        // The host is text from the sender, so the log line limits it: 200 characters become the
        // first 64 plus "...". "?" stands for a From that could not be parsed.
        std::string host = from ? from->uri.host : std::string("?");
        if (host.size() > 64)
            host = host.substr(0, 64) + "...";
        log.w("SIPUA", "MESSAGE from " + host + " ignored: not the telephony platform's side");
        return;
    }
    emit news_.newMessage(messageOf(request));
}

// Only the call goes on; the request itself is not passed to the engine. callOf makes the call
// here if this is the session's first report.
void SipCallEvents::newReinvite(const std::shared_ptr<sip::Session>& session, const sip::Message&)
{
    emit news_.newReinvite(callOf(session));
}

} // namespace tvy
