#include "repositories/sip/sip_ua_repository.h"

#include "platform/sip/fake_sip.h"
#include "services/sip/ice_config.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;

namespace {

struct Data : SipUaDataSource {
    std::optional<SipUserInfo> u = SipUserInfo{"7001", "sippw", "pbx.example.net", "agent@example.net", {}, {}, {}};
    std::optional<SipSettingsInfo> s = SipSettingsInfo{};
    bool debugNone = true;
    std::optional<SipUserInfo> user() override { return u; }
    std::optional<SipSettingsInfo> settings() override { return s; }
    bool debugLevelIsNone() override { return debugNone; }
    bool sipLogs() override { return false; }
    std::string userAgentText() override { return "JsSIP 7001"; }
};

class SipUaRepositoryTest : public ::testing::Test {
protected:
    SipUaRepositoryTest()
        : repo_(data_,
                [this](const WebSocketSettings& ws) {
                    ws_ = ws;
                    return std::make_unique<UserAgent>(std::make_unique<FakeTransport>(server_.s),
                                                       [log = media_](const CallOptions& o) {
                                                           options_.push_back(o);
                                                           return std::make_unique<FakeMedia>(log);
                                                       });
                },
                [this](std::vector<std::string> urls) -> Task<std::vector<std::string>> {
                    probed_ = urls;
                    std::vector<std::string> up;
                    for (auto& u : urls)
                        if (u.find("dead") == std::string::npos)
                            up.push_back(u);
                    co_return up;
                })
    {
    }

    Data data_;
    Server server_;
    WebSocketSettings ws_;
    std::shared_ptr<FakeMedia::Log> media_ = std::make_shared<FakeMedia::Log>();
    static inline std::vector<CallOptions> options_;
    std::vector<std::string> probed_;
    RecordingListener listener_;
    SIPUARepository repo_;
};

} // namespace

TEST_F(SipUaRepositoryTest, BuildsTheAgentSettings)
{
    data_.s->userStunServer = "stun.mine.example:3478";
    data_.s->debugRegistrationServer = "debug.example.net";
    auto b = repo_.buildSetting();
    EXPECT_EQ(b.ws.url, "wss://pbx.example.net:5071") << "the debug server needs a debug level";
    EXPECT_EQ(b.ws.viaTransport, "WS");
    EXPECT_EQ(b.ua.uri, "sip:7001@pbx.example.net:5071");
    EXPECT_EQ(b.ua.contactUri, "sip:7001@pbx.example.net:5071;transport=ws");
    EXPECT_EQ(b.ua.authorizationUser, "7001");
    EXPECT_EQ(b.ua.password, "sippw");
    EXPECT_EQ(b.ua.userAgent, "JsSIP 7001");
    EXPECT_EQ(b.ua.registerExpires, 600);
    EXPECT_EQ(b.ua.registerContactParams,
              (std::vector<std::pair<std::string, std::string>>{{"transport", "ws"}, {"port", "5071"}}));
    EXPECT_EQ(b.ua.recoveryMinSeconds, 5);
    EXPECT_EQ(b.ua.recoveryMaxSeconds, 5);
    const auto& ice = b.ua.defaultCallOptions.mediaOptions["pcConfig"]["iceServers"];
    EXPECT_EQ(ice[0]["url"], "stun:stun.mine.example:3478");
    EXPECT_EQ(ice.size(), 7u);
    EXPECT_EQ(b.ua.defaultCallOptions.mediaOptions["pcConfig"]["iceTransportPolicy"], "all");

    data_.debugNone = false;
    EXPECT_EQ(repo_.buildSetting().ws.url, "wss://debug.example.net:5071");
    data_.s.reset();
    EXPECT_EQ(repo_.buildSetting().ws.url, "wss://pbx.example.net:5071");
    data_.u.reset();
    EXPECT_THROW(repo_.buildSetting(), std::runtime_error);
}

TEST_F(SipUaRepositoryTest, ConnectCallsAndDispose)
{
    EXPECT_FALSE(repo_.isConnected());
    EXPECT_FALSE(repo_.isRegistered());
    EXPECT_THROW(repo_.callTo("100", std::nullopt, true, true, true), std::runtime_error);
    EXPECT_THROW(repo_.getCallOptions(true, true, true), std::runtime_error);
    EXPECT_THROW(repo_.callToSpy("s1"), std::runtime_error);

    repo_.connect(&listener_);
    EXPECT_TRUE(repo_.isInitialized());
    UserAgent* first = repo_.agent();
    repo_.connect(&listener_);
    EXPECT_EQ(repo_.agent(), first) << "a second connect keeps the agent";
    server_.connect();
    EXPECT_TRUE(repo_.isConnected());
    Message reg = server_.nextRequest("REGISTER");
    EXPECT_EQ(reg.headerOr("Contact"), "<sip:7001@pbx.example.net:5071;transport=ws;port=5071>;expires=600");
    server_.deliver(Server::reply(reg, 200, "OK", "r"));
    EXPECT_TRUE(repo_.isRegistered());

    // A call with a TURN configuration: its pcConfig entries replace the
    // agent's, the agent's other entries stay.
    nlohmann::ordered_json turn = {{"pcConfig", {{"iceServers", {{{"urls", "turn:t:3478"}}}}, {"iceTransportPolicy", "relay"}}}};
    data_.s->audioInputId = "mic-9";
    repo_.callTo("2002", turn, true, false, true);
    Message inv = server_.nextRequest("INVITE");
    EXPECT_EQ(inv.uri, "sip:2002@pbx.example.net:5071");
    const auto& o = options_.back().mediaOptions;
    EXPECT_EQ(o["pcConfig"]["iceTransportPolicy"], "relay");
    EXPECT_EQ(o["pcConfig"]["iceServers"].size(), 1u);
    EXPECT_EQ(o["pcConfig"]["sdpSemantics"], "unified-plan");
    EXPECT_EQ(o["mediaConstraints"]["audio"]["optional"][0]["sourceId"], "mic-9");
    EXPECT_EQ(o["mediaConstraints"]["video"], false);

    repo_.callToSpy("spy-42");
    Message spy = server_.nextRequest("INVITE");
    EXPECT_EQ(spy.uri, "sip:spychannel@pbx.example.net:5071");
    EXPECT_EQ(spy.headerOr("X-spy-unique"), "spy-42");
    EXPECT_EQ(options_.back().mediaOptions["pcConfig"]["iceTransportPolicy"], "all");

    auto answer = repo_.getCallOptions(false, false, false);
    EXPECT_EQ(answer["mediaConstraints"]["audio"]["autoGainControl"], false);
    EXPECT_TRUE(answer["pcConfig"].contains("iceServers"));

    repo_.dispose(&listener_);
    Message unreg = server_.nextRequest("REGISTER");
    EXPECT_EQ(unreg.headerOr("Expires"), "0");
    EXPECT_TRUE(server_.idle()) << "one unregistration only";
    EXPECT_FALSE(repo_.isInitialized());
    EXPECT_FALSE(repo_.isConnected());
    EXPECT_FALSE(repo_.isRegistered());
}

TEST_F(SipUaRepositoryTest, TurnConfigurationExitsAndPrefetch)
{
    // No TURN in the settings, incomplete data, nothing reachable: none.
    EXPECT_EQ(tvy::test::await(repo_.getTurnConfig()), std::nullopt);
    data_.s->useTurn = true;
    EXPECT_EQ(tvy::test::await(repo_.getTurnConfig()), std::nullopt);
    data_.u->turnTtl = 1700000000;
    data_.u->turnPassword = "tp";
    data_.u->turnServers = std::vector<std::string>{"turn:dead.example:3478"};
    EXPECT_EQ(tvy::test::await(repo_.getTurnConfig()), std::nullopt);
    EXPECT_EQ(probed_, std::vector<std::string>{"turn:dead.example:3478"});

    data_.u->turnServers = std::vector<std::string>{"turn:a.example:3478", "turn:dead.example:3478",
                                                    "turn:b.example:443?transport=tcp"};
    data_.s->turnMode = TurnMode::relay;
    auto cfg = tvy::test::await(repo_.getTurnConfig());
    ASSERT_TRUE(cfg);
    const auto& servers = (*cfg)["pcConfig"]["iceServers"];
    ASSERT_EQ(servers.size(), 4u);
    EXPECT_EQ(servers[2]["urls"], "turn:a.example:3478");
    EXPECT_EQ(servers[2]["username"], "1700000000:agent@example.net");
    EXPECT_EQ((*cfg)["pcConfig"]["iceTransportPolicy"], "relay");

    repo_.prefetchTurnConfig();
    probed_.clear();
    auto used = tvy::test::await(repo_.consumePrefetchedOrFetchTurnConfig());
    EXPECT_TRUE(probed_.empty()) << "the prefetched result is used";
    EXPECT_EQ(used, cfg);
    tvy::test::await(repo_.consumePrefetchedOrFetchTurnConfig());
    EXPECT_FALSE(probed_.empty()) << "taken once; the next one fetches";

    EXPECT_FALSE(tvy::test::await(repo_.switchTurnServer(nullptr, {}, {})));
    EXPECT_EQ(SIPUARepository::hostOf("turns:[::1]:5349"), "[::1]");
}

// The agent's reports reach a call listener with the call as one object from
// its first report to its end, and a MESSAGE with its Call-ID and tags.
TEST_F(SipUaRepositoryTest, SessionsReachTheCallListenerAsOneCallEach)
{
    struct Calls : calls::CallListener {
        std::vector<std::string> seen;
        std::vector<std::shared_ptr<calls::CallSession>> sessions;
        std::vector<calls::CallMessage> messages;
        void transportStateChanged(calls::TransportState s, const calls::Cause&) override
        {
            seen.push_back(std::string("transport ") + calls::toString(s));
        }
        void registrationStateChanged(calls::RegistrationState s, const calls::Cause& c) override
        {
            seen.push_back(std::string("registration ") + calls::toString(s) + " " + std::to_string(c.statusCode));
        }
        void callStateChanged(const std::shared_ptr<calls::CallSession>& call, const calls::CallStateEvent& e) override
        {
            seen.push_back(std::string("call ") + calls::toString(e.state));
            sessions.push_back(call);
        }
        void newMessage(const calls::CallMessage& m) override { messages.push_back(m); }
        void newReinvite(const std::shared_ptr<calls::CallSession>&) override {}
    } heard;
    SipCallEvents events(heard);
    repo_.connect(&events);
    server_.connect();
    server_.deliver(Server::reply(server_.nextRequest("REGISTER"), 200, "OK", "r"));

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
    server_.deliver(inv);
    ASSERT_FALSE(heard.sessions.empty());
    const auto call = heard.sessions.front();
    EXPECT_EQ(call->direction(), calls::Direction::Incoming);
    EXPECT_EQ(call->callId(), "in-1");
    EXPECT_EQ(call->remoteIdentity().user, "3003");
    EXPECT_EQ(call->remoteIdentity().displayName, "Caller");
    EXPECT_EQ(call->requestHeaderValues("X-Uniqueid"), std::vector<std::string>{"U-1"});
    EXPECT_EQ(call->whyOfferIsUnanswerable(), std::nullopt);
    EXPECT_FALSE(call->setInboundAudioEnabled(false)) << "no WebRTC media here";
    EXPECT_EQ(events.callOf(SipCallSession::sessionOf(call.get())), call);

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
    ASSERT_EQ(heard.messages.size(), 1u);
    EXPECT_EQ(heard.messages[0].callId, "msg-1");
    EXPECT_EQ(heard.messages[0].fromTag, "p1");
    EXPECT_EQ(heard.messages[0].toTag, "");
    EXPECT_EQ(heard.messages[0].body, "\"uniqueid\": \"1\"");

    call->terminate(486, "Busy Here");
    for (const auto& s : heard.sessions)
        EXPECT_EQ(s, call) << "one object for the session";
    EXPECT_EQ(heard.seen.back(), "call FAILED");
    EXPECT_EQ(heard.seen.front(), "transport CONNECTED");
    EXPECT_EQ(heard.seen[1], "registration REGISTERED 200");
    repo_.dispose(&events);
}

TEST(SipUaLog, CredentialsAreMasked)
{
    std::string m = "REGISTER sip:x SIP/2.0\r\nAuthorization: Digest username=\"7001\", response=\"abc\"\r\n"
                    "proxy-authorization: Digest x\r\nCall-ID: 1\r\n\r\n";
    EXPECT_EQ(maskSipSecrets(m), "REGISTER sip:x SIP/2.0\r\nAuthorization: ***\r\nproxy-authorization: ***\r\n"
                                 "Call-ID: 1\r\n\r\n");
}
