/*
 * Builds the SIP agent's settings, drives its life and prepares the ICE and media options of
 * calls. connect turns the stored user and settings into one SipAgentSettings and hands it to the
 * provider; callTo, callToSpy and getCallOptions throw until that provider reports itself started.
 * The TURN path is separate: getTurnConfig reads the stored credentials, probes the servers and
 * returns a configuration that can be passed to callTo. prefetchTurnConfig may run ahead of a
 * call, and consumePrefetchedOrFetchTurnConfig takes its result once through prefetched_.
 */
#include "repositories/sip/sip_ua_repository.h"

#include "base/app_logs.h"
#include "services/sip/ice_config.h"
#include "services/sip/stun_choice.h"
#include "services/sip/turn_probe.h"

#include <stdexcept>

namespace tvy {

namespace {
constexpr const char* kSipUaRepositoryTag = "SIPUARepository";
constexpr int kSipPort = 5071;
} // namespace

SIPUARepository::SIPUARepository(SipUaDataSource& data, std::unique_ptr<SipAgentDataProvider> agents, Prober prober)
    : data_(data), agents_(std::move(agents)), prober_(std::move(prober))
{
    // An empty prober selects the real network probe. The flag is set only here, so a repository
    // given its own prober also skips the STUN warm-up in connect.
    if (!prober_) {
        prober_ = [](std::vector<std::string> urls) { return sipconfig::filterReachableTurnServers(std::move(urls)); };
        probesNetwork_ = true;
    }
}

SIPUARepository::~SIPUARepository() = default;

// Throws without a stored user, since address and sign-in come from it; missing settings are
// tolerated and mean an empty STUN text and no debug server.
SipAgentSettings SIPUARepository::buildSetting()
{
    auto user = data_.user();
    if (!user)
        throw std::runtime_error("SIPUARepository:_buildSetting: no stored user");
    auto settings = data_.settings();
    std::string userStun = settings ? settings->userStunServer : std::string{};
    std::string server = user->registrationServer;
    // The debug server counts only while debugging is on and its text is not empty. It replaces
    // the host before the URL and the URI are built, so both name the same one.
    if (!data_.debugLevelIsNone() && settings && !settings->debugRegistrationServer.empty()) {
        server = settings->debugRegistrationServer;
        log.w(kSipUaRepositoryTag, "_buildSetting: use debug registration server: " + server);
    }
    SipAgentSettings s;
    s.webSocketUrl = "wss://" + server + ":" + std::to_string(kSipPort);
    // The Via and the Contact say "ws" although the connection is secure.
    s.viaTransport = "WS";
    s.caCertificatesFile = data_.caCertificatesFile();

    // For tvySip 100 and server h this gives sip:100@h:5071.
    s.uri = "sip:" + user->tvySip + "@" + server + ":" + std::to_string(kSipPort);
    s.authorizationUser = user->tvySip;
    s.displayName = user->tvySip;
    s.password = user->tvyPassword;
    s.userAgent = data_.userAgentText();
    s.registerOnStart = true;
    s.registerExpires = 600;
    s.registerContactParams = {{"transport", "ws"}, {"port", std::to_string(kSipPort)}};
    s.dtmfMode = calls::DtmfMode::Rfc4733;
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
    // nlohmann reads a brace list made up of text-and-value pairs as an object; an entry that
    // breaks the pair shape would turn its whole level into an array.
    s.callMediaOptions = {
        {"pcConfig", pc},
        {"mediaConstraints", {{"audio", true}, {"video", false}}},
        {"iceGatheringTimeout", 500},
    };
    // Only for the log. The entries are const in the loop, so operator[] cannot add a missing key:
    // each one must carry "url".
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : ice)
        list.push_back(e["url"]);
    log.d(kSipUaRepositoryTag, "_buildSetting: STUN-Servers: " + list.dump());
    s.logTraffic = data_.sipLogs();
    return s;
}

void SIPUARepository::connect()
{
    log.d(kSipUaRepositoryTag, "connect");
    // A second connect leaves before the settings are read, so a changed user or server takes
    // effect only after dispose and another connect.
    if (agents_->isStarted()) {
        log.d(kSipUaRepositoryTag, "connect: SIPUA helper already initialized");
        return;
    }
    // Built before anything is started: without a stored user the throw leaves the agent
    // untouched.
    SipAgentSettings settings = buildSetting();
    // The first call takes a STUN server known to answer.
    if (probesNetwork_) {
        auto stored = data_.settings();
        sipconfig::stunChoice().warm(sipconfig::stunUrls(stored ? stored->userStunServer : std::string{}));
    }
    agents_->start(settings);
}

void SIPUARepository::dispose()
{
    log.d(kSipUaRepositoryTag, "dispose");
    if (!agents_->isStarted())
        return;
    try {
        agents_->stop();
    } catch (const std::exception& e) {
        log.e(kSipUaRepositoryTag, "dispose", e);
    }
}

bool SIPUARepository::isInitialized() const
{
    log.d(kSipUaRepositoryTag, "isInitialized");
    return agents_->isStarted();
}

bool SIPUARepository::isConnected() const
{
    log.d(kSipUaRepositoryTag, "isConnected");
    return agents_->isConnected();
}

bool SIPUARepository::isRegistered() const
{
    log.d(kSipUaRepositoryTag, "isRegistered");
    return agents_->isRegistered();
}

nlohmann::ordered_json SIPUARepository::buildMediaConstraints(bool agc, bool ec, bool ns)
{
    auto settings = data_.settings();
    std::optional<std::string> source = settings ? settings->audioInputId : std::nullopt;
    log.d(kSipUaRepositoryTag, "buildMediaConstraints: sourceId:" + source.value_or("null"));
    return sipconfig::mediaConstraints(agc, ec, ns, source);
}

void SIPUARepository::callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig,
                             bool agc, bool ec, bool ns)
{
    log.d(kSipUaRepositoryTag, sipconfig::callToLogText(number, turnConfig ? &*turnConfig : nullptr));
    if (!agents_->isStarted())
        throw std::runtime_error("SIPUARepository:callTo: SIPUA must be initialized first");
    // Anything but a JSON object is replaced by an empty one, because the key assignment below
    // would throw on an array or a text. The work is done on a copy, so the caller's configuration
    // stays unchanged.
    auto media = turnConfig && turnConfig->is_object() ? *turnConfig : nlohmann::ordered_json::object();
    media["mediaConstraints"] = buildMediaConstraints(agc, ec, ns);
    agents_->call(number, {}, media); // refused silently while the transport is down
}

void SIPUARepository::callToSpy(const std::string& spyId)
{
    log.d(kSipUaRepositoryTag, "callToSpy: spyId:" + spyId);
    if (!agents_->isStarted())
        throw std::runtime_error("SIPUARepository:callToSpy: SIPUA must be initialized first");
    // The target is fixed and the spy id travels only in the extra header; the options stay empty,
    // so neither TURN servers nor media constraints are passed.
    agents_->call("spychannel", {"X-spy-unique: " + spyId}, nlohmann::ordered_json::object());
}

nlohmann::ordered_json SIPUARepository::getCallOptions(bool agc, bool ec, bool ns)
{
    log.d(kSipUaRepositoryTag, "getCallOptions");
    if (!agents_->isStarted())
        throw std::runtime_error("SIPUARepository:getCallOptions: SIPUA must be initialized and connected first");
    nlohmann::ordered_json options = agents_->callMediaOptions();
    options["mediaConstraints"] = buildMediaConstraints(agc, ec, ns);
    return options;
}

// Gives no configuration when the user is missing, TURN is off, a credential is missing or no
// server answers. User and settings are read before the probe, so a change made while it runs
// shows only in the next call.
Task<std::optional<nlohmann::ordered_json>> SIPUARepository::getTurnConfig()
{
    log.d(kSipUaRepositoryTag, "getTurnConfig");
    auto user = data_.user();
    if (!user) {
        log.w(kSipUaRepositoryTag, "getTurnConfig: user is null");
        co_return std::nullopt;
    }
    auto settings = data_.settings();
    if (!settings || !settings->useTurn) {
        log.d(kSipUaRepositoryTag, "getTurnConfig: TURN is disabled in settings, returning null");
        co_return std::nullopt;
    }
    if (!user->turnServers || !user->turnTtl || !user->turnPassword) {
        log.d(kSipUaRepositoryTag, "getTurnConfig: TURN data is incomplete, returning null");
        co_return std::nullopt;
    }
    auto reachable = co_await prober_(*user->turnServers);
    if (reachable.empty()) {
        log.w(kSipUaRepositoryTag, "getTurnConfig: no reachable TURN servers, returning null");
        co_return std::nullopt;
    }
    std::string warning;
    reachable = sipconfig::applyIceLimit(std::move(reachable), &warning);
    if (!warning.empty())
        log.w(kSipUaRepositoryTag, warning);
    auto config = sipconfig::turnConfig(reachable, {*user->turnTtl, user->loginName, *user->turnPassword},
                                        settings->userStunServer, settings->turnMode);
    log.d(kSipUaRepositoryTag, "getTurnConfig: returning TURN + STUN config with policy: " +
                    std::string(turnModeName(settings->turnMode)));
    co_return config;
}

void SIPUARepository::prefetchTurnConfig()
{
    // Replaces a prefetch nobody has consumed yet, so at most one is held.
    prefetched_.emplace(getTurnConfig());
    log.d(kSipUaRepositoryTag, "prefetchTurnConfig: background prefetch started");
}

Task<std::optional<nlohmann::ordered_json>> SIPUARepository::consumePrefetchedOrFetchTurnConfig()
{
    if (prefetched_) {
        // Taken out and cleared before the wait: a second caller arriving meanwhile finds nothing
        // here and fetches for itself, and no task is awaited twice.
        auto pending = std::move(*prefetched_);
        prefetched_.reset();
        log.d(kSipUaRepositoryTag, "consumePrefetchedOrFetchTurnConfig: using prefetched config");
        co_return co_await pending;
    }
    co_return co_await getTurnConfig();
}

Task<bool> SIPUARepository::switchTurnServer(std::shared_ptr<calls::CallSession>, nlohmann::ordered_json,
                                             std::vector<std::string>)
{
    log.d(kSipUaRepositoryTag, "switchTurnServer: skipped, this platform cannot apply a new ICE configuration");
    co_return false;
}

std::string SIPUARepository::hostOf(const std::string& url) { return sipconfig::hostOf(url); }

} // namespace tvy
