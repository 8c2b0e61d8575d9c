/*
 * Runs one current SIP user agent behind plain values. start() converts the settings, has the
 * factory make the agent and attaches a listener that turns its reports into call news. stop()
 * detaches that listener and parks the agent in stopping_ until it has finished, so a new one can
 * start meanwhile. Calls and queries reach the current agent only; without one they do nothing or
 * give false or an empty object.
 */
#include "data_providers/sip/sip_agent_data_provider.h"

#include "base/app_logs.h"
#include "data_providers/sip/sip_call_session.h"
#include "platform/async/clock.h"
#include "platform/sip/transport.h"
#include "platform/sip/user_agent.h"

namespace tvy {

std::string maskSipSecrets(const std::string& message)
{
    // Credentials lines keep their name only.
    std::string out;
    out.reserve(message.size());
    std::size_t pos = 0;
    // Works line by line and puts the line breaks back, so the masked text has as many lines as
    // the message. A message ending in '\n' leaves the loop with pos equal to the size.
    while (pos < message.size()) {
        std::size_t end = message.find('\n', pos);
        std::string_view line(message.data() + pos, (end == std::string::npos ? message.size() : end) - pos);
        std::size_t colon = line.find(':');
        // A line without a colon gets an empty name, matches neither header and is copied whole.
        std::string_view name = colon == std::string_view::npos ? std::string_view{} : line.substr(0, colon);
        if (sip::iequals(name, "Authorization") || sip::iequals(name, "Proxy-Authorization")) {
            out.append(name);
            out += ": ***";
            // The line was cut at '\n', so a CRLF message still has its '\r' here. It is put back
            // to keep the line ending.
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

namespace {

sip::WebSocketSettings webSocketOf(const SipAgentSettings& s)
{
    sip::WebSocketSettings ws;
    ws.url = s.webSocketUrl;
    ws.viaTransport = s.viaTransport;
    ws.caCertificatesFile = s.caCertificatesFile;
    return ws;
}

sip::UaSettings agentSettingsOf(const SipAgentSettings& s)
{
    sip::UaSettings ua;
    ua.uri = s.uri;
    ua.authorizationUser = s.authorizationUser;
    ua.displayName = s.displayName;
    ua.password = s.password;
    ua.userAgent = s.userAgent;
    ua.registerOnStart = s.registerOnStart;
    ua.registerExpires = s.registerExpires;
    ua.registerContactParams = s.registerContactParams;
    // The two enums are mapped by name, not cast; whatever is not Info becomes Rfc4733.
    ua.dtmfMode = s.dtmfMode == calls::DtmfMode::Info ? sip::DtmfMode::Info : sip::DtmfMode::Rfc4733;
    ua.sessionExpires = s.sessionExpires;
    ua.recoveryMinSeconds = s.recoveryMinSeconds;
    ua.recoveryMaxSeconds = s.recoveryMaxSeconds;
    ua.defaultCallOptions.mediaOptions = s.callMediaOptions;
    // The callback stays unset unless traffic logging is on; when set, the text passes through
    // maskSipSecrets before it reaches the log.
    if (s.logTraffic)
        ua.traffic = [](const char* dir, const std::string& text) {
            log.d("SIPUA", std::string(dir) + ": " + maskSipSecrets(text));
        };
    ua.log = [](const std::string& line) { log.w("SIPUA", line); };
    return ua;
}

// The host of a SIP or WebSocket address ("sip:user@host:port;...",
// "wss://host:port/path"); "" when there is none.
std::string hostOf(const std::string& address)
{
    const auto scheme = address.find("://");
    if (scheme == std::string::npos) {
        // An address that does not parse gives "", which SipCallEvents leaves out of its host
        // list.
        auto uri = sip::parseUri(address);
        return uri ? uri->host : std::string();
    }
    std::string rest = address.substr(scheme + 3);
    rest = rest.substr(rest.find('@') == std::string::npos ? 0 : rest.find('@') + 1);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // An IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:7443" gives
    // "[::1]", brackets included.
    if (!rest.empty() && rest.front() == '[')
        return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

} // namespace

SipAgentDataProvider::SipAgentDataProvider(AgentFactory agentFactory) : agentFactory_(std::move(agentFactory)) {}

// Defined here because the header only forward-declares the agent and SipCallEvents, and
// unique_ptr needs the complete types to delete them.
SipAgentDataProvider::~SipAgentDataProvider() = default;

void SipAgentDataProvider::start(const SipAgentSettings& settings)
{
    if (agent_)
        return;
    // Held in a local until the end: if making or starting the agent throws, agent_ stays null and
    // start() can be tried again.
    auto agent = agentFactory_(webSocketOf(settings));
    agent->start(agentSettingsOf(settings));
    // The telephony platform's MESSAGEs come from the registrar's domain or
    // through the outbound proxy we connect to.
    events_ = std::make_unique<SipCallEvents>(
        news_, std::vector<std::string>{hostOf(settings.uri), hostOf(settings.webSocketUrl)});
    agent->addListener(events_.get());
    agent_ = std::move(agent);
}

void SipAgentDataProvider::stop()
{
    if (!agent_)
        return;
    // Nothing more of this agent goes out, whatever happens below.
    agent_->removeListener(events_.get());
    // Destroyed only after removeListener, since the agent was given a bare pointer to it.
    events_.reset();
    sip::UserAgent* agent = agent_.get();
    // The move empties agent_, which makes isStarted() false at once and lets start() make another
    // agent. The raw pointer taken before it identifies this one later.
    stopping_.push_back(std::move(agent_));
    // Tells the callbacks whether this provider still exists. alive_ is the last member and so is
    // destroyed first: it has already expired while stopping_ is being torn down.
    std::weak_ptr<int> alive = alive_;
    agent->stop([this, agent, alive] {
        // Called from inside the agent: it goes on the next turn.
        clock().startTimer(Millis{0}, false, [this, agent, alive] {
            // Several stopped agents can be waiting after quick restarts, so only the one that
            // finished is removed, found by its address.
            if (!alive.expired())
                std::erase_if(stopping_, [agent](const auto& a) { return a.get() == agent; });
        });
    });
}

bool SipAgentDataProvider::isStarted() const
{
    return agent_ != nullptr;
}

bool SipAgentDataProvider::isConnected() const
{
    return agent_ && agent_->isConnected();
}

bool SipAgentDataProvider::isRegistered() const
{
    return agent_ && agent_->isRegistered();
}

void SipAgentDataProvider::call(const std::string& target, const std::vector<std::string>& extraHeaders,
                                const nlohmann::ordered_json& mediaOptions)
{
    if (!agent_)
        return;
    sip::CallOptions options;
    options.extraHeaders = extraHeaders;
    options.mediaOptions = mediaOptions;
    agent_->call(target, options);
}

nlohmann::ordered_json SipAgentDataProvider::callMediaOptions() const
{
    return agent_ ? agent_->settings().defaultCallOptions.mediaOptions : nlohmann::ordered_json::object();
}

} // namespace tvy
