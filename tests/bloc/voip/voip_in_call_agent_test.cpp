// Transfers and DTMF of the call engine over the real SIP user agent with a
// scripted transport: the REFER, its answer and NOTIFY on the wire.

#include "agent_engine_fixture.h"

#include <QObject>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

// Drives the call engine against a scripted SIP server and fake media, then checks the messages
// sent and the call state left behind. talk() sets up a confirmed incoming call and returns the
// dialog's headers, which notify() reuses to report a transfer's progress as the far side would.
// talk() also empties the log of sent messages, so a test looks only at traffic after its last
// talk(). Events and deliveries need a settle() before their results are read.
class InCallAgentTest : public AgentEngineTest {
protected:
    void SetUp() override
    {
        // Has to run first: the next line uses bloc, and nothing in this class creates it.
        AgentEngineTest::SetUp();
        bloc->onPresentation(&context, [this](const VoIPPresentationEvent& e) { told.push_back(e.error); });
    }
    void beforeEngine() override { gateway->turn.reset(); } // no TURN: the media here is a fake

    // The far side's view of a dialog.
    struct Dialog {
        std::string callId, from, to;
    };
    // An incoming call, answered and acknowledged.
    Dialog talk(const std::string& callId = "in-1", const std::string& user = "3003")
    {
        const Message inv = invite(callId, user, "t-" + callId);
        server.deliver(inv);
        settle();
        const std::size_t shown = notifier.shown.size();
        EXPECT_GE(shown, 1u);
        // ASSERT macros need a void function, so this return is what keeps back() off an empty
        // list.
        if (shown == 0)
            return {};
        notifier.shown.back().onAccept();
        settle();
        const Message ok = finalResponse();
        EXPECT_EQ(ok.status, 200);
        Message ack;
        ack.method = "ACK";
        ack.uri = "sip:1001@10.0.0.1;transport=ws";
        ack.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKack" + callId);
        ack.addHeader("From", inv.headerOr("From"));
        // The To header comes from the 200 because that one carries our side's tag, without which
        // the ACK would not match the dialog.
        ack.addHeader("To", ok.headerOr("To"));
        ack.addHeader("Call-ID", callId);
        // SIP has an ACK repeat the CSeq number of its INVITE, so this 10 must stay in step with
        // invite().
        ack.addHeader("CSeq", "10 ACK");
        server.deliver(ack);
        settle();
        const auto* c = bloc->state().calls.find("U-" + callId);
        EXPECT_TRUE(c && c->extendedStatus == ExtendedCallStatuses::progress);
        // Answering a second call puts the first on hold; that re-INVITE is saved here because the
        // clear below would lose it.
        for (const auto& m : server.s->sent)
            if (m.isRequest && m.method == "INVITE")
                reinvite = m;
        server.s->sent.clear();
        return {callId, inv.headerOr("From"), ok.headerOr("To")};
    }
    void notify(const Dialog& d, const Message& refer, const std::string& sipfrag)
    {
        Message n;
        n.method = "NOTIFY";
        n.uri = "sip:1001@10.0.0.1;transport=ws";
        // The increment happens here, before the CSeq is built: the first NOTIFY is n1 with CSeq
        // 21, the next n2 with 22, so numbers keep rising within the dialog.
        n.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKn" + std::to_string(++notifies));
        n.addHeader("From", d.from);
        n.addHeader("To", d.to);
        n.addHeader("Call-ID", d.callId);
        n.addHeader("CSeq", std::to_string(20 + notifies) + " NOTIFY");
        // The id is the REFER's CSeq number, which ties the report to that one transfer.
        n.addHeader("Event", "refer;id=" + std::to_string(sip::parseCSeq(refer.headerOr("CSeq"))->number));
        // A 1xx status line leaves the subscription active; any other, such as 200 OK, is the
        // verdict and terminates it.
        const bool provisional = sipfrag.rfind("SIP/2.0 1", 0) == 0;
        n.addHeader("Subscription-State", provisional ? "active;expires=60" : "terminated;reason=noresource");
        n.addHeader("Content-Type", "message/sipfrag;version=2.0");
        n.body = sipfrag + "\r\n";
        server.deliver(n);
        settle();
    }
    QObject context;
    std::vector<VoIPError> told;
    int notifies = 0;
};

TEST_F(InCallAgentTest, BlindTransferHangsUpOnceTheNotifyReportsTheTargetAnswered)
{
    const Dialog d = talk();
    bloc->add(BlindTransferVoipEvent{{}, "2002", false});
    settle();
    const Message refer = server.nextRequest("REFER");
    EXPECT_NE(refer.headerOr("Refer-To").find("sip:2002@pbx.test"), std::string::npos);
    EXPECT_EQ(refer.headerOr("Refer-To").find("Replaces"), std::string::npos);
    // A 202 only says the REFER was taken, not that the target answered, so the call must survive
    // it.
    server.deliver(Server::reply(refer, 202, "Accepted"));
    settle();
    notify(d, refer, "SIP/2.0 100 Trying");
    EXPECT_EQ(count("BYE"), 0);
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));

    notify(d, refer, "SIP/2.0 200 OK");
    EXPECT_EQ(count("BYE"), 1);
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_TRUE(told.empty());
}

TEST_F(InCallAgentTest, RefusedTransferKeepsTheCall)
{
    talk();
    bloc->add(BlindTransferVoipEvent{{}, "2002", false});
    settle();
    const Message refer = server.nextRequest("REFER");
    server.deliver(Server::reply(refer, 603, "Decline"));
    settle();
    EXPECT_EQ(count("BYE"), 0);
    EXPECT_TRUE(bloc->state().calls.contains("U-in-1"));
    EXPECT_EQ(told, std::vector<VoIPError>{VoIPError::transferFailed});
}

TEST_F(InCallAgentTest, AttendedTransferSendsReplacesAndReferredByAndEndsBothCalls)
{
    const Dialog first = talk("in-1", "3003");
    const Dialog second = talk("in-2", "3004"); // answering it held the first
    ASSERT_EQ(bloc->state().activeCall->id, "U-in-2");
    ASSERT_TRUE(reinvite);
    bloc->add(AttendedTransferTheNumberVoipEvent{{}, "U-in-1"});
    settle();
    // The REFER waits for the far side to answer that hold (a peer still
    // completing a re-INVITE refuses a REFER), but not for ever.
    EXPECT_EQ(count("REFER"), 0);
    // At most 110 steps of 50 ms, 5.5 s on the fake clock. The hold is never answered here, so the
    // REFER can only come from the engine giving up its wait.
    for (int i = 0; i < 110 && count("REFER") == 0; ++i) {
        clock.advance(std::chrono::milliseconds(50));
        settle();
    }
    while (!server.idle() && !(server.s->sent.front().isRequest && server.s->sent.front().method == "REFER"))
        server.next();
    // Both calls came in: the active call's caller is asked to replace the
    // other dialog, whose tags are seen from its caller's side.
    const Message refer = server.nextRequest("REFER");
    EXPECT_EQ(refer.headerOr("Call-ID"), "in-2");
    // Skips the five characters of ";tag=" and takes the rest, so the tag must be the last
    // parameter.
    const std::string ourTag = first.to.substr(first.to.find(";tag=") + 5);
    // Decoded, %3B is ";" and %3D is "=": in-1;to-tag=t-in-1;from-tag=ourTag.
    EXPECT_EQ(refer.headerOr("Refer-To"),
              "<sip:3003@pbx.test:5071?Replaces=in-1%3Bto-tag%3Dt-in-1%3Bfrom-tag%3D" + ourTag + ">");
    EXPECT_EQ(refer.headerOr("Referred-By"), "<sip:3004@sipRealm.kelvora.example>");
    server.deliver(Server::reply(refer, 202, "Accepted"));
    settle();
    EXPECT_EQ(count("BYE"), 0);
    // The verdict arrives on the second dialog, the one that carried the REFER, yet it ends both
    // calls.
    notify(second, refer, "SIP/2.0 200 OK");
    EXPECT_EQ(count("BYE"), 2);
    EXPECT_TRUE(bloc->state().calls.empty());
}

TEST_F(InCallAgentTest, TonesGoOutOnTheCallsAudio)
{
    talk();
    // Both events are queued before one settle(), so the result also proves that tones keep their
    // order across events.
    bloc->add(SendDTMFVoipEvent{{}, "12#"});
    bloc->add(SendDTMFVoipEvent{{}, "5"});
    settle();
    EXPECT_EQ(media->dtmf, "12#5");
    EXPECT_EQ(count("INFO"), 0);
}

} // namespace
} // namespace tvy::test
