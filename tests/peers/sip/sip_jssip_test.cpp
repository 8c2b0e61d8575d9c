// Our user agent against JsSIP running in Chromium, both registered at the
// test Kamailio: SDP offers and answers exchanged in both directions, CANCEL,
// BYE from either side, hold from either side, MESSAGE both ways and INFO;
// through Kamailio as it ships, calls each way and a WebSocket flow that
// dies during calls.

#include "platform/sip/fake_sip.h"
#include "support/event_loop.h"
#include "support/jssip_peer.h"
#include "support/tcp_relay.h"

#include "platform/sip/sdp.h"
#include "platform/sip/user_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;
using namespace std::chrono_literals;

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// SDP that a browser accepts (ICE and DTLS attributes; no real media behind).
class BrowserLikeMedia final : public MediaHandler {
public:
    explicit BrowserLikeMedia(std::shared_ptr<FakeMedia::Log> log) : log_(std::move(log)) {}
    static std::string sdp(const char* setup)
    {
        return std::string("v=0\r\no=- 4611731400430051336 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n"
                           "a=group:BUNDLE 0\r\na=msid-semantic: WMS\r\n"
                           "m=audio 9 UDP/TLS/RTP/SAVPF 111 126\r\nc=IN IP4 0.0.0.0\r\na=rtcp:9 IN IP4 0.0.0.0\r\n"
                           "a=candidate:1 1 udp 2113937151 127.0.0.1 40000 typ host\r\n"
                           "a=ice-ufrag:tlvy\r\na=ice-pwd:telvoytelvoytelvoytelvoy\r\n"
                           "a=fingerprint:sha-256 2E:9A:B7:61:8E:3F:10:33:17:8B:3C:8E:5B:9D:35:4F:AD:3B:1A:7C:18:6C:22:74:BE:5E:20:95:15:DE:84:0A\r\n"
                           "a=setup:") + setup +
               "\r\na=mid:0\r\na=sendrecv\r\na=rtcp-mux\r\na=rtpmap:111 opus/48000/2\r\na=rtpmap:126 telephone-event/8000\r\n";
    }
    // The DTLS role, once the first offer and answer settled it, stays the
    // same in every later answer, as a browser's does.
    Task<std::string> createOffer() override { co_return sdp("actpass"); }
    Task<std::string> createAnswer() override
    {
        if (role_.empty())
            role_ = "active";
        co_return sdp(role_.c_str());
    }
    Task<void> setRemoteDescription(SdpType type, std::string s) override
    {
        if (type == SdpType::Answer && role_.empty())
            role_ = s.find("a=setup:active") != std::string::npos ? "passive" : "active";
        log_->remote.push_back(s);
        co_return;
    }
    void setHold(bool h) override { log_->held = h; }
    void setMuted(bool m) override { log_->muted = m; }
    bool sendDtmf(const std::string&) override { return false; }
    void close() override { log_->closed = true; }

private:
    std::shared_ptr<FakeMedia::Log> log_;
    std::string role_;
};

struct Ours {
    std::shared_ptr<FakeMedia::Log> media = std::make_shared<FakeMedia::Log>();
    RecordingListener listener;
    std::unique_ptr<UserAgent> ua;
    // Over wss to the tuned proxy's TLS port, or over ws (5071), which the
    // stock configuration has alone, there through `relay` when given (a dead
    // flow is then noticed within two seconds and replaced a second later).
    explicit Ours(const std::string& user, bool secure = true, tvy::test::TcpRelay* relay = nullptr)
    {
        WebSocketSettings ws;
        ws.url = relay ? relay->wsUrl() : secure ? "wss://127.0.0.1:5072" : "ws://127.0.0.1:5071";
        ws.viaTransport = secure ? "WSS" : "WS";
        if (relay) {
            ws.pingIntervalMs = 1000;
            ws.pingTimeoutMs = 1000;
        }
        ws.caCertificatesFile = env("KAMAILIO_DIR") + "/ca.pem";
        ua = std::make_unique<UserAgent>(makeWebSocketTransport(ws), [log = media](const CallOptions&) {
            return std::make_unique<BrowserLikeMedia>(log);
        });
        ua->addListener(&listener);
        UaSettings s;
        s.uri = "sip:" + user + "@127.0.0.1:5071";
        s.authorizationUser = user;
        s.password = "secret" + user;
        s.userAgent = "Telvoy test";
        // As the program registers.
        s.registerContactParams = {{"transport", "ws"}, {"port", "5071"}};
        if (relay) {
            s.recoveryMinSeconds = 1;
            s.recoveryMaxSeconds = 1;
        }
        if (!env("SIP_TRACE").empty())
            s.traffic = [user](const char* d, const std::string& t) {
                fprintf(stderr, "[%s %s]\n%s\n", user.c_str(), d, t.c_str());
            };
        ua->start(s);
    }
    ~Ours() { ua->stop(); tvy::test::spinUntil([&] { return !ua->isConnected(); }, 1s); }
    bool has(CallState st, Originator o, std::chrono::milliseconds t = 8s)
    {
        return tvy::test::spinUntil([&] {
            for (auto& e : listener.calls)
                if (e.state == st && e.originator == o)
                    return true;
            return false;
        }, t);
    }
    std::shared_ptr<Session> incoming()
    {
        std::shared_ptr<Session> s;
        tvy::test::spinUntil([&] {
            for (auto& x : listener.sessions)
                if (x->direction() == Direction::Incoming && !x->isEnded() && !x->isEstablished())
                    s = x;
            return s != nullptr;
        }, 8s);
        return s;
    }
    void reset() { listener.calls.clear(); listener.sessions.clear(); }
};

// The JsSIP page of 1002, registered; none when the peer is missing (the
// test is then skipped, or fails under CI). Its Chromium starts while the
// other suites start theirs: it gets as long to register as theirs do.
void openPage(std::unique_ptr<tvy::test::JsSipPeer>& page)
{
    if (auto missing = tvy::test::JsSipPeer::missing(); !missing.empty()) {
        if (!env("CI").empty())
            FAIL() << missing;
        GTEST_SKIP() << missing;
    }
    page = std::make_unique<tvy::test::JsSipPeer>("1002");
    ASSERT_TRUE(page->waitFor("registered", {}, 30s)) << "JsSIP did not register";
}

} // namespace

TEST(SipJsSip, CallsHoldMessagesAndInfoBothWays)
{
    std::unique_ptr<tvy::test::JsSipPeer> page;
    openPage(page);
    if (!page || HasFatalFailure())
        return;
    auto& js = *page;
    Ours ours("1001");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return ours.ua->isRegistered(); }, 5s));

    // We call JsSIP; it answers; the call is confirmed on both sides.
    auto call = ours.ua->call("1002", {{"X-Uniqueid: 321.7"}});
    ASSERT_TRUE(call);
    auto ns = js.waitFor("newSession");
    ASSERT_TRUE(ns);
    EXPECT_EQ((*ns)["xUniqueid"], "321.7");
    js.send("answer");
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Local));
    EXPECT_NE(ours.media->remote.back().find("a=setup:"), std::string::npos) << "JsSIP's SDP answer reached us";

    bool answered = false;
    ASSERT_TRUE(call->hold([&] { answered = true; }));
    ASSERT_TRUE(js.waitFor("hold", [](auto& e) { return e.value("originator", "") == "remote"; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    ASSERT_TRUE(call->unhold());
    ASSERT_TRUE(js.waitFor("unhold", [](auto& e) { return e.value("originator", "") == "remote"; }));

    ASSERT_TRUE(call->sendInfo("text/plain", "from-telvoy"));
    auto info = js.waitFor("info");
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["body"], "from-telvoy");

    ours.ua->sendMessage("1002", "hello js");
    auto msg = js.waitFor("message");
    ASSERT_TRUE(msg);
    EXPECT_EQ((*msg)["body"], "hello js");
    js.send("message 1001 hello telvoy");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !ours.listener.messages.empty(); }, 5s));
    EXPECT_EQ(ours.listener.messages.back().body, "hello telvoy");

    call->terminate();
    ASSERT_TRUE(js.waitFor("ended", [](auto& e) { return e.value("originator", "") == "remote"; }));

    // JsSIP calls us; we answer; JsSIP holds and hangs up.
    ours.reset();
    js.send("call 1001");
    auto in = ours.incoming();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->remoteIdentity().uri.user, "1002");
    in->answer();
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Remote));
    js.send("hold");
    ASSERT_TRUE(ours.has(CallState::Hold, Originator::Remote));
    EXPECT_EQ(in->isOnHold(), (HoldState{false, true}));
    ASSERT_TRUE(js.sendUntil("unhold", [&] { return ours.has(CallState::Unhold, Originator::Remote, 1s); }));
    js.send("hangup");
    ASSERT_TRUE(ours.has(CallState::Ended, Originator::Remote));

    // JsSIP cancels before we answer.
    ours.reset();
    js.send("call 1001");
    ASSERT_TRUE(ours.incoming());
    ASSERT_TRUE(js.waitFor("progress"));
    js.send("cancel");
    ASSERT_TRUE(ours.has(CallState::Failed, Originator::Remote));
    EXPECT_EQ(ours.listener.calls.back().cause.statusCode, 487);
}

// Through Kamailio with the configuration it ships (a plain registrar and
// proxy, nothing in it for us), a call each way: the far side's ACK, its
// hold and unhold re-INVITEs and its BYE reach us at our Contact, and ours
// reach it. A Contact naming the proxy's own domain would have the proxy
// take each of those for a strict router's request and lose it.
TEST(SipStockKamailio, CallsEachWayWithTheFarSidesHoldAndBye)
{
    std::unique_ptr<tvy::test::JsSipPeer> page;
    openPage(page);
    if (!page || HasFatalFailure())
        return;
    auto& js = *page;
    Ours ours("1001", /*secure=*/false);
    ASSERT_TRUE(tvy::test::spinUntil([&] { return ours.ua->isRegistered(); }, 5s));

    // The far side holds, takes the call off hold, and hangs up.
    auto farSideHoldsAndHangsUp = [&](const std::shared_ptr<Session>& call) {
        js.send("hold");
        ASSERT_TRUE(ours.has(CallState::Hold, Originator::Remote)) << "the far side's hold never reached us";
        EXPECT_EQ(call->isOnHold(), (HoldState{false, true}));
        ASSERT_TRUE(js.sendUntil("unhold", [&] { return ours.has(CallState::Unhold, Originator::Remote, 1s); }))
            << "the far side's unhold never reached us";
        js.send("hangup");
        ASSERT_TRUE(ours.has(CallState::Ended, Originator::Remote)) << "the far side's BYE never reached us";
    };

    // We call; the far side answers; our own hold reaches it too.
    auto out = ours.ua->call("1002");
    ASSERT_TRUE(out);
    ASSERT_TRUE(js.waitFor("newSession"));
    js.send("answer");
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Local));
    bool answered = false;
    ASSERT_TRUE(out->hold([&] { answered = true; }));
    ASSERT_TRUE(js.waitFor("hold", [](auto& e) { return e.value("originator", "") == "remote"; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    answered = false;
    ASSERT_TRUE(out->unhold([&] { answered = true; }));
    ASSERT_TRUE(js.waitFor("unhold", [](auto& e) { return e.value("originator", "") == "remote"; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    farSideHoldsAndHangsUp(out);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(out->isEnded());

    // The far side calls; we answer: its ACK confirms the call here.
    ours.reset();
    js.send("call 1001");
    auto in = ours.incoming();
    ASSERT_TRUE(in);
    // The proxy's lookup sends the call to the Contact we registered, as
    // RFC 7118 writes it: a host of our own that no one connects to, the
    // transport, and nothing else (no "port" parameter).
    EXPECT_TRUE(std::regex_match(in->initialRequest().uri, std::regex("sip:1001@[a-z0-9]+\\.invalid;transport=ws")))
        << in->initialRequest().uri;
    in->answer();
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Remote)) << "the far side's ACK never reached us";
    farSideHoldsAndHangsUp(in);
    // Nothing ended it on its own meanwhile (a lost ACK ends a call after 32 s).
    EXPECT_EQ(ours.listener.count(CallState::Failed), 0);
}

// Through Kamailio as it ships, our WebSocket dies without a word during a
// call, and the network stays down for a while. A call we hang up meanwhile
// ends at the far side once the network is back: our BYE goes out on the new
// connection. A call that lives through the loss is refreshed on the new
// connection, and the far side's BYE then finds us there.
TEST(SipStockKamailio, CallsLiveThroughALostFlowOrEndAtTheFarSideOnceItIsBack)
{
    std::unique_ptr<tvy::test::JsSipPeer> page;
    openPage(page);
    if (!page || HasFatalFailure())
        return;
    auto& js = *page;
    tvy::test::TcpRelay relay(5071);
    Ours ours("1001", /*secure=*/false, &relay);
    ASSERT_TRUE(tvy::test::spinUntil([&] { return ours.ua->isRegistered(); }, 5s));
    auto losses = [&] {
        return std::count_if(ours.listener.transport.begin(), ours.listener.transport.end(),
                             [](const auto& t) { return t.first == TransportState::Disconnected; });
    };
    auto loseTheFlow = [&] {
        const auto before = losses();
        relay.freeze();
        relay.refuse();
        ASSERT_TRUE(tvy::test::spinUntil([&] { return losses() > before; }, 10s)) << "the dead flow went unnoticed";
        EXPECT_FALSE(ours.ua->isRegistered());
    };
    auto bringItBack = [&] {
        relay.cut();
        ASSERT_TRUE(relay.accept());
        ASSERT_TRUE(tvy::test::spinUntil([&] { return ours.ua->isRegistered(); }, 10s)) << "no registration again";
    };

    // We call, and hang up while the flow is down.
    auto out = ours.ua->call("1002");
    ASSERT_TRUE(out);
    ASSERT_TRUE(js.waitFor("newSession"));
    js.send("answer");
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Local));
    ASSERT_NO_FATAL_FAILURE(loseTheFlow());
    out->terminate();
    EXPECT_TRUE(out->isEnded());
    js.skipPast();
    js.send("sessions");
    auto live = js.waitFor("sessions");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->value("live", 0), 1) << "the far side heard of the end while we had no flow";
    ASSERT_NO_FATAL_FAILURE(bringItBack());
    ASSERT_TRUE(js.waitFor("ended", [](auto& e) { return e.value("originator", "") == "remote"; }))
        << "our BYE never reached the far side";

    // The far side calls; the call lives through a loss; its BYE reaches us.
    ours.reset();
    js.send("call 1001");
    auto in = ours.incoming();
    ASSERT_TRUE(in);
    in->answer();
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(ours.has(CallState::Confirmed, Originator::Remote));
    ASSERT_NO_FATAL_FAILURE(loseTheFlow());
    ASSERT_NO_FATAL_FAILURE(bringItBack());
    ASSERT_TRUE(js.waitFor("reinvited")) << "our target refresh was not taken";
    EXPECT_TRUE(in->isEstablished());
    js.send("hangup");
    ASSERT_TRUE(ours.has(CallState::Ended, Originator::Remote)) << "the far side's BYE never reached us";
}
