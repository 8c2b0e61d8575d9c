// The call engine driven by the real SIP user agent over a scripted
// transport: what the engine does shows up as SIP on the wire.

#include "agent_engine_fixture.h"

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

using VoIPSipAgentTest = AgentEngineTest;

// Walks one call from INVITE to BYE. Each stage builds on the one before: the ACK takes its To
// from the agent's 200, and the BYE is a copy of the ACK, so the stages cannot be reordered.
TEST_F(VoIPSipAgentTest, IncomingCallRingsIsAnsweredWithTurnAndEndsFromTheFarSide)
{
    const Message inv = invite("in-1");
    server.deliver(inv);
    settle();
    EXPECT_TRUE(sentStatus(180));
    // The table key is "U-" plus the id given to invite(), so "in-1" is looked up as "U-in-1". The
    // ASSERT stops the test before find() is dereferenced on a missing call.
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));
    EXPECT_EQ(bloc->state().calls.find("U-in-1")->number, "3003");
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    ASSERT_EQ(notifier.shown.size(), 1u);

    // Drops the 180 sent while ringing, so that what is examined next went out after the accept.
    server.s->sent.clear();
    notifier.shown[0].onAccept();
    settle();
    const Message ok = finalResponse();
    EXPECT_EQ(ok.status, 200);
    EXPECT_NE(ok.body.find("s=answer"), std::string::npos);
    ASSERT_FALSE(mediaOptions.empty());
    EXPECT_EQ(mediaOptions.back()["pcConfig"]["iceTransportPolicy"], "relay");

    // The ACK is written by hand. Its To is copied from the 200, because that one carries the tag
    // the agent added to the dialog.
    Message ack;
    ack.method = "ACK";
    ack.uri = "sip:1001@10.0.0.1;transport=ws";
    ack.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKack");
    ack.addHeader("From", inv.headerOr("From"));
    ack.addHeader("To", ok.headerOr("To"));
    ack.addHeader("Call-ID", "in-1");
    ack.addHeader("CSeq", "10 ACK");
    server.deliver(ack);
    settle();
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));
    EXPECT_EQ(bloc->state().calls.find("U-in-1")->extendedStatus, ExtendedCallStatuses::progress);
    EXPECT_EQ(sounds.back(), "stop");

    // From, To and Call-ID stay as they were, which keeps the BYE in the same dialog. A new branch
    // and a CSeq raised from 10 to 11 make it a new request.
    Message bye = ack;
    bye.method = "BYE";
    bye.setHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKbye");
    bye.setHeader("CSeq", "11 BYE");
    // Without this the 200 that answered the INVITE would satisfy the check meant for the BYE.
    server.s->sent.clear();
    server.deliver(bye);
    settle();
    EXPECT_TRUE(sentStatus(200));
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_TRUE(bloc->state().callingCalls.empty());
    // The ended call has left both tables but is still held as activeCall. The close view is
    // checked only after the test clock has been moved by hand.
    EXPECT_EQ(bloc->state().activeCall->extendedStatus, ExtendedCallStatuses::ended);
    EXPECT_FALSE(bloc->isTickerRunning());
    clock.advance(3s);
    processEvents();
    EXPECT_TRUE(bloc->state().isCloseCallView);
}

TEST_F(VoIPSipAgentTest, DeclinesGoOutAs486And603)
{
    // The status reaches the engine as an event, and it is settled before the INVITE so that the
    // call meets a user who is already in dnd.
    account.user->appStatus = AppStatus::dnd();
    bloc->add(UpdateUserVoIPEvent{{}, *account.user});
    settle();
    server.deliver(invite("dnd"));
    settle();
    EXPECT_TRUE(sentStatus(486));
    EXPECT_TRUE(bloc->state().calls.empty());

    account.user->appStatus = AppStatus::online();
    bloc->add(UpdateUserVoIPEvent{{}, *account.user});
    settle();
    server.s->sent.clear();
    server.deliver(invite("agent-no"));
    settle();
    // The list is not cleared between the two halves, so a size of one also shows that the dnd
    // call raised no notification.
    ASSERT_EQ(notifier.shown.size(), 1u);
    notifier.shown[0].onDecline();
    settle();
    EXPECT_TRUE(sentStatus(603));
    EXPECT_TRUE(bloc->state().calls.empty());
}

// Offers the media cannot answer are refused with 488 at once: no ringing,
// no call in the table, no ringtone, no notification.
TEST_F(VoIPSipAgentTest, OffersTheMediaCannotAnswerGet488BeforeRinging)
{
    const std::string good = FakeMedia::sdp("caller");
    // Makes one edit to a good offer, so a refusal can be put down to that edit. If the text to
    // replace is absent, find() gives npos and replace() throws, so an offer can't slip through
    // unedited.
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::pair<const char*, std::string> offers[] = {
        {"unknown codec", changed("SAVPF 111\r\n", "SAVPF 98\r\n") + "a=rtpmap:98 AMR-WB/16000\r\n"},
        {"no fingerprint", changed("a=fingerprint:sha-256 AB:CD\r\n", "")},
        {"no ICE credentials", changed("a=ice-ufrag:fake\r\n", "")},
        {"garbage", "hello"},
    };
    int n = 0;
    for (const auto& [what, body] : offers) {
        SCOPED_TRACE(what);
        // Cleared each round, or the 488 of the previous offer would pass for this one.
        server.s->sent.clear();
        Message inv = invite("bad-" + std::to_string(++n));
        inv.body = body;
        server.deliver(inv);
        settle();
        EXPECT_TRUE(sentStatus(488));
        EXPECT_FALSE(sentStatus(180));
        EXPECT_TRUE(bloc->state().calls.empty());
    }
    // Neither list is cleared in the loop, so these two checks cover all four offers together.
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "play:ringtone.mp3:loop") == sounds.end());
}

// The platform's MESSAGEs set a call's forwarding scheme and reports id; the
// same MESSAGE from anyone else (here a stranger routed to us by the proxy)
// changes nothing.
TEST_F(VoIPSipAgentTest, AMessageOfAForeignSenderChangesNoCall)
{
    server.deliver(invite("in-1"));
    settle();
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));
    // The counter gives each message its own branch and tag, so none looks like a repeat of an
    // earlier one. The Call-ID stays "in-1", that of the ringing call, which leaves the sender as
    // the difference under test.
    auto message = [n = 0](const std::string& from, const std::string& body) mutable {
        Message m;
        m.method = "MESSAGE";
        m.uri = "sip:1001@10.0.0.1;transport=ws";
        m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKmsg" + std::to_string(++n));
        m.addHeader("From", from + ";tag=m" + std::to_string(n));
        m.addHeader("To", "<sip:1001@pbx.test>");
        m.addHeader("Call-ID", "in-1");
        m.addHeader("CSeq", "1 MESSAGE");
        m.addHeader("Content-Type", "text/plain");
        m.body = body;
        return m;
    };
    const std::string scheme = R"("scheme": ")" + QByteArray("office -> mobile").toBase64().toStdString() + R"(")";
    const std::string reportsId = R"("uniqueid": "666.1", "callid": "in-1")";
    // The second stranger has the platform's user part, and a host that starts with the
    // platform's. Comparing only those parts would let it through.
    for (const char* stranger : {"<sip:mallory@evil.example>", "\"PBX\" <sip:pbx@pbx.test.evil.example>"}) {
        SCOPED_TRACE(stranger);
        server.deliver(message(stranger, scheme));
        server.deliver(message(stranger, reportsId));
        settle();
        const ExtendedCall call = *bloc->state().calls.find("U-in-1");
        EXPECT_FALSE(call.forwardingScheme);
        EXPECT_EQ(call.reportsUniqueId, "U-in-1");
    }
    // The same two bodies now take effect, which shows that the sender, not the content, made the
    // messages above be ignored. The scheme comes back decoded from Base64.
    server.deliver(message("<sip:pbx@pbx.test>", scheme));
    server.deliver(message("<sip:pbx@pbx.test>", reportsId));
    settle();
    const ExtendedCall call = *bloc->state().calls.find("U-in-1");
    EXPECT_EQ(call.forwardingScheme, "office -> mobile");
    EXPECT_EQ(call.reportsUniqueId, "666.1");
}

} // namespace
} // namespace tvy::test
