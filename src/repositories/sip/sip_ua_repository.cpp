#include "repositories/sip/sip_ua_repository.h"

#include "base/app_logs.h"
#include "services/sip/ice_config.h"
#include "services/sip/stun_choice.h"
#include "services/sip/turn_probe.h"
#include "services/sip/webrtc_media_handler.h"

#include <stdexcept>

namespace tvy {

namespace {
constexpr const char* kTag = "SIPUARepository";
constexpr int kSipPort = 5071;
} // namespace

std::string maskSipSecrets(const std::string& message)
{
    // Credentials lines keep their name only.
    std::string out;
    out.reserve(message.size());
    std::size_t pos = 0;
    while (pos < message.size()) {
        std::size_t end = message.find('\n', pos);
        std::string_view line(message.data() + pos, (end == std::string::npos ? message.size() : end) - pos);
        std::size_t colon = line.find(':');
        std::string_view name = colon == std::string_view::npos ? std::string_view{} : line.substr(0, colon);
        if (sip::iequals(name, "Authorization") || sip::iequals(name, "Proxy-Authorization")) {
            out.append(name);
            out += ": ***";
            if (!line.empty() && line.back() == '\r')
                out += '\r';
        } else {
            out.append(line);
        }
        if (end == std::string::npos)
            break;
        out += '\n';
        pos = end + 1;
    }
    return out;
}

SIPUARepository::SIPUARepository(SipUaDataSource& data, AgentFactory agentFactory, Prober prober)
    : data_(data), agentFactory_(std::move(agentFactory)), prober_(std::move(prober))
{
    if (!prober_) {
        prober_ = [](std::vector<std::string> urls) { return sipconfig::filterReachableTurnServers(std::move(urls)); };
        probesNetwork_ = true;
    }
}

SIPUARepository::~SIPUARepository() = default;

SIPUARepository::Built SIPUARepository::buildSetting()
{
    auto user = data_.user();
    if (!user)
        throw std::runtime_error("SIPUARepository:_buildSetting: no stored user");
    auto settings = data_.settings();
    std::string userStun = settings ? settings->userStunServer : std::string{};
    std::string server = user->registrationServer;
    if (!data_.debugLevelIsNone() && settings && !settings->debugRegistrationServer.empty()) {
        server = settings->debugRegistrationServer;
        log.w(kTag, "_buildSetting: use debug registration server: " + server);
    }
    Built b;
    b.ws.url = "wss://" + server + ":" + std::to_string(kSipPort);
    // The Via and the Contact say "ws" although the connection is secure.
    b.ws.viaTransport = "WS";
    b.ws.caCertificatesFile = data_.caCertificatesFile();

    sip::UaSettings& s = b.ua;
    s.uri = "sip:" + user->tvySip + "@" + server + ":" + std::to_string(kSipPort);
    s.contactUri = s.uri + ";transport=ws";
    s.authorizationUser = user->tvySip;
    s.displayName = user->tvySip;
    s.password = user->tvyPassword;
    s.userAgent = data_.userAgentText();
    s.registerOnStart = true;
    s.registerExpires = 600;
    s.registerContactParams = {{"transport", "ws"}, {"port", std::to_string(kSipPort)}};
    s.dtmfMode = sip::DtmfMode::Rfc4733;
    s.sessionExpires = 120;
    s.recoveryMinSeconds = 5;
    s.recoveryMaxSeconds = 5;

    auto ice = sipconfig::agentIceServers(userStun);
    nlohmann::ordered_json pc;
    pc["sdpSemantics"] = "unified-plan";
    pc["iceTransportPolicy"] = "all";
    pc["iceServers"] = ice;
    pc["tcpCandidatePolicy"] = "enabled";
    pc["iceCandidatePoolSize"] = 0;
    s.defaultCallOptions.mediaOptions = {
        {"pcConfig", pc},
        {"mediaConstraints", {{"audio", true}, {"video", false}}},
        {"iceGatheringTimeout", 500},
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : ice)
        list.push_back(e["url"]);
    log.d(kTag, "_buildSetting: STUN-Servers: " + list.dump());
    if (data_.sipLogs())
        s.traffic = [](const char* dir, const std::string& text) {
            log.d("SIPUA", std::string(dir) + ": " + maskSipSecrets(text));
        };
    return b;
}

void SIPUARepository::connect(sip::Listener* listener)
{
    log.d(kTag, "connect");
    if (agent_) {
        log.d(kTag, "connect: SIPUA helper already initialized");
        return;
    }
    Built b = buildSetting();
    // The first call takes a STUN server known to answer.
    if (probesNetwork_) {
        auto settings = data_.settings();
        sipconfig::stunChoice().warm(sipconfig::stunUrls(settings ? settings->userStunServer : std::string{}));
    }
    auto agent = agentFactory_(b.ws);
    agent->start(b.ua);
    agent->addListener(listener);
    agent_ = std::move(agent);
}

void SIPUARepository::dispose(sip::Listener* listener)
{
    log.d(kTag, "dispose");
    if (!agent_)
        return;
    try {
        agent_->removeListener(listener);
        if (agent_->isRegistered())
            agent_->unregister();
        agent_->stop();
        agent_.reset();
    } catch (const std::exception& e) {
        log.e(kTag, "dispose", e);
    }
}

bool SIPUARepository::isInitialized() const
{
    log.d(kTag, "isInitialized");
    return agent_ != nullptr;
}

bool SIPUARepository::isConnected() const
{
    log.d(kTag, "isConnected");
    return agent_ && agent_->isConnected();
}

bool SIPUARepository::isRegistered() const
{
    log.d(kTag, "isRegistered");
    return agent_ && agent_->isRegistered();
}

nlohmann::ordered_json SIPUARepository::buildMediaConstraints(bool agc, bool ec, bool ns)
{
    auto settings = data_.settings();
    std::optional<std::string> source = settings ? settings->audioInputId : std::nullopt;
    log.d(kTag, "buildMediaConstraints: sourceId:" + source.value_or("null"));
    return sipconfig::mediaConstraints(agc, ec, ns, source);
}

void SIPUARepository::callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig,
                             bool agc, bool ec, bool ns)
{
    log.d(kTag, sipconfig::callToLogText(number, turnConfig ? &*turnConfig : nullptr));
    if (!agent_)
        throw std::runtime_error("SIPUARepository:callTo: SIPUA must be initialized first");
    sip::CallOptions options;
    options.mediaOptions = turnConfig && turnConfig->is_object() ? *turnConfig : nlohmann::ordered_json::object();
    options.mediaOptions["mediaConstraints"] = buildMediaConstraints(agc, ec, ns);
    agent_->call(number, options); // refused silently while the transport is down
}

void SIPUARepository::callToSpy(const std::string& spyId)
{
    log.d(kTag, "callToSpy: spyId:" + spyId);
    if (!agent_)
        throw std::runtime_error("SIPUARepository:callToSpy: SIPUA must be initialized first");
    sip::CallOptions options;
    options.extraHeaders = {"X-spy-unique: " + spyId};
    agent_->call("spychannel", options);
}

nlohmann::ordered_json SIPUARepository::getCallOptions(bool agc, bool ec, bool ns)
{
    log.d(kTag, "getCallOptions");
    if (!agent_)
        throw std::runtime_error("SIPUARepository:getCallOptions: SIPUA must be initialized and connected first");
    nlohmann::ordered_json options = agent_->settings().defaultCallOptions.mediaOptions;
    options["mediaConstraints"] = buildMediaConstraints(agc, ec, ns);
    return options;
}

Task<std::optional<nlohmann::ordered_json>> SIPUARepository::getTurnConfig()
{
    log.d(kTag, "getTurnConfig");
    auto user = data_.user();
    if (!user) {
        log.w(kTag, "getTurnConfig: user is null");
        co_return std::nullopt;
    }
    auto settings = data_.settings();
    if (!settings || !settings->useTurn) {
        log.d(kTag, "getTurnConfig: TURN is disabled in settings, returning null");
        co_return std::nullopt;
    }
    if (!user->turnServers || !user->turnTtl || !user->turnPassword) {
        log.d(kTag, "getTurnConfig: TURN data is incomplete, returning null");
        co_return std::nullopt;
    }
    auto reachable = co_await prober_(*user->turnServers);
    if (reachable.empty()) {
        log.w(kTag, "getTurnConfig: no reachable TURN servers, returning null");
        co_return std::nullopt;
    }
    std::string warning;
    reachable = sipconfig::applyIceLimit(std::move(reachable), &warning);
    if (!warning.empty())
        log.w(kTag, warning);
    auto config = sipconfig::turnConfig(reachable, {*user->turnTtl, user->loginName, *user->turnPassword},
                                        settings->userStunServer, settings->turnMode);
    log.d(kTag, "getTurnConfig: returning TURN + STUN config with policy: " +
                    std::string(turnModeName(settings->turnMode)));
    co_return config;
}

void SIPUARepository::prefetchTurnConfig()
{
    prefetched_.emplace(getTurnConfig());
    log.d(kTag, "prefetchTurnConfig: background prefetch started");
}

Task<std::optional<nlohmann::ordered_json>> SIPUARepository::consumePrefetchedOrFetchTurnConfig()
{
    if (prefetched_) {
        auto pending = std::move(*prefetched_);
        prefetched_.reset();
        log.d(kTag, "consumePrefetchedOrFetchTurnConfig: using prefetched config");
        co_return co_await pending;
    }
    co_return co_await getTurnConfig();
}

Task<bool> SIPUARepository::switchTurnServer(std::shared_ptr<calls::CallSession>, nlohmann::ordered_json,
                                             std::vector<std::string>)
{
    log.d(kTag, "switchTurnServer: skipped, this platform cannot apply a new ICE configuration");
    co_return false;
}

std::string SIPUARepository::hostOf(const std::string& url) { return sipconfig::hostOf(url); }

// ---- Calls over SIP sessions ---------------------------------------------

namespace calls {

// The engine's states are the agent's, in the same order.
static_assert(int(CallState::Failed) == int(sip::CallState::Failed) &&
              int(CallState::Confirmed) == int(sip::CallState::Confirmed) &&
              int(CallState::Unhold) == int(sip::CallState::Unhold));
static_assert(int(RegistrationState::Failed) == int(sip::RegistrationState::Failed));
static_assert(int(TransportState::Disconnected) == int(sip::TransportState::Disconnected));
static_assert(int(Originator::System) == int(sip::Originator::System));
static_assert(int(Direction::Outgoing) == int(sip::Direction::Outgoing));

const char* toString(CallState s)
{
    return sip::toString(static_cast<sip::CallState>(s));
}
const char* toString(RegistrationState s)
{
    return sip::toString(static_cast<sip::RegistrationState>(s));
}
const char* toString(TransportState s)
{
    return sip::toString(static_cast<sip::TransportState>(s));
}

} // namespace calls

namespace {

calls::Cause causeOf(const sip::Cause& c)
{
    return {c.statusCode, c.reasonPhrase};
}

webrtc::MediaSession* mediaSessionOf(sip::MediaHandler* media)
{
    auto* handler = dynamic_cast<WebRtcMediaHandler*>(media);
    auto* session = handler ? handler->session() : nullptr;
    return session && !session->isClosed() ? session : nullptr;
}

} // namespace

std::shared_ptr<sip::Session> SipCallSession::sessionOf(const calls::CallSession* call)
{
    const auto* sipCall = dynamic_cast<const SipCallSession*>(call);
    return sipCall ? sipCall->session_ : nullptr;
}

bool SipCallSession::setInboundAudioEnabled(sip::MediaHandler* media, bool enabled)
{
    auto* session = mediaSessionOf(media);
    if (!session)
        return false;
    session->setReceiveTrackEnabled(enabled);
    return true;
}

bool SipCallSession::restartOutboundAudio(sip::MediaHandler* media)
{
    auto* session = mediaSessionOf(media);
    if (!session)
        return false;
    session->setSendTrackEnabled(false);
    session->setSendTrackEnabled(true);
    return true;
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
    if (options.replaces)
        o.replaces = sip::ReplacesTarget{options.replaces->callId, options.replaces->toTag, options.replaces->fromTag};
    o.extraHeaders = options.extraHeaders;
    auto sipSubscriber = session_->refer(target, o);
    if (!sipSubscriber)
        return nullptr;
    // The agent keeps its subscriber until the transfer is settled, and that
    // one keeps ours; each report goes on to what the engine set on ours.
    auto subscriber = std::make_shared<calls::ReferSubscriber>();
    sipSubscriber->requestSucceeded = [s = subscriber](int status) {
        if (s->requestSucceeded)
            s->requestSucceeded(status);
    };
    sipSubscriber->requestFailed = [s = subscriber](const sip::Cause& cause) {
        if (s->requestFailed)
            s->requestFailed(causeOf(cause));
    };
    sipSubscriber->trying = [s = subscriber](int status, const std::string& reason) {
        if (s->trying)
            s->trying(status, reason);
    };
    sipSubscriber->progress = [s = subscriber](int status, const std::string& reason) {
        if (s->progress)
            s->progress(status, reason);
    };
    sipSubscriber->accepted = [s = subscriber](int status, const std::string& reason) {
        if (s->accepted)
            s->accepted(status, reason);
    };
    sipSubscriber->failed = [s = subscriber](const sip::Cause& cause) {
        if (s->failed)
            s->failed(causeOf(cause));
    };
    return subscriber;
}

bool SipCallSession::sendDtmf(const std::string& tones, calls::DtmfMode mode)
{
    return session_->sendDtmf(tones, mode == calls::DtmfMode::Info ? sip::DtmfMode::Info : sip::DtmfMode::Rfc4733);
}

std::optional<std::string> SipCallSession::whyOfferIsUnanswerable() const
{
    // No body, no offer to judge here (the agent refuses an INVITE without
    // SDP itself).
    const std::string& offer = session_->initialRequest().body;
    if (offer.empty())
        return std::nullopt;
    return tvy::whyOfferIsUnanswerable(offer);
}

std::shared_ptr<calls::CallSession> SipCallEvents::callOf(const std::shared_ptr<sip::Session>& session)
{
    auto& call = calls_[session.get()];
    if (!call)
        call = std::make_shared<SipCallSession>(session);
    return call;
}

calls::CallMessage SipCallEvents::messageOf(const sip::Message& request)
{
    const auto to = sip::parseNameAddr(request.headerOr("To"));
    const auto from = sip::parseNameAddr(request.headerOr("From"));
    return {request.method, request.headerOr("Call-ID"), to ? to->tag() : std::string(),
            from ? from->tag() : std::string(), request.body};
}

void SipCallEvents::transportStateChanged(sip::TransportState state, const sip::Cause& cause)
{
    listener_.transportStateChanged(static_cast<calls::TransportState>(state), causeOf(cause));
}

void SipCallEvents::registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause)
{
    listener_.registrationStateChanged(static_cast<calls::RegistrationState>(state), causeOf(cause));
}

void SipCallEvents::callStateChanged(const std::shared_ptr<sip::Session>& session, const sip::CallStateEvent& event)
{
    // Taken out first at the end: the listener may report again from here.
    auto call = callOf(session);
    if (event.state == sip::CallState::Ended || event.state == sip::CallState::Failed)
        calls_.erase(session.get());
    listener_.callStateChanged(call, {static_cast<calls::CallState>(event.state),
                                      static_cast<calls::Originator>(event.originator), causeOf(event.cause),
                                      event.audio});
}

void SipCallEvents::newMessage(const sip::Message& request)
{
    listener_.newMessage(messageOf(request));
}

void SipCallEvents::newReinvite(const std::shared_ptr<sip::Session>& session, const sip::Message&)
{
    listener_.newReinvite(callOf(session));
}

} // namespace tvy
