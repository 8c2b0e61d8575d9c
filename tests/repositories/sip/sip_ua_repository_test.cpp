/*
 * Drives the SIP repository with a fake server, transport and media, so the whole path from
 * settings to SIP messages runs without a network. The fixture hands the repository a data source,
 * a factory for the user agent and a probe for TURN addresses, and each of these leaves a trace
 * the tests can read. The tests change the data source between calls and expect the next call to
 * follow it. A call needs connect() first; after that the test plays the server by delivering
 * replies and taking the requests one by one.
 */
#include "repositories/sip/sip_ua_repository.h"

#include "platform/sip/fake_sip.h"
#include "services/sip/ice_config.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;

namespace {

// What the engine hears of the agent.
struct HeardCalls : calls::CallListener {
    // One list for transport, registration and calls, so a comparison also checks the order
    // between them.
    std::vector<std::string> seen;
    void transportStateChanged(calls::TransportState s, const calls::Cause&) override
    {
        seen.push_back(std::string("transport ") + calls::toString(s));
    }
    void registrationStateChanged(calls::RegistrationState s, const calls::Cause&) override
    {
        seen.push_back(std::string("registration ") + calls::toString(s));
    }
    void callStateChanged(const std::shared_ptr<calls::CallSession>&, const calls::CallStateEvent& e) override
    {
        seen.push_back(std::string("call ") + calls::toString(e.state));
    }
    // Messages and re-invites are not recorded, which keeps them out of the exact comparisons of
    // seen.
    void newMessage(const calls::CallMessage&) override {}
    void newReinvite(const std::shared_ptr<calls::CallSession>&) override {}
};

// The tests edit u and s directly, or reset them to stand for a missing user or missing settings.
// Nothing has to be told to the repository, as it asks again when it needs them.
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
    // The agent factory notes the socket settings and gives the agent a transport on server_ and
    // media that write to the shared log. The probe stands for reachability: an address containing
    // "dead" is dropped, and the others come back in their order. probed_ keeps the last list
    // asked for, so an empty one after a clear means that no probe ran.
    SipUaRepositoryTest()
        : repo_(data_,
                std::make_unique<SipAgentDataProvider>([this](const WebSocketSettings& ws) {
                    ws_ = ws;
                    return std::make_unique<UserAgent>(std::make_unique<FakeTransport>(server_.s),
                                                       [log = media_](const CallOptions& o) {
                                                           options_.push_back(o);
                                                           return std::make_unique<FakeMedia>(log);
                                                       });
                }),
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
    // Static, so the inner factory can fill it without capturing the fixture. It also lives on
    // from one test to the next, which is why the tests look at back() and not at the size or a
    // fixed index.
    static inline std::vector<CallOptions> options_;
    std::vector<std::string> probed_;
    HeardCalls listener_;
    // Declared last: its callbacks use the members above, which are therefore built before it and
    // destroyed after it.
    SIPUARepository repo_;
};

} // namespace

TEST_F(SipUaRepositoryTest, BuildsTheAgentSettings)
{
    // Given without a scheme; the repository adds "stun:" and puts it ahead of the other ICE
    // servers, as ice[0] shows.
    data_.s->userStunServer = "stun.mine.example:3478";
    data_.s->debugRegistrationServer = "debug.example.net";
    auto b = repo_.buildSetting();
    EXPECT_EQ(b.webSocketUrl, "wss://pbx.example.net:5071") << "the debug server needs a debug level";
    EXPECT_EQ(b.viaTransport, "WS");
    EXPECT_EQ(b.uri, "sip:7001@pbx.example.net:5071");
    EXPECT_EQ(b.authorizationUser, "7001");
    EXPECT_EQ(b.password, "sippw");
    EXPECT_EQ(b.userAgent, "JsSIP 7001");
    EXPECT_EQ(b.registerExpires, 600);
    EXPECT_EQ(b.registerContactParams,
              (std::vector<std::pair<std::string, std::string>>{{"transport", "ws"}, {"port", "5071"}}));
    EXPECT_EQ(b.recoveryMinSeconds, 5);
    EXPECT_EQ(b.recoveryMaxSeconds, 5);
    const auto& ice = b.callMediaOptions["pcConfig"]["iceServers"];
    EXPECT_EQ(ice[0]["url"], "stun:stun.mine.example:3478");
    EXPECT_EQ(ice.size(), 7u);
    EXPECT_EQ(b.callMediaOptions["pcConfig"]["iceTransportPolicy"], "all");

    // With a debug level set, the debug server takes the place of the user's host. Without
    // settings the host is the user's again, and without a user there is nothing to build from, so
    // buildSetting throws.
    data_.debugNone = false;
    EXPECT_EQ(repo_.buildSetting().webSocketUrl, "wss://debug.example.net:5071");
    data_.s.reset();
    EXPECT_EQ(repo_.buildSetting().webSocketUrl, "wss://pbx.example.net:5071");
    data_.u.reset();
    EXPECT_THROW(repo_.buildSetting(), std::runtime_error);
}

TEST_F(SipUaRepositoryTest, ConnectCallsAndDispose)
{
    // Before connect there is no agent: the state queries answer false, while the calls and
    // getCallOptions throw.
    EXPECT_FALSE(repo_.isConnected());
    EXPECT_FALSE(repo_.isRegistered());
    EXPECT_THROW(repo_.callTo("100", std::nullopt, true, true, true), std::runtime_error);
    EXPECT_THROW(repo_.getCallOptions(true, true, true), std::runtime_error);
    EXPECT_THROW(repo_.callToSpy("s1"), std::runtime_error);

    repo_.connect(listener_);
    EXPECT_TRUE(repo_.isInitialized());
    UserAgent* first = repo_.agents().agent();
    repo_.connect(listener_);
    EXPECT_EQ(repo_.agents().agent(), first) << "a second connect keeps the agent";
    server_.connect();
    EXPECT_TRUE(repo_.isConnected());
    Message reg = server_.nextRequest("REGISTER");
    EXPECT_TRUE(ownHost(reg).ends_with(".invalid"));
    EXPECT_EQ(reg.headerOr("Contact"), "<sip:7001@" + ownHost(reg) + ";transport=ws>;expires=600");
    // The 200 reply completes the registration; until it is delivered, the agent is connected but
    // not registered.
    server_.deliver(Server::reply(reg, 200, "OK", "r"));
    EXPECT_TRUE(repo_.isRegistered());
    EXPECT_EQ(listener_.seen, (std::vector<std::string>{"transport CONNECTED", "registration REGISTERED"}))
        << "the agent's reports reach the listener of connect";

    // A call with a TURN configuration: its pcConfig entries replace the
    // agent's, the agent's other entries stay.
    nlohmann::ordered_json turn = {{"pcConfig", {{"iceServers", {{{"urls", "turn:t:3478"}}}}, {"iceTransportPolicy", "relay"}}}};
    // Set after connect, and still found as sourceId in the next call: the microphone is read for
    // each call, not fixed with the agent.
    data_.s->audioInputId = "mic-9";
    repo_.callTo("2002", turn, true, false, true);
    Message inv = server_.nextRequest("INVITE");
    EXPECT_EQ(inv.uri, "sip:2002@pbx.example.net:5071");
    // A reference into options_, good until the next call adds an entry and may move the others.
    // The spy call below therefore goes through back() again.
    const auto& o = options_.back().mediaOptions;
    EXPECT_EQ(o["pcConfig"]["iceTransportPolicy"], "relay");
    EXPECT_EQ(o["pcConfig"]["iceServers"].size(), 1u);
    EXPECT_EQ(o["pcConfig"]["sdpSemantics"], "unified-plan");
    EXPECT_EQ(o["mediaConstraints"]["audio"]["optional"][0]["sourceId"], "mic-9");
    EXPECT_EQ(o["mediaConstraints"]["video"], false);

    // A spy call always dials the user "spychannel"; the id to listen to travels in the
    // X-spy-unique header. The policy is "all" again, so the relay configuration of the call
    // before was not kept by the agent.
    repo_.callToSpy("spy-42");
    Message spy = server_.nextRequest("INVITE");
    EXPECT_EQ(spy.uri, "sip:spychannel@pbx.example.net:5071");
    EXPECT_EQ(spy.headerOr("X-spy-unique"), "spy-42");
    EXPECT_EQ(options_.back().mediaOptions["pcConfig"]["iceTransportPolicy"], "all");

    // Options for answering are built without placing a call: the false flags reach the audio
    // constraints, and the agent's ICE servers are included.
    auto answer = repo_.getCallOptions(false, false, false);
    EXPECT_EQ(answer["mediaConstraints"]["audio"]["autoGainControl"], false);
    EXPECT_TRUE(answer["pcConfig"].contains("iceServers"));

    // A copy, so that anything reported during dispose would show as a difference.
    const auto heardBefore = listener_.seen;
    repo_.dispose();
    EXPECT_EQ(listener_.seen, heardBefore) << "the listener hears nothing of the agent's way out";
    Message unreg = server_.nextRequest("REGISTER");
    // A REGISTER with Expires 0 takes the registration back. It is sent even though the listener
    // has already been cut off.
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
    // Turned on, but the user still has no ttl, password or servers, so there is nothing to build
    // credentials from.
    data_.s->useTurn = true;
    EXPECT_EQ(tvy::test::await(repo_.getTurnConfig()), std::nullopt);
    data_.u->turnTtl = 1700000000;
    data_.u->turnPassword = "tp";
    data_.u->turnServers = std::vector<std::string>{"turn:dead.example:3478"};
    EXPECT_EQ(tvy::test::await(repo_.getTurnConfig()), std::nullopt);
    // This time the probe was reached, so the missing result comes from the dead address and not
    // from incomplete data.
    EXPECT_EQ(probed_, std::vector<std::string>{"turn:dead.example:3478"});

    data_.u->turnServers = std::vector<std::string>{"turn:a.example:3478", "turn:dead.example:3478",
                                                    "turn:b.example:443?transport=tcp"};
    data_.s->turnMode = TurnMode::relay;
    auto cfg = tvy::test::await(repo_.getTurnConfig());
    ASSERT_TRUE(cfg);
    const auto& servers = (*cfg)["pcConfig"]["iceServers"];
    // Of the three addresses the dead one is dropped, leaving two TURN entries after two others, 4
    // in all. The first TURN entry is therefore at index 2.
    ASSERT_EQ(servers.size(), 4u);
    EXPECT_EQ(servers[2]["urls"], "turn:a.example:3478");
    EXPECT_EQ(servers[2]["username"], "1700000000:agent@example.net");
    EXPECT_EQ((*cfg)["pcConfig"]["iceTransportPolicy"], "relay");

    repo_.prefetchTurnConfig();
    // Cleared after the prefetch, whose own probe must have run by now; a list that fills up again
    // means that a new fetch took place.
    probed_.clear();
    auto used = tvy::test::await(repo_.consumePrefetchedOrFetchTurnConfig());
    EXPECT_TRUE(probed_.empty()) << "the prefetched result is used";
    EXPECT_EQ(used, cfg);
    tvy::test::await(repo_.consumePrefetchedOrFetchTurnConfig());
    EXPECT_FALSE(probed_.empty()) << "taken once; the next one fetches";

    // With no call given, the switch answers false instead of failing.
    EXPECT_FALSE(tvy::test::await(repo_.switchTurnServer(nullptr, {}, {})));
    // The host of an IPv6 address contains colons itself, so scheme and port have to be cut off
    // around the brackets, which stay part of the result.
    EXPECT_EQ(SIPUARepository::hostOf("turns:[::1]:5349"), "[::1]");
}
