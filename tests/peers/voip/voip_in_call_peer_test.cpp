// In-call features of the call engine with real peers: hold and unhold with
// the media stopping and coming back, a call whose media never connects held,
// unheld and ended, blind and attended transfers through JsSIP pages, a
// refused transfer, key tones decoded by a second engine and a listen-in
// call reaching the listening channel.

#include "voip_peers.h"

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "support/captured_log.h"
#include "support/main_loop_watch.h"
#include "support/media_refused.h"

#include <gtest/gtest.h>

#include <map>

namespace tvy::test::peers {
namespace {

class VoIPInCallPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingPeers();
        if (!missing.empty())
            FAIL() << missing;
        // The transfer's Referred-By names the platform's SIP domain.
        appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
        webrtc::Engine::instance().start();
    }
    static void TearDownTestSuite() { suitePages().clear(); }

    // The page of `user`, accepting REFERs again.
    static JsSipPeer& page(const std::string& user, int toneHz)
    {
        return suitePage(user, toneHz, "rejectRefers off");
    }

    static std::optional<ExtendedCall> callWith(const EnginePeer& e, const std::string& number)
    {
        for (const auto& [id, c] : e.state().calls)
            if (c.number == number)
                return c;
        return std::nullopt;
    }
    static bool talkingWith(const EnginePeer& e, const std::string& number)
    {
        auto c = callWith(e, number);
        return c && c->extendedStatus == ExtendedCallStatuses::progress && c->call && c->call->isEstablished();
    }
    static bool idle(const EnginePeer& e) { return e.state().calls.empty() && !e.bloc->isTickerRunning(); }

    // The engine dials `js`, which answers; both then hear each other.
    static void talkTo(EnginePeer& e, JsSipPeer& js, const std::string& number)
    {
        e.bloc->add(CallTheNumberVoipEvent{{}, number, "", ExtendedCallTypes::outgoing, std::nullopt});
        ASSERT_TRUE(js.waitFor("newSession"));
        js.send("answer");
        ASSERT_TRUE(js.waitFor("confirmed"));
        ASSERT_TRUE(spinUntil([&] { return talkingWith(e, number); }));
    }
};

TEST_F(VoIPInCallPeersTest, HoldStopsTheMediaBothWaysAndUnholdBringsItBack)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    talkTo(a, js, "1002");
    ASSERT_TRUE(a.hears(880));
    ASSERT_TRUE(js.hears(440));
    const std::string id = callWith(a, "1002")->id;

    a.bloc->add(HoldCallControlVoipEvent{{{}, id}});
    ASSERT_TRUE(js.waitFor("hold", [](auto& e) { return e.value("originator", "") == "remote"; }));
    EXPECT_TRUE(js.silent()) << "the held side still hears the engine";
    EXPECT_TRUE(a.hearsSilence()) << "the engine still hears the held side";

    a.bloc->add(UnholdCallControlVoipEvent{{{}, id}});
    ASSERT_TRUE(js.waitFor("unhold", [](auto& e) { return e.value("originator", "") == "remote"; }));
    EXPECT_TRUE(js.hears(440)) << "the engine's audio did not come back";
    EXPECT_TRUE(a.hears(880)) << "the far side's audio did not come back";

    a.bloc->add(EndCallControlVoIPEvent{{{}, id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
}

// Nothing but SIP gets through (no TURN either): ICE never connects, over
// UDP or TCP, so neither does the media, and webrtcbin holds what the engine sends until a DTLS
// handshake that never comes. The agent answers, holds, takes the call off
// hold (the capture check then finds the sent packets standing still and
// restarts the capture, each time) and hangs up, and the engine's main loop
// answers all along. The caller is a second engine: a browser would give
// the call up itself once its ICE failed.
TEST_F(VoIPInCallPeersTest, CallWhoseMediaNeverConnectsIsHeldUnheldAndEnded)
{
    ASSERT_TRUE(SignallingOnly::available()) << "nft (nftables) missing";
    InCallAudioMonitor stalled;
    stalled.packets.assign(2 * CaptureWatchdog::kAttempts, std::int64_t{5});
    EnginePeer a("1001", 440, false, &stalled);
    EnginePeer b("1003", 660);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());
    SignallingOnly blocked({5071, 5072}); // Kamailio's WebSocket ports
    ASSERT_TRUE(blocked.active());
    CapturedLog log;
    MainLoopWatch watch;
    auto held = [](const EnginePeer& e) {
        auto c = e.onlyCall();
        const auto h = c && c->call ? c->call->isOnHold() : calls::HoldState{};
        return h.local || h.remote;
    };

    watch.step("the answer");
    b.bloc->add(CallTheNumberVoipEvent{{}, "1001", "", ExtendedCallTypes::outgoing, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); }));
    const std::string id = a.onlyCall()->id;
    a.bloc->add(AcceptCallControlVoIPEvent{{{}, id}, true});
    ASSERT_TRUE(spinUntil([&] { return talkingWith(a, "1003") && talkingWith(b, "1001"); }));
    // A moment for the engine's audio to reach its transport.
    spinUntil([] { return false; }, 500ms);

    watch.step("the hold");
    a.bloc->add(HoldCallControlVoipEvent{{{}, id}});
    ASSERT_TRUE(spinUntil([&] { return held(a) && held(b); })) << "the hold did not settle";

    watch.step("the unhold and its capture restarts");
    a.bloc->add(UnholdCallControlVoipEvent{{{}, id}});
    ASSERT_TRUE(spinUntil([&] { return !held(a) && !held(b); })) << "the unhold did not settle";
    ASSERT_TRUE(spinUntil([&] { return log.count("restarting capture, attempt") == CaptureWatchdog::kAttempts; }))
        << "the capture was restarted " << log.count("restarting capture, attempt") << " times";

    watch.step("the end");
    a.bloc->add(EndCallControlVoIPEvent{{{}, id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a) && idle(b); }));
    EXPECT_FALSE(watch.stalled()) << watch.stalledStep();
}

TEST_F(VoIPInCallPeersTest, BlindTransferMovesThePeerToAThirdParty)
{
    JsSipPeer& p = page("1002", 880);
    JsSipPeer& q = page("1004", 660);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    talkTo(a, p, "1002");

    a.bloc->add(BlindTransferVoipEvent{{}, "1004", false});
    auto refer = p.waitFor("refer");
    ASSERT_TRUE(refer) << "no REFER reached the peer";
    EXPECT_NE((*refer)["referTo"].get<std::string>().find("1004"), std::string::npos);
    auto incoming = q.waitFor("newSession", [](auto& e) { return e.value("originator", "") == "remote"; });
    ASSERT_TRUE(incoming) << "the peer did not call the third party";
    EXPECT_EQ((*incoming)["from"], "1002");
    q.send("answer");
    ASSERT_TRUE(q.waitFor("confirmed"));
    EXPECT_TRUE(q.hears(880)) << "the moved peer does not reach the third party";
    // Ours ends once the far side took the call over.
    ASSERT_TRUE(spinUntil([&] { return idle(a); }, 15s));
    q.send("hangup");
}

TEST_F(VoIPInCallPeersTest, RefusedTransferKeepsTheCall)
{
    JsSipPeer& p = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    talkTo(a, p, "1002");
    p.send("rejectRefers on");

    a.bloc->add(BlindTransferVoipEvent{{}, "1004", false});
    ASSERT_TRUE(p.waitFor("refer"));
    spinUntil([] { return false; }, 2s);
    EXPECT_TRUE(talkingWith(a, "1002")) << "a refused transfer dropped the call";
    EXPECT_TRUE(a.hears(880));
    EXPECT_TRUE(p.hears(440));

    a.bloc->add(EndCallControlVoIPEvent{{{}, callWith(a, "1002")->id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
}

TEST_F(VoIPInCallPeersTest, AttendedTransferJoinsTheTwoPeersAndEndsOurs)
{
    JsSipPeer& p = page("1002", 880);
    JsSipPeer& q = page("1004", 660);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    talkTo(a, p, "1002");
    // The second call puts the first on hold.
    talkTo(a, q, "1004");
    ASSERT_EQ(a.state().calls.size(), 2u);
    ASSERT_TRUE(p.waitFor("hold", [](auto& e) { return e.value("originator", "") == "remote"; }));

    a.bloc->add(AttendedTransferTheNumberVoipEvent{{}, callWith(a, "1002")->id});
    ASSERT_TRUE(q.waitFor("replaces")) << "no INVITE with Replaces reached the third party";
    auto refer = p.waitFor("refer");
    ASSERT_TRUE(refer);
    EXPECT_NE((*refer)["referTo"].get<std::string>().find("Replaces"), std::string::npos);
    EXPECT_FALSE((*refer)["referredBy"].is_null());
    ASSERT_TRUE(p.waitFor("confirmed")) << "the two peers are not joined";
    ASSERT_TRUE(spinUntil([&] { return idle(a); }, 15s)) << "our calls were not ended";
    EXPECT_TRUE(q.hears(880)) << "the joined peers do not hear each other";
    EXPECT_TRUE(p.hears(660));
    p.send("hangup");
}

TEST_F(VoIPInCallPeersTest, KeyTonesReachTheFarEngine)
{
    EnginePeer a("1001", 440);
    EnginePeer b("1003", 660);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());
    a.bloc->add(CallTheNumberVoipEvent{{}, "1003", "", ExtendedCallTypes::outgoing, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return b.onlyCall().has_value(); }));
    b.bloc->add(AcceptCallControlVoIPEvent{{{}, b.onlyCall()->id}, true});
    ASSERT_TRUE(spinUntil([&] { return talkingWith(a, "1003") && b.onlyCall() && b.onlyCall()->call->isEstablished(); }));
    ASSERT_TRUE(a.hears(660));

    a.bloc->add(SendDTMFVoipEvent{{}, "19#"});
    EXPECT_TRUE(spinUntil([&] { return b.dtmf == "19#"; }, 5s)) << "decoded: " << b.dtmf;

    a.bloc->add(EndCallControlVoIPEvent{{{}, a.onlyCall()->id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a) && idle(b); }));
}

TEST_F(VoIPInCallPeersTest, ListenInCallReachesTheListeningChannel)
{
    JsSipPeer& spy = page("spychannel", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());

    a.bloc->add(_SpyCallTheNumberVoipEvent{{}, "79005550101", "1718.42", ExtendedCallTypes::deepLinkSpy, "client-5"});
    auto in = spy.waitFor("newSession", [](auto& e) { return e.value("originator", "") == "remote"; });
    ASSERT_TRUE(in) << "no INVITE reached spychannel";
    EXPECT_EQ((*in)["touser"], "spychannel");
    EXPECT_EQ((*in)["xSpyUnique"], "1718.42");
    spy.send("answer");
    ASSERT_TRUE(spinUntil([&] {
        auto c = a.state().getSpyCall();
        return c && c->call && c->call->isEstablished();
    }));
    EXPECT_TRUE(a.hears(880));
    spy.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
}

} // namespace
} // namespace tvy::test::peers
