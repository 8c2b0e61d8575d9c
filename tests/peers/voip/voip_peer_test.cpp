// The call engine with real peers and no views: an incoming call from a
// JsSIP page rings, is answered over TURN and talks; two engines call each
// other; an outgoing call hears ringback through a 183 and busy; a number
// dialled while the transport is down goes out once when it is back; a
// WebSocket flow that dies without a word during a call: the call given up
// while it is down ends at the far side once it is back, and a call that
// lived through it ends with the far side's BYE.

#include "voip_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tvy::test::peers {
namespace {

class VoIPPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingPeers();
        if (!missing.empty())
            FAIL() << missing;
        webrtc::Engine::instance().start();
        ASSERT_TRUE(sink.ok()) << "no monitor of the null sink";
    }
    static void TearDownTestSuite() { suitePages().clear(); }

    // The page of `user`; it hangs up what a test left.
    static JsSipPeer& page(const std::string& user, int toneHz) { return suitePage(user, toneHz, "hangup"); }

    static bool usesTurn(const EnginePeer& e)
    {
        if (e.configs.empty())
            return false;
        const auto& c = e.configs.back();
        return c.iceTransportPolicy == webrtc::IceTransportPolicy::Relay &&
               std::any_of(c.iceServers.begin(), c.iceServers.end(), [&](const webrtc::IceServer& s) {
                   return s.url == "turn:127.0.0.1:3478?transport=udp" &&
                          s.username == "2000000000:agent" + e.sip() && !s.credential.empty();
               });
    }
    static bool talking(const EnginePeer& e)
    {
        auto c = e.onlyCall();
        return c && c->extendedStatus == ExtendedCallStatuses::progress && c->call && c->call->isEstablished();
    }
    static bool idle(const EnginePeer& e)
    {
        return e.state().calls.empty() && e.state().callingCalls.empty() && !e.bloc->isTickerRunning();
    }
    // The engine's WebSocket dies without a word and the network stays down;
    // true once the engine noticed.
    static bool loseTheLink(EnginePeer& e)
    {
        e.relay()->freeze();
        e.relay()->refuse();
        return spinUntil([&] { return e.state().kamailioTransportStatus == KamailioTransportStatus::disconnected; });
    }
    // The network is back: the dead connection ends and new ones pass.
    static bool bringBackTheLink(EnginePeer& e)
    {
        e.relay()->cut();
        return e.relay()->accept();
    }

    SinkMonitor sink;
};

TEST_F(VoIPPeersTest, IncomingCallRingsIsAnsweredOverTurnTalksAndEndsFromTheCaller)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(sink.quiet());

    js.send("call 1001");
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); }));
    const ExtendedCall ringing = *a.onlyCall();
    EXPECT_EQ(ringing.extendedType, ExtendedCallTypes::incoming);
    EXPECT_EQ(ringing.number, "1002");
    ASSERT_TRUE(js.waitFor("progress")) << "no 180 reached the caller";
    ASSERT_TRUE(spinUntil([&] { return a.notifier.shown.size() == 1; })) << "no notification requested";
    EXPECT_TRUE(sink.playing()) << "the ringtone does not play";

    // Accepted from the notification, with the agent's TURN relay only.
    a.notifier.shown[0].onAccept();
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(spinUntil([&] { return talking(a); }));
    EXPECT_TRUE(usesTurn(a));
    EXPECT_TRUE(a.bloc->isTickerRunning());
    EXPECT_TRUE(a.hears(880)) << "the caller's audio does not reach the engine";
    EXPECT_TRUE(js.hears(440)) << "the engine's audio does not reach the caller";
    EXPECT_TRUE(sink.quiet()) << "the ringtone goes on during the call";
    EXPECT_NE(std::find(a.notifier.cleared.begin(), a.notifier.cleared.end(), a.notifier.shown[0].id),
              a.notifier.cleared.end());

    // The caller hangs up: table, ticker and sounds are cleaned up.
    js.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
    EXPECT_TRUE(sink.quiet()) << "a sound goes on after the call";
}

TEST_F(VoIPPeersTest, TwoEnginesTalkAndTheAnsweringOneEndsTheCall)
{
    EnginePeer a("1001", 440);
    EnginePeer b("1003", 660);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());

    b.bloc->add(CallTheNumberVoipEvent{{}, "1001", "", ExtendedCallTypes::outgoing, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value() && b.onlyCall().has_value(); }));
    EXPECT_EQ(b.onlyCall()->extendedType, ExtendedCallTypes::outgoing);
    EXPECT_EQ(a.onlyCall()->number, "1003");
    a.bloc->add(AcceptCallControlVoIPEvent{{{}, a.onlyCall()->id}, true});
    ASSERT_TRUE(spinUntil([&] { return talking(a) && talking(b); }));
    EXPECT_TRUE(usesTurn(a));
    EXPECT_TRUE(a.hears(660));
    EXPECT_TRUE(b.hears(440));

    a.bloc->add(EndCallControlVoIPEvent{{{}, a.onlyCall()->id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a) && idle(b); }));
    EXPECT_TRUE(sink.quiet());
}

TEST_F(VoIPPeersTest, OutgoingCallRingsBackThroughA183WithoutMediaAndReportsBusyOn486)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());

    a.bloc->add(CallTheNumberVoipEvent{{}, "1002", "", ExtendedCallTypes::outgoing, std::nullopt});
    ASSERT_TRUE(js.waitFor("newSession")); // JsSIP answers 180 by itself
    ASSERT_TRUE(a.onlyCall());
    EXPECT_TRUE(sink.playing()) << "no ringback on 180";
    // A 183 without SDP brings no early media: the caller keeps hearing ringback.
    js.send("progress 183");
    spinUntil([] { return false; }, 500ms);
    EXPECT_TRUE(sink.playing()) << "the ringback stopped on a 183 without early media";

    js.send("reject 486");
    // The busy call leaves the table at once; the call screen keeps it.
    ASSERT_TRUE(spinUntil([&] {
        const auto& c = a.state().activeCall;
        return c && c->extendedStatus == ExtendedCallStatuses::busy && a.state().calls.empty();
    })) << "the call is not reported busy";
    EXPECT_TRUE(sink.playing()) << "no busy tone";
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
}

TEST_F(VoIPPeersTest, NumberDialledWhileTheTransportIsDownGoesOutOnceItConnects)
{
    EnginePeer a("1001", 440, /*relay=*/true);
    EnginePeer b("1003", 660);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());

    a.relay()->refuse();
    a.relay()->cut();
    ASSERT_TRUE(spinUntil(
        [&] { return a.state().kamailioTransportStatus == KamailioTransportStatus::disconnected; }));
    a.bloc->add(CallTheNumberVoipEvent{{}, "1003", "client-9", ExtendedCallTypes::powerDialer, std::nullopt});
    spinUntil([] { return false; }, 500ms);
    ASSERT_TRUE(a.state().awaitedNumber);
    EXPECT_EQ(a.state().awaitedNumber->number, "1003");
    EXPECT_EQ(a.state().awaitedNumber->clientId, "client-9");
    EXPECT_TRUE(b.state().calls.empty());

    ASSERT_TRUE(a.relay()->accept());
    ASSERT_TRUE(spinUntil([&] { return b.onlyCall().has_value(); }, 20s)) << "the waiting number was not dialled";
    ASSERT_TRUE(a.onlyCall());
    EXPECT_EQ(a.onlyCall()->extendedType, ExtendedCallTypes::powerDialer);
    // Once: no second INVITE follows.
    spinUntil([] { return false; }, 2s);
    EXPECT_EQ(b.state().calls.size(), 1u);
    EXPECT_EQ(b.notifier.shown.size(), 1u);
    EXPECT_FALSE(a.state().awaitedNumber);

    b.bloc->add(EndCallControlVoIPEvent{{{}, b.onlyCall()->id}, false});
    ASSERT_TRUE(spinUntil([&] { return idle(a) && idle(b); }));
}

// The engine's WebSocket dies without a word while it talks to a page, and
// the network stays down: the engine notices, gives the call up after its
// grace and tells the agent; the page still has it. Once the network is
// back the engine's BYE reaches the page, and the next call rings.
TEST_F(VoIPPeersTest, CallGivenUpWhileTheLinkIsDownEndsAtTheFarSideOnceItIsBack)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440, /*relay=*/true);
    ASSERT_TRUE(a.registered());
    QObject context;
    std::vector<VoIPError> told;
    a.bloc->onPresentation(&context, [&](const VoIPPresentationEvent& e) { told.push_back(e.error); });
    a.bloc->add(CallTheNumberVoipEvent{{}, "1002", "", ExtendedCallTypes::outgoing, std::nullopt});
    ASSERT_TRUE(js.waitFor("newSession"));
    js.send("answer");
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(spinUntil([&] { return talking(a); }));

    ASSERT_TRUE(loseTheLink(a)) << "the dead flow went unnoticed";
    ASSERT_TRUE(spinUntil([&] { return idle(a); }, ConnectionWatch::kCallsGrace + 5s)) << "the call was not given up";
    EXPECT_EQ(told, std::vector<VoIPError>{VoIPError::callsLostWithLink});
    js.skipPast();
    js.send("sessions");
    auto live = js.waitFor("sessions");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->value("live", 0), 1) << "the page heard of the end while the engine had no link";

    ASSERT_TRUE(bringBackTheLink(a));
    ASSERT_TRUE(js.waitFor("ended", [](auto& e) { return e.value("originator", "") == "remote"; }, 20s))
        << "the engine's BYE never reached the page";
    // Nothing of the call is left: the next one rings.
    ASSERT_TRUE(a.registered(20s));
    js.send("call 1001");
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); })) << "the next call did not reach the engine";
    ASSERT_TRUE(js.waitFor("progress")) << "the next call was not taken";
    js.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return idle(a); }));
}

// The same loss, short: the call lives through it, the engine's target
// refresh on the new flow tells the page where it is now, and the page's
// BYE then ends the call on both sides.
TEST_F(VoIPPeersTest, CallThatOutlivesAShortLinkLossEndsWithTheFarSidesBye)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440, /*relay=*/true);
    ASSERT_TRUE(a.registered());
    js.send("call 1001");
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); }));
    a.bloc->add(AcceptCallControlVoIPEvent{{{}, a.onlyCall()->id}, true});
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(spinUntil([&] { return talking(a); }));

    ASSERT_TRUE(loseTheLink(a)) << "the dead flow went unnoticed";
    ASSERT_TRUE(bringBackTheLink(a));
    ASSERT_TRUE(js.waitFor("reinvited", {}, 20s)) << "the engine's target refresh was not taken";
    ASSERT_TRUE(talking(a)) << "the call did not live through the loss";
    js.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return idle(a); })) << "the page's BYE did not reach the engine";
    EXPECT_EQ(a.state().activeCall->extendedStatus, ExtendedCallStatuses::ended);
}

} // namespace
} // namespace tvy::test::peers
