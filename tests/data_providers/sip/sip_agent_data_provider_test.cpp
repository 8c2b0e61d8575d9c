/*
 * Runs SipAgentDataProvider against a scripted SIP server, with no network and no real audio. The
 * fixture gives the provider a factory that builds each UserAgent on a fake transport and notes
 * the settings and call options that arrive. What the agent sends is taken from the server's
 * queue, what it receives is delivered by the test, and what the engine would hear is gathered in
 * a listener. The order matters: the provider is started, the transport connected and the REGISTER
 * answered before a test makes or takes calls. The state names and the masking of logged messages
 * are checked without an agent.
 */
#include "data_providers/sip/sip_agent_data_provider.h"

#include "data_providers/sip/sip_call_session.h"
#include "platform/sip/fake_sip.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;

namespace {

// What the engine hears of the agent.
struct HeardCalls : calls::CallListener {
    // Transport, registration and call reports share this one list, so their order among each
    // other can be checked.
    std::vector<std::string> seen;
    // Gets an entry for each state report, so one call appears several times; the test of object
    // identity depends on that.
    std::vector<std::shared_ptr<calls::CallSession>> sessions;
    std::vector<calls::CallMessage> messages;
    void transportStateChanged(calls::TransportState s, const calls::Cause&) override
    {
        seen.push_back(std::string("transport ") + calls::toString(s));
    }
    void registrationStateChanged(calls::RegistrationState s, const calls::Cause& c) override
    {
        // The status code is part of the text, as in "registration REGISTERED 200".
        seen.push_back(std::string("registration ") + calls::toString(s) + " " + std::to_string(c.statusCode));
    }
    void callStateChanged(const std::shared_ptr<calls::CallSession>& call, const calls::CallStateEvent& e) override
    {
        seen.push_back(std::string("call ") + calls::toString(e.state));
        sessions.push_back(call);
    }
    void newMessage(const calls::CallMessage& m) override { messages.push_back(m); }
    void newReinvite(const std::shared_ptr<calls::CallSession>&) override {}
};

// Media whose audio switches are recorded (the agent's fake media has none).
class SwitchableMedia final : public MediaHandler {
public:
    // Kept apart from the media and shared with the fixture, because the agent owns the media and
    // may destroy it before the test reads the log.
    struct Log {
        std::vector<std::string> switches;
    };
    explicit SwitchableMedia(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    Task<std::string> createOffer() override { co_return FakeMedia::sdp("offer"); }
    Task<std::string> createAnswer() override { co_return FakeMedia::sdp("answer"); }
    Task<void> setRemoteDescription(SdpType, std::string) override { co_return; }
    void setHold(bool) override {}
    void setMuted(bool) override {}
    bool sendDtmf(const std::string&) override { return false; }
    void close() override {}
    bool setInboundAudioEnabled(bool enabled) override
    {
        // The direction is written down as well, so a switch passed on with the wrong value shows.
        log_->switches.push_back(enabled ? "inbound on" : "inbound off");
        return true;
    }
    bool restartOutboundAudio() override
    {
        log_->switches.push_back("outbound restarted");
        return true;
    }

private:
    std::shared_ptr<Log> log_;
};

// The values differ where they could be mixed up: the authorization user is not the user of the
// URI, and the four times are 300, 90, 3 and 7 seconds. logTraffic is left at its default, which
// one test relies on.
SipAgentSettings agentSettings()
{
    SipAgentSettings s;
    s.webSocketUrl = "wss://pbx.example.net:5071";
    s.viaTransport = "WS";
    s.caCertificatesFile = "/etc/test-ca.pem";
    s.uri = "sip:7001@pbx.example.net:5071";
    s.authorizationUser = "7001-auth";
    s.displayName = "Agent 7001";
    s.password = "sippw";
    s.userAgent = "Telvoy 7001";
    s.registerExpires = 300;
    s.registerContactParams = {{"transport", "ws"}, {"port", "5071"}};
    s.dtmfMode = calls::DtmfMode::Info;
    s.sessionExpires = 90;
    s.recoveryMinSeconds = 3;
    s.recoveryMaxSeconds = 7;
    s.callMediaOptions = {{"pcConfig", {{"iceTransportPolicy", "all"}}}};
    return s;
}

class SipAgentDataProviderTest : public ::testing::Test {
protected:
    // The provider calls the outer function when a start makes a new agent, and the agent calls
    // the inner one when a call needs media. Both write into the fixture, so they must not run
    // after it is gone.
    SipAgentDataProviderTest()
        : agents_([this](const WebSocketSettings& ws) {
              ws_ = ws;
              ++made_;
              return std::make_unique<UserAgent>(std::make_unique<FakeTransport>(server_.s),
                                                 [this](const CallOptions& o) -> std::unique_ptr<MediaHandler> {
                                                     options_.push_back(o);
                                                     // Read when a call asks for its media, not when the
                                                     // agent is made, so a test can set it at any time
                                                     // before the call.
                                                     if (switchable_)
                                                         return std::make_unique<SwitchableMedia>(switches_);
                                                     return std::make_unique<FakeMedia>(media_);
                                                 });
          })
    {
    }
    // Stops while the server and the listener still exist, since stopping sends an unregister.
    ~SipAgentDataProviderTest() override { agents_.stop(); }

    // Started, connected and registered.
    void startRegistered()
    {
        agents_.start(agentSettings(), heard_);
        server_.connect();
        // The REGISTER goes out only once the transport is up, so connect() has to come before
        // nextRequest().
        server_.deliver(Server::reply(server_.nextRequest("REGISTER"), 200, "OK", "r"));
        // A fatal failure in a helper ends only the helper; the calling test goes on with an agent
        // that is not registered.
        ASSERT_TRUE(agents_.isRegistered());
    }

    Server server_;
    WebSocketSettings ws_;
    int made_ = 0;
    bool switchable_ = false;
    std::shared_ptr<FakeMedia::Log> media_ = std::make_shared<FakeMedia::Log>();
    std::shared_ptr<SwitchableMedia::Log> switches_ = std::make_shared<SwitchableMedia::Log>();
    std::vector<CallOptions> options_;
    HeardCalls heard_;
    // Declared last, so it is destroyed before the server, the logs and the listener that its
    // agents use.
    SipAgentDataProvider agents_;
};

} // namespace

// Every setting reaches the agent or its transport as given.
TEST_F(SipAgentDataProviderTest, TheSettingsReachTheAgentAndItsTransport)
{
    EXPECT_FALSE(agents_.isStarted());
    // Before a start there are no settings to take the options from, and the answer is an empty
    // object, not null.
    EXPECT_EQ(agents_.callMediaOptions(), nlohmann::ordered_json::object());
    const auto given = agentSettings();
    agents_.start(given, heard_);
    ASSERT_TRUE(agents_.isStarted());
    EXPECT_EQ(ws_.url, given.webSocketUrl);
    EXPECT_EQ(ws_.viaTransport, given.viaTransport);
    EXPECT_EQ(ws_.caCertificatesFile, given.caCertificatesFile);

    // Refers into the running agent, so it is read only before the stop() below.
    const UaSettings& ua = agents_.agent()->settings();
    EXPECT_EQ(ua.uri, given.uri);
    // The host of the contact is the agent's own, so only the fixed end of the URI is compared.
    EXPECT_TRUE(ua.contactUri.ends_with(".invalid;transport=ws")) << ua.contactUri;
    EXPECT_EQ(ua.authorizationUser, given.authorizationUser);
    EXPECT_EQ(ua.displayName, given.displayName);
    EXPECT_EQ(ua.password, given.password);
    EXPECT_EQ(ua.userAgent, given.userAgent);
    EXPECT_EQ(ua.registerOnStart, given.registerOnStart);
    EXPECT_EQ(ua.registerExpires, given.registerExpires);
    EXPECT_EQ(ua.registerContactParams, given.registerContactParams);
    EXPECT_EQ(ua.dtmfMode, DtmfMode::Info);
    EXPECT_EQ(ua.sessionExpires, given.sessionExpires);
    EXPECT_EQ(ua.recoveryMinSeconds, given.recoveryMinSeconds);
    EXPECT_EQ(ua.recoveryMaxSeconds, given.recoveryMaxSeconds);
    EXPECT_EQ(ua.defaultCallOptions.mediaOptions, given.callMediaOptions);
    EXPECT_EQ(agents_.callMediaOptions(), given.callMediaOptions);
    EXPECT_FALSE(ua.traffic) << "the traffic is logged only when asked";

    server_.connect();
    Message reg = server_.nextRequest("REGISTER");
    // The host is taken from the message itself, and the 300 is registerExpires from the settings.
    EXPECT_EQ(reg.headerOr("Contact"), "<sip:7001@" + ownHost(reg) + ";transport=ws>;expires=300");
    EXPECT_EQ(reg.headerOr("User-Agent"), "Telvoy 7001");

    auto logged = given;
    logged.logTraffic = true;
    // The agent is running, so this start is ignored together with its new settings. The traffic
    // log comes on only after stop() and another start, which makes the second agent.
    agents_.start(logged, heard_);
    EXPECT_EQ(made_, 1) << "a second start keeps the agent";
    agents_.stop();
    agents_.start(logged, heard_);
    EXPECT_EQ(made_, 2);
    EXPECT_TRUE(agents_.agent()->settings().traffic);
}

// A call goes out with its headers and media options; stop unregisters and
// the listener hears nothing of the agent's way out.
TEST_F(SipAgentDataProviderTest, CallsAndStop)
{
    agents_.call("2002", {}, {}); // no agent: nothing
    startRegistered();
    // Extra headers are given as whole "Name: value" lines and arrive in the INVITE as separate
    // headers.
    agents_.call("spychannel", {"X-spy-unique: spy-42"}, {{"mediaConstraints", {{"audio", true}}}});
    Message inv = server_.nextRequest("INVITE");
    // A bare target is completed with the host and port of the agent's own URI.
    EXPECT_EQ(inv.uri, "sip:spychannel@pbx.example.net:5071");
    EXPECT_EQ(inv.headerOr("X-spy-unique"), "spy-42");
    // The media factory notes the options, so an entry here shows that the call asked for its
    // media.
    ASSERT_FALSE(options_.empty());
    EXPECT_EQ(options_.back().mediaOptions["mediaConstraints"]["audio"], true);

    // Compared after the stop: ending the call, the registration and the connection must add no
    // report.
    const auto heardBefore = heard_.seen;
    agents_.stop();
    EXPECT_FALSE(agents_.isStarted());
    EXPECT_FALSE(agents_.isConnected());
    EXPECT_FALSE(agents_.isRegistered());
    EXPECT_EQ(heard_.seen, heardBefore);
    bool unregistered = false;
    // Stopping also ends the open call, so other messages can stand in the queue; it is emptied,
    // and the last REGISTER decides.
    while (!server_.idle()) {
        Message m = server_.next();
        if (m.method == "REGISTER")
            unregistered = m.headerOr("Expires") == "0";
    }
    EXPECT_TRUE(unregistered);
    agents_.stop(); // twice: nothing
}

// The agent's reports reach a call listener with the call as one object from
// its first report to its end, and a MESSAGE with its Call-ID and tags.
TEST_F(SipAgentDataProviderTest, SessionsReachTheCallListenerAsOneCallEach)
{
    startRegistered();

    Message inv;
    inv.method = "INVITE";
    inv.uri = "sip:7001@10.0.0.1;transport=ws";
    inv.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKin1");
    inv.addHeader("From", "\"Caller\" <sip:3003@pbx.example.net>;tag=c1");
    inv.addHeader("To", "<sip:7001@pbx.example.net>");
    inv.addHeader("Call-ID", "in-1");
    inv.addHeader("CSeq", "10 INVITE");
    inv.addHeader("Contact", "<sip:3003@10.0.0.3;transport=ws>");
    inv.addHeader("X-Uniqueid", "U-1");
    inv.addHeader("Content-Type", "application/sdp");
    inv.body = FakeMedia::sdp("caller");
    // The call is reported during the delivery itself, so `sessions` can be read without running
    // the event loop.
    server_.deliver(inv);
    ASSERT_FALSE(heard_.sessions.empty());
    const auto call = heard_.sessions.front();
    EXPECT_EQ(call->direction(), calls::Direction::Incoming);
    EXPECT_EQ(call->callId(), "in-1");
    EXPECT_EQ(call->remoteIdentity().user, "3003");
    EXPECT_EQ(call->remoteIdentity().displayName, "Caller");
    EXPECT_EQ(call->requestHeaderValues("X-Uniqueid"), std::vector<std::string>{"U-1"});
    // Nothing is returned when the offer can be answered; otherwise the value would be the reason.
    EXPECT_EQ(call->whyOfferIsUnanswerable(), std::nullopt);
    EXPECT_FALSE(call->setInboundAudioEnabled(false)) << "no WebRTC media here";
    // Leads back from the engine's view of the call to the SIP session behind it; the Call-ID
    // shows that it is the same one.
    const auto session = SipCallSession::sessionOf(call.get());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->callId(), "in-1");
    // A second adapter beside the provider's own, so the check is only that its two answers are
    // one object, not that they are `call`.
    SipCallEvents events(heard_, {"pbx.example.net"});
    EXPECT_EQ(events.callOf(session), events.callOf(session)) << "one call per session until its end";

    Message msg;
    msg.method = "MESSAGE";
    msg.uri = "sip:7001@pbx.example.net";
    msg.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKmsg1");
    msg.addHeader("From", "<sip:pbx@pbx.example.net>;tag=p1");
    msg.addHeader("To", "<sip:7001@pbx.example.net>");
    msg.addHeader("Call-ID", "msg-1");
    msg.addHeader("CSeq", "1 MESSAGE");
    msg.addHeader("Content-Type", "text/plain");
    msg.body = "\"uniqueid\": \"1\"";
    server_.deliver(msg);
    ASSERT_EQ(heard_.messages.size(), 1u);
    EXPECT_EQ(heard_.messages[0].callId, "msg-1");
    EXPECT_EQ(heard_.messages[0].fromTag, "p1");
    // A request outside a dialog has no tag in To, and the missing tag is reported as an empty
    // string.
    EXPECT_EQ(heard_.messages[0].toTag, "");
    EXPECT_EQ(heard_.messages[0].body, "\"uniqueid\": \"1\"");

    // Refusing the unanswered call ends it, which gives the last report, FAILED, on the same
    // object as the first.
    call->terminate(486, "Busy Here");
    for (const auto& s : heard_.sessions)
        EXPECT_EQ(s, call) << "one object for the session";
    EXPECT_EQ(heard_.seen.back(), "call FAILED");
    EXPECT_EQ(heard_.seen.front(), "transport CONNECTED");
    EXPECT_EQ(heard_.seen[1], "registration REGISTERED 200");
}

// A MESSAGE reaches the engine only from the telephony platform's side: its
// From names the registrar's domain or the outbound proxy's host. Anyone
// else routed to us is not heard.
TEST_F(SipAgentDataProviderTest, MessagesReachTheEngineOnlyFromThePlatformsSide)
{
    auto settings = agentSettings();
    // Puts the proxy on another host than the registrar, so the cases can tell the two permitted
    // names apart.
    settings.webSocketUrl = "wss://edge.example.net:5071/ws";
    agents_.start(settings, heard_);
    server_.connect();
    server_.deliver(Server::reply(server_.nextRequest("REGISTER"), 200, "OK", "r"));
    // The host is compared as a whole, without regard to case or port. A name that only begins
    // with the registrar's domain is not heard, nor is the parent domain "example.net"; a URI
    // without a user is judged by its host like the others.
    struct Case {
        const char* from;
        bool heard;
    } cases[] = {
        {"<sip:pbx@pbx.example.net>;tag=a", true},
        {"\"PBX\" <sip:pbx@PBX.Example.NET:5071>;tag=b", true},
        {"<sip:edge.example.net>;tag=c", true},
        {"<sip:mallory@evil.example>;tag=d", false},
        {"<sip:7001@pbx.example.net.evil.example>;tag=e", false},
        {"<sips:pbx@example.net>;tag=f", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const std::size_t before = heard_.messages.size();
        Message msg;
        msg.method = "MESSAGE";
        msg.uri = "sip:7001@pbx.example.net";
        // A new branch and Call-ID for each message, because a repeated one could be taken for a
        // retransmission and not be reported.
        msg.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKm" + std::to_string(++n));
        msg.addHeader("From", c.from);
        msg.addHeader("To", "<sip:7001@pbx.example.net>");
        msg.addHeader("Call-ID", "call-" + std::to_string(n));
        msg.addHeader("CSeq", "1 MESSAGE");
        msg.body = "\"scheme\": \"b2ZmaWNl\"";
        server_.deliver(msg);
        // The unheard messages are answered 200 as well, so the sender's answer does not tell
        // whether the engine got them.
        server_.nextResponse(200);
        EXPECT_EQ(heard_.messages.size(), before + (c.heard ? 1 : 0));
    }
}

// Stopping unregisters at once but closes the connection only once the
// registrar has answered; the listener hears nothing of it.
TEST_F(SipAgentDataProviderTest, StopClosesTheConnectionOnceTheUnregisterIsAnswered)
{
    startRegistered();
    const auto heardBefore = heard_.seen;
    agents_.stop();
    EXPECT_FALSE(agents_.isStarted());
    // Taken from the queue without an answer at first, which holds the agent in the middle of its
    // way out.
    Message un = server_.nextRequest("REGISTER");
    EXPECT_EQ(un.headerOr("Expires"), "0");
    EXPECT_TRUE(server_.s->connected) << "closed before the registrar could answer";
    server_.deliver(Server::reply(un, 200, "OK", "r"));
    // The answer closes the connection during the delivery; the event loop then gets a turn, so
    // that a late report to the listener would still be caught.
    EXPECT_FALSE(server_.s->connected);
    tvy::test::processEvents();
    EXPECT_EQ(heard_.seen, heardBefore);
    // A new start makes a new agent beside it.
    startRegistered();
    EXPECT_EQ(made_, 2);
}

// The engine's audio switches of a call reach the call's media; a call
// without media answers false.
TEST_F(SipAgentDataProviderTest, AudioSwitchesReachTheCallsMedia)
{
    // Must come before the call, since the factory chooses the kind of media when the call asks
    // for it.
    switchable_ = true;
    startRegistered();
    agents_.call("2002", {}, nlohmann::ordered_json::object());
    tvy::test::processEvents();
    ASSERT_FALSE(heard_.sessions.empty());
    const auto call = heard_.sessions.front();
    ASSERT_EQ(call->direction(), calls::Direction::Outgoing);
    EXPECT_TRUE(call->setInboundAudioEnabled(false));
    EXPECT_TRUE(call->restartOutboundAudio());
    EXPECT_TRUE(call->setInboundAudioEnabled(true));
    // One log for both kinds of switch, so the order is checked along with the values.
    EXPECT_EQ(switches_->switches,
              (std::vector<std::string>{"inbound off", "outbound restarted", "inbound on"}));
}

// The engine logs the agent's states by their names.
TEST(SipCallStates, NamesAreTheAgents)
{
    // The states are converted by their number, so both enums must list them in the same order; a
    // state inserted in only one of them shifts the names after it. The loop ends at Failed, and a
    // state added behind it would need a new bound.
    for (int i = 0; i <= int(sip::CallState::Failed); ++i)
        EXPECT_STREQ(calls::toString(calls::CallState(i)), sip::toString(sip::CallState(i))) << i;
    for (int i = 0; i <= int(sip::RegistrationState::Failed); ++i)
        EXPECT_STREQ(calls::toString(calls::RegistrationState(i)), sip::toString(sip::RegistrationState(i))) << i;
    for (int i = 0; i <= int(sip::TransportState::Disconnected); ++i)
        EXPECT_STREQ(calls::toString(calls::TransportState(i)), sip::toString(sip::TransportState(i))) << i;
}

TEST(SipUaLog, CredentialsAreMasked)
{
    // The second header is in lower case, as header names have no fixed case. The mask replaces
    // the whole value, including the word Digest, and leaves the name as written and the other
    // lines unchanged.
    std::string m = "REGISTER sip:x SIP/2.0\r\nAuthorization: Digest username=\"7001\", response=\"abc\"\r\n"
                    "proxy-authorization: Digest x\r\nCall-ID: 1\r\n\r\n";
    EXPECT_EQ(maskSipSecrets(m), "REGISTER sip:x SIP/2.0\r\nAuthorization: ***\r\nproxy-authorization: ***\r\n"
                                 "Call-ID: 1\r\n\r\n");
}
