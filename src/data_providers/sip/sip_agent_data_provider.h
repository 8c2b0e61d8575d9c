#pragma once

// The SIP user agent itself: made over its transport when started, stopped
// (unregistered first) when done. Its sessions and reports go out as the call
// engine's calls, through its call news (sip_call_session.h). What it is told
// and what it answers are plain values, so its owner sees nothing of SIP.

#include "models/calls/call_news.h"
#include "models/calls/call_session.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tvy {

namespace sip {
class UserAgent;
struct WebSocketSettings;
} // namespace sip

class SipCallEvents;

// Everything the agent starts with.
struct SipAgentSettings {
    // The WebSocket it connects over: "wss://host:port"; what the Via and
    // the Contact say of it; extra certificate authorities ("" for none).
    std::string webSocketUrl;
    std::string viaTransport = "WS";
    std::string caCertificatesFile;

    // The account: address of record, credentials, display name and the
    // User-Agent header's text. The agent makes its own Contact.
    std::string uri;
    std::string authorizationUser;
    std::string displayName;
    std::string password;
    std::string userAgent;

    bool registerOnStart = true;
    int registerExpires = 600;
    // Extra Contact URI parameters of REGISTER, in order.
    std::vector<std::pair<std::string, std::string>> registerContactParams;
    calls::DtmfMode dtmfMode = calls::DtmfMode::Rfc4733;
    int sessionExpires = 120; // seconds; 0: no session timers
    int recoveryMinSeconds = 5;
    int recoveryMaxSeconds = 5;

    // The media options of a call that brings none of its own ("pcConfig",
    // "mediaConstraints", ...).
    nlohmann::ordered_json callMediaOptions = nlohmann::ordered_json::object();
    // Every SIP message sent and received goes to the log, credentials masked.
    bool logTraffic = false;
};

// A SIP message for the log: credential header values replaced by "***".
std::string maskSipSecrets(const std::string& message);

class SipAgentDataProvider {
public:
    // Makes the agent over its transport (the WebSocket in the app, a fake in
    // tests), with the media of its calls.
    using AgentFactory = std::function<std::unique_ptr<sip::UserAgent>(const sip::WebSocketSettings&)>;

    explicit SipAgentDataProvider(AgentFactory agentFactory);
    ~SipAgentDataProvider();
    SipAgentDataProvider(const SipAgentDataProvider&) = delete;
    SipAgentDataProvider& operator=(const SipAgentDataProvider&) = delete;

    // Makes and starts the agent; its reports go out through news() until
    // stop(). Nothing when an agent is already there.
    void start(const SipAgentSettings& settings);
    // Unregisters when registered and stops the agent; news() tells nothing
    // more of it, and isStarted() is false at once. The agent is kept until
    // the registrar has answered the un-REGISTER (or briefly, see
    // sip::UserAgent::stop), then dropped. Nothing when there is no agent.
    void stop();
    bool isStarted() const;
    bool isConnected() const;
    bool isRegistered() const;

    // Places a call to `target` (a SIP URI or a user part of our domain);
    // refused silently while the transport is down.
    void call(const std::string& target, const std::vector<std::string>& extraHeaders,
              const nlohmann::ordered_json& mediaOptions);
    // The media options of calls the agent started with (empty without one).
    nlohmann::ordered_json callMediaOptions() const;

    // What the agent reports, for as long as this provider lives.
    calls::CallNews& news() { return news_; }

    // The agent while started (for tests).
    sip::UserAgent* agent() const { return agent_.get(); }

private:
    AgentFactory agentFactory_;
    calls::CallNews news_;
    std::unique_ptr<SipCallEvents> events_;
    std::unique_ptr<sip::UserAgent> agent_;
    // Stopped agents waiting for their un-REGISTER's answer.
    std::vector<std::unique_ptr<sip::UserAgent>> stopping_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace tvy
