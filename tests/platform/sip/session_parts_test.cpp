// The small parts of a SIP session, each alone on the fake clock: the
// dialog's requests, the ACKs of our INVITE's 2xx answers, the retransmission
// of our 2xx until its ACK, the session timer, the INFO queue, the two sides
// of a REFER and the modification by re-INVITE.

#include "platform/async/clock.h"
#include "platform/sip/answer_retransmitter.h"
#include "platform/sip/dialog.h"
#include "platform/sip/info_queue.h"
#include "platform/sip/invite_acks.h"
#include "platform/sip/message.h"
#include "platform/sip/refer_parts.h"
#include "platform/sip/sdp.h"
#include "platform/sip/session_modifier.h"
#include "platform/sip/session_timer.h"

#include "fake_sip.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::sip::test {
namespace {

using namespace std::chrono_literals;

// Puts a fake clock in place of the real one for the length of a test. Time moves only when a test
// advances it, so timers fire at exact, repeatable moments and a wait of an hour costs nothing.
class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    // Takes the clock out again before the fixture, which owns it, is destroyed; a later test
    // would otherwise reach a dead object.
    void TearDown() override { setClock(nullptr); }
    // Milliseconds since the test began.
    long long now() const
    {
        // Counted from start_, which the table tests set anew, so that the times in each row begin
        // at 0.
        return std::chrono::duration_cast<Millis>(clock_.steadyNow() - start_).count();
    }

    FakeClock clock_;
    // Its initializer reads clock_, and members are set up in the order they are declared, so it
    // has to stay below it.
    SteadyTime start_ = clock_.steadyNow();
};

// The CSeq is what the retransmission tests read back from each copy sent, to tell which answer it
// was.
Message okOf(std::uint32_t cseq)
{
    Message m;
    m.isRequest = false;
    m.status = 200;
    m.reason = "OK";
    m.addHeader("CSeq", std::to_string(cseq) + " INVITE");
    return m;
}

// ---- The dialog's requests -----------------------------------------------------------

TEST(DialogTest, RequestsCarryTheDialogsIdentityRouteAndNextCSeq)
{
    // A 2xx with a parameter after the Contact's closing bracket and three proxies spread over two
    // Record-Route headers, one of which is a list.
    Message ok;
    ok.isRequest = false;
    ok.status = 200;
    ok.addHeader("Contact", "<sip:2002@10.0.0.2;transport=ws>;expires=60");
    ok.addHeader("Record-Route", "<sip:p2.test;lr>, <sip:p1.test;lr>");
    ok.addHeader("Record-Route", "<sip:p0.test;lr>");

    Dialog d;
    d.callId = "call-1";
    d.localTag = "ours";
    d.localUri = *parseNameAddr("\"1001\" <sip:1001@pbx.test>");
    d.remoteUri = *parseNameAddr("<sip:2002@pbx.test>");
    d.localSeq = 4;
    // Reversed, as the side that sent the INVITE needs it: the proxies were recorded p2, p1, p0
    // from top to bottom, and our requests must pass p0 first. The side that was called keeps the
    // order as read, checked below.
    d.route = Dialog::routeFrom(ok, /*reverse=*/true);
    // The transport belongs to the URI and stays in the target; expires belongs to the Contact
    // header and is dropped.
    EXPECT_EQ(d.route.remoteTarget, "sip:2002@10.0.0.2;transport=ws");
    EXPECT_EQ(d.route.routeSet, (std::vector<std::string>{"<sip:p0.test;lr>", "<sip:p1.test;lr>", "<sip:p2.test;lr>"}));
    EXPECT_EQ(Dialog::routeFrom(ok, /*reverse=*/false).routeSet.front(), "<sip:p2.test;lr>");
    // A message without a Contact gives an empty target and no failure.
    EXPECT_TRUE(Dialog::routeFrom(Message{}, true).remoteTarget.empty());

    // With ownRoute false the request is built for the fork's route instead of the dialog's.
    // Without a cseq the dialog takes its next number.
    struct Row {
        const char* name;
        std::string remoteTag;
        bool ownRoute;
        std::optional<std::uint32_t> cseq;
        std::string to, cseqHeader, uri;
        std::size_t routes;
    };
    // A route with its own target and tag and no proxies, as a second phone answering the same
    // INVITE would have.
    DialogRoute fork{"sip:2002@10.0.0.9", {}, "other"};
    const std::string target = "sip:2002@10.0.0.2;transport=ws";
    // The order of the rows counts, since they share one dialog. It starts at 4, so the first two
    // requests get 5 and 6; the last two bring their own number and must leave the counter alone.
    // The method in the CSeq header follows the request, here INFO.
    const Row rows[] = {
        {"before the far side's tag", "", true, std::nullopt, "<sip:2002@pbx.test>", "5 INFO", target, 3},
        {"with its tag", "theirs", true, std::nullopt, "<sip:2002@pbx.test>;tag=theirs", "6 INFO", target, 3},
        {"an ACK of the INVITE's CSeq", "theirs", true, 1u, "<sip:2002@pbx.test>;tag=theirs", "1 INFO", target, 3},
        {"another fork's route", "theirs", false, 2u, "<sip:2002@pbx.test>;tag=other", "2 INFO", "sip:2002@10.0.0.9", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty tag leaves the To header without one, as it must be until the far side has
        // named itself.
        d.route.remoteTag = row.remoteTag;
        Message req = d.request("INFO", row.ownRoute ? nullptr : &fork, row.cseq);
        EXPECT_EQ(req.uri, row.uri);
        EXPECT_EQ(req.headerOr("From"), "\"1001\" <sip:1001@pbx.test>;tag=ours");
        EXPECT_EQ(req.headerOr("To"), row.to);
        EXPECT_EQ(req.headerOr("Call-ID"), "call-1");
        EXPECT_EQ(req.headerOr("CSeq"), row.cseqHeader);
        EXPECT_EQ(req.headerValues("Route").size(), row.routes);
    }
    EXPECT_EQ(d.localSeq, 6u) << "a given CSeq leaves ours as it was";

    // Any number is in order while nothing has come from the far side. After 7, a repeated 7 and
    // an older 3 are refused, and 8 is the first taken.
    EXPECT_TRUE(d.inOrder(1));
    d.remoteSeq = 7;
    EXPECT_FALSE(d.inOrder(7));
    EXPECT_FALSE(d.inOrder(3));
    EXPECT_TRUE(d.inOrder(8));
}

// ---- The ACKs of our INVITE's 2xx answers ---------------------------------------------

TEST(InviteAcksTest, EachTwoHundredGetsItsAckAndOnlyTheFirstWantedOneMakesTheDialog)
{
    // One arriving 2xx and what should follow from it. An empty contact leaves the header out, and
    // wanted is false once we have given up the call.
    struct Step {
        std::string tag, contact;
        bool wanted;
        bool makesDialog;
        std::string did; // what went out
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    // A tag seen for the first time gets an ACK of its own. If the dialog is taken or the call
    // unwanted, a BYE follows with the INVITE's CSeq plus one, so 2 here. The same 2xx again
    // brings the ACK again but no second BYE. Without a Contact the ACK goes to the dialog's own
    // target, as in the last row.
    const Row rows[] = {
        {"one answer sent three times",
         {{"b1", "<sip:b@10.0.0.2>", true, true, "ack b1 sip:b@10.0.0.2 cseq 1"},
          {"b1", "<sip:b@10.0.0.2>", true, false, "again b1"},
          {"b1", "<sip:b@10.0.0.2>", true, false, "again b1"}}},
        {"a second fork answers too",
         {{"b1", "<sip:b@10.0.0.2>", true, true, "ack b1 sip:b@10.0.0.2 cseq 1"},
          {"c1", "<sip:c@10.0.0.3>", true, false, "ack c1 sip:c@10.0.0.3 cseq 1, bye c1 cseq 2"},
          {"c1", "<sip:c@10.0.0.3>", true, false, "again c1"},
          {"b1", "<sip:b@10.0.0.2>", true, false, "again b1"}}},
        {"answered after we gave up",
         {{"b1", "", false, false, "ack b1 sip:2002@pbx.test cseq 1, bye b1 cseq 2"},
          {"b1", "", false, false, "again b1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> did;
        // The first callback gets a new ACK and hands it back, the second gets an earlier ACK to
        // send again, the third ends a fork with a BYE. Each writes a short line, so the test can
        // compare what went out, and in which order.
        InviteAcks acks(
            [&](Message ack) {
                did.push_back("ack " + parseNameAddr(ack.headerOr("To"))->tag() + " " + ack.uri + " cseq " +
                              std::to_string(parseCSeq(ack.headerOr("CSeq"))->number));
                return ack;
            },
            [&](const Message& ack) { did.push_back("again " + parseNameAddr(ack.headerOr("To"))->tag()); },
            [&](const DialogRoute& fork, std::uint32_t cseq) {
                did.push_back("bye " + fork.remoteTag + " cseq " + std::to_string(cseq));
            });
        // Starts at the INVITE's CSeq 1, the number given to acknowledge as well. It is shared by
        // all steps of a row, because a later 2xx is judged by what an earlier one did to it.
        Dialog d = outgoingDialog(1);
        for (const Step& step : row.steps) {
            Message ok;
            ok.isRequest = false;
            ok.status = 200;
            ok.addHeader("To", "<sip:2002@pbx.test>;tag=" + step.tag);
            if (!step.contact.empty())
                ok.addHeader("Contact", step.contact);
            // Emptied before each step, so that an action repeated by mistake shows up in the step
            // that caused it.
            did.clear();
            EXPECT_EQ(acks.acknowledge(ok, d, 1, step.wanted), step.makesDialog) << step.did;
            std::string joined;
            for (const auto& line : did)
                joined += (joined.empty() ? "" : ", ") + line;
            EXPECT_EQ(joined, step.did);
        }
        // In these rows a dialog is made by the first step or not at all. Later answers from c1
        // must not move the route away from b1, and an unwanted answer leaves tag and target as
        // they were.
        const bool made = row.steps.front().makesDialog;
        EXPECT_EQ(d.route.remoteTag, made ? "b1" : "");
        EXPECT_EQ(d.route.remoteTarget, made ? "sip:b@10.0.0.2" : "sip:2002@pbx.test");
        EXPECT_EQ(d.localSeq, 1u) << "ACK and BYE of a fork take the INVITE's CSeqs";
    }
}

// ---- Our 2xx, sent again until its ACK -------------------------------------------

class AnswerRetransmitterTest : public FakeClockTest {
protected:
    // The base class comes first: the fake clock has to be in place before the part under test is
    // built and started.
    void SetUp() override
    {
        FakeClockTest::SetUp();
        // The first gap between two copies is 500 ms and no gap grows past 4000 ms. The two
        // callbacks note the fake time at which something was sent or given up.
        part_ = std::make_unique<AnswerRetransmitter>(
            500ms, 4000ms,
            [this](const Message& m) {
                sentAt_.push_back(now());
                sentCSeq_.push_back(parseCSeq(m.headerOr("CSeq"))->number);
            },
            [this] {
                noAckAt_.push_back(now());
                // Destroys the part from inside its own callback. This holds only if the part
                // touches none of its members after the call.
                if (dropOnNoAck_)
                    part_.reset();
            });
    }

    std::unique_ptr<AnswerRetransmitter> part_;
    std::vector<long long> sentAt_, noAckAt_;
    std::vector<std::uint32_t> sentCSeq_;
    bool dropOnNoAck_ = false;
};

// The first copy leaves at once. The gaps then double, 500, 1000, 2000, 4000, and stay at 4000,
// which gives 0, 500, 1500, 3500, 7500 and so on to 31500. The next would be due at 35500, but the
// wait for the ACK ends at 32000.
TEST_F(AnswerRetransmitterTest, SendsAtT1DoublingUpToT2UntilTheAckTimeOutThenTellsOnce)
{
    part_->start(okOf(1), 1, 32000ms);
    // Runs well past the time-out, so a second report or a late copy would be seen.
    clock_.advance(60s);
    EXPECT_EQ(sentAt_, (std::vector<long long>{0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500}));
    EXPECT_EQ(noAckAt_, std::vector<long long>{32000});
    EXPECT_FALSE(part_->waiting());
    // A timer left behind could fire into a part that is gone by then.
    EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(AnswerRetransmitterTest, OnlyTheAckOfOurCSeqStopsIt)
{
    struct Row {
        const char* name;
        // Times count from the start of the row and must not decrease, since the clock can only be
        // moved forward between them.
        std::vector<std::pair<Millis, std::uint32_t>> acks; // when, CSeq
        std::vector<bool> taken;
        std::vector<long long> sent;
        bool noAck;
    };
    // With 5000 ms to wait, an answer without its ACK goes out at 0, 500, 1500 and 3500; the next
    // copy would come at 7500, too late. An ACK of another CSeq changes nothing. The second of two
    // equal ACKs is not taken, as nothing waits any more.
    const Row rows[] = {
        {"ack before the first resend", {{200ms, 7}}, {true}, {0}, false},
        {"ack after two resends", {{1600ms, 7}}, {true}, {0, 500, 1500}, false},
        {"ack of another CSeq", {{200ms, 6}}, {false}, {0, 500, 1500, 3500}, true},
        {"the same ack twice", {{600ms, 7}, {700ms, 7}}, {true, false}, {0, 500}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sentAt_.clear();
        noAckAt_.clear();
        // One part serves all rows, so each row also shows that it can be started again after an
        // ACK or a time-out.
        start_ = clock_.steadyNow();
        part_->start(okOf(7), 7, 5000ms);
        Millis at{0};
        for (std::size_t i = 0; i < row.acks.size(); ++i) {
            // Moves on by the difference to the last ACK: for 600 and 700 ms the clock goes 600
            // and then 100.
            clock_.advance(row.acks[i].first - at);
            at = row.acks[i].first;
            EXPECT_EQ(part_->acknowledge(row.acks[i].second), row.taken[i]);
        }
        clock_.advance(10s);
        EXPECT_EQ(sentAt_, row.sent);
        EXPECT_EQ(noAckAt_.size(), row.noAck ? 1u : 0u);
        EXPECT_FALSE(part_->waiting());
    }
}

// Just one answer waits at a time. The new one goes out at once, at 600, and its gaps begin again
// at 500 ms, so its second copy is due at 1100.
TEST_F(AnswerRetransmitterTest, ANewAnswerReplacesTheOneWaitingAndStopEndsItQuietly)
{
    part_->start(okOf(1), 1, 32000ms);
    clock_.advance(600ms); // sent at 0 and 500
    part_->start(okOf(2), 2, 32000ms); // a re-INVITE answered before the ACK came
    // The ACK of the replaced answer must not stop the new one.
    EXPECT_FALSE(part_->acknowledge(1));
    clock_.advance(500ms);
    EXPECT_EQ(sentCSeq_, (std::vector<std::uint32_t>{1, 1, 2, 2}));
    EXPECT_EQ(sentAt_.back(), 1100);
    EXPECT_TRUE(part_->acknowledge(2));

    // The start sends the fifth copy. After stop neither another copy nor the report of a missing
    // ACK may follow, and an ACK that still arrives finds nothing waiting.
    part_->start(okOf(3), 3, 32000ms);
    part_->stop();
    clock_.advance(60s);
    EXPECT_EQ(sentCSeq_.size(), 5u);
    EXPECT_TRUE(noAckAt_.empty());
    EXPECT_FALSE(part_->acknowledge(3));
}

// A session may end the call when no ACK came and drop this part while doing so. The test passes
// only if the part survives being destroyed in its own callback and leaves no timer.
TEST_F(AnswerRetransmitterTest, ItsOwnerMayGoAwayWhenToldNoAckCame)
{
    dropOnNoAck_ = true;
    part_->start(okOf(1), 1, 1000ms);
    clock_.advance(5s);
    EXPECT_FALSE(part_);
    EXPECT_EQ(noAckAt_, std::vector<long long>{1000});
    EXPECT_EQ(clock_.pendingTimers(), 0u);
}

// ---- The session timer ----------------------------------------------------------------

class SessionTimerTest : public FakeClockTest {
protected:
    // A timer of its own for one row of a table, its times counted from now.
    std::unique_ptr<SessionTimer> freshTimer()
    {
        // Forgets what the row before recorded and sets the zero point to now, so firing times can
        // be written as plain offsets.
        refreshedAt_.clear();
        expiredAt_.clear();
        start_ = clock_.steadyNow();
        return std::make_unique<SessionTimer>([this] { refreshedAt_.push_back(now()); },
                                              [this] { expiredAt_.push_back(now()); });
    }

    // Built with the fixture, before SetUp installs the fake clock, so it must not be started
    // until a test body runs. The lists declared below it are first touched when a callback fires.
    SessionTimer timer_{[this] { refreshedAt_.push_back(now()); }, [this] { expiredAt_.push_back(now()); }};
    std::vector<long long> refreshedAt_, expiredAt_;
};

// Keeps the order given and allows the same name more than once.
Message withHeaders(std::vector<std::pair<std::string, std::string>> headers)
{
    Message m;
    for (auto& [k, v] : headers)
        m.addHeader(k, v);
    return m;
}

// The side that refreshes does so at half the interval. The other side gives up a little before
// the end, earlier by 32 seconds or by a third of the interval, whichever is less.
TEST_F(SessionTimerTest, AnAnswerDecidesTheIntervalAndWhoRefreshes)
{
    // An interval of 0 stands for no timer, and firesAt is -1 where nothing may fire. In those
    // rows the refresher isn't checked, as it has no meaning.
    struct Row {
        const char* name;
        std::optional<std::string> sessionExpires; // of the 2xx
        bool weAreUac;
        std::int64_t configured;
        std::int64_t interval; // 0: no timer
        bool weRefresh;
        long long firesAt; // ms
    };
    // For 120 s a refresh is due at 60 s and the expiry at 120 - 32 = 88 s. For 90 s a third is
    // 30, less than 32, so it expires at 60 s. The role is that of the transaction: refresher=uac
    // means us if we sent the request, else the far side. The huge value becomes 4294967295 s, and
    // half of that is 2147483647500 ms.
    const Row rows[] = {
        {"we asked and refresh", "120;refresher=uac", true, 120, 120, true, 60000},
        {"the far side refreshes", "120;refresher=uas", true, 120, 120, false, 88000},
        {"no refresher named: we do", "300", true, 120, 300, true, 150000},
        {"as the UAS, refresher=uac is the far side", "120;refresher=uac", false, 120, 120, false, 88000},
        {"a short interval keeps a third as grace", "90;refresher=uas", true, 120, 90, false, 60000},
        {"no Session-Expires: no timer", std::nullopt, true, 120, 0, true, -1},
        {"timers off here", "120;refresher=uac", true, 0, 0, true, -1},
        {"below the smallest interval: ignored", "60;refresher=uac", true, 120, 0, true, -1},
        {"not a number: ignored", "soon;refresher=uac", true, 120, 0, true, -1},
        {"huge: clamped", "99999999999999999999;refresher=uac", true, 120, 4294967295LL, true, 2147483647500LL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto timer = freshTimer();
        SessionTimer& t = *timer;
        Message ok = row.sessionExpires ? withHeaders({{"Session-Expires", *row.sessionExpires}}) : Message{};
        // The configured value only switches timers on or off in these rows: an answer of 300 wins
        // over the 120 configured here.
        t.setup(ok, row.weAreUac, /*initial=*/true, row.configured);
        EXPECT_EQ(t.interval(), row.interval);
        EXPECT_EQ(t.active(), row.interval > 0);
        if (row.interval > 0)
            EXPECT_EQ(t.weRefresh(), row.weRefresh);
        EXPECT_EQ(t.running(), row.firesAt >= 0);
        if (row.firesAt < 0)
            continue;
        // Stops one millisecond short and then takes the last one, which pins the exact moment and
        // not just the order.
        clock_.advance(Millis{row.firesAt - 1});
        EXPECT_TRUE(refreshedAt_.empty() && expiredAt_.empty());
        clock_.advance(1ms);
        EXPECT_EQ(row.weRefresh ? refreshedAt_ : expiredAt_, std::vector<long long>{row.firesAt});
        // The other callback must stay silent: a side either refreshes or watches for the far
        // side's refresh.
        EXPECT_TRUE((row.weRefresh ? expiredAt_ : refreshedAt_).empty());
    }
}

// Follows one timer through a call: answers to our requests and requests from the far side each
// start the interval anew, and the refresher can change every time.
TEST_F(SessionTimerTest, ALaterAnswerOrRequestStartsTheIntervalAgain)
{
    timer_.setup(withHeaders({{"Session-Expires", "120;refresher=uac"}}), true, true, 120);
    clock_.advance(50s);
    // A re-INVITE's 2xx without Session-Expires keeps the interval in force.
    timer_.setup(Message{}, true, false, 120);
    EXPECT_EQ(timer_.interval(), 120);
    // The restart at 50 s makes the refresh due 60 s later, at 110 s. Had the old timer gone on,
    // it would have fired at 60 s, within this step.
    clock_.advance(59s);
    EXPECT_TRUE(refreshedAt_.empty());
    clock_.advance(1s);
    EXPECT_EQ(refreshedAt_, std::vector<long long>{110000});

    // The far side's UPDATE makes itself the refresher with a new interval;
    // one below the smallest keeps the interval in force.
    timer_.restartFromRequest(withHeaders({{"Session-Expires", "200;refresher=uac"}}));
    // In a request from the far side, uac is the far side itself.
    EXPECT_EQ(timer_.interval(), 200);
    EXPECT_FALSE(timer_.weRefresh());
    // An interval of 30 is too short and is not taken over, but the refresher named beside it is:
    // uas is us here.
    timer_.restartFromRequest(withHeaders({{"Session-Expires", "30;refresher=uas"}}));
    EXPECT_EQ(timer_.interval(), 200);
    EXPECT_TRUE(timer_.weRefresh());
    // A request without the header makes its sender the refresher again and keeps 200.
    timer_.restartFromRequest(Message{});
    EXPECT_FALSE(timer_.weRefresh());
    // Grace is 32 s, as a third of 200 is more, so the expiry comes 168 s after the last request.
    clock_.advance(200s - 32s);
    EXPECT_EQ(expiredAt_, std::vector<long long>{110000 + 168000});

    Message update;
    // For a request the caller names the role. For an answer the timer works it out from who
    // refreshes now.
    timer_.addSessionExpires(update, "uac");
    Message answer;
    timer_.addSessionExpiresAnswer(answer);
    EXPECT_EQ(update.headerOr("Session-Expires"), "200;refresher=uac");
    EXPECT_EQ(answer.headerOr("Session-Expires"), "200;refresher=uac"); // the far side refreshes

    timer_.stop();
    // Stopping ends the running timer but keeps the agreed interval.
    EXPECT_TRUE(timer_.active());
    EXPECT_FALSE(timer_.running());
}

// The called side takes over what the INVITE asks for, provided timers are on here and the
// interval isn't too short. The terms go into the 2xx, and the clock starts with the ACK.
TEST_F(SessionTimerTest, AnIncomingInviteIsAnsweredWithWhatItAskedFor)
{
    // Times count from the ACK. An empty string means that the header must be absent from the 2xx.
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> invite;
        std::int64_t configured;
        std::string sessionExpires; // of our 2xx; empty: none
        std::string require;
        long long refreshAt, expireAt; // after the ACK; -1: never
    };
    // With 100 s and refresher=uas we refresh after 50 s. If no refresher is named, the caller is
    // made the refresher, and we expire at 1800 - 32 = 1768 s. Require: timer is added only if the
    // caller's Supported header names timer, since a caller that doesn't know the extension could
    // not accept it.
    const Row rows[] = {
        {"asks, we refresh",
         {{"Supported", "replaces, timer"}, {"Session-Expires", "100;refresher=uas"}},
         120,
         "100;refresher=uas",
         "timer",
         50000,
         -1},
        {"asks, it refreshes, no timer support named",
         {{"Session-Expires", "1800"}},
         120,
         "1800;refresher=uac",
         "",
         -1,
         1768000},
        {"too short an interval", {{"Supported", "timer"}, {"Session-Expires", "30"}}, 120, "", "", -1, -1},
        {"timers off here", {{"Session-Expires", "100;refresher=uas"}}, 0, "", "", -1, -1},
        {"asks nothing", {{"Supported", "timer"}}, 120, "", "", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto timer = freshTimer();
        SessionTimer& t = *timer;
        // The order is fixed: read the INVITE first, then write the terms into the answer, and
        // start the timer last, when the ACK has come.
        t.prepareIncoming(withHeaders(row.invite), row.configured);
        Message ok;
        t.addToInitialAnswer(ok);
        EXPECT_EQ(ok.headerOr("Session-Expires"), row.sessionExpires);
        EXPECT_EQ(ok.headerOr("Require"), row.require);
        EXPECT_FALSE(t.running()); // nothing runs before the ACK
        t.startAgreed();
        // An hour passes, yet a refresh after 50 s is listed once: the timer does not repeat by
        // itself but waits to be started by the outcome of the refresh.
        clock_.advance(3600s);
        EXPECT_EQ(refreshedAt_, row.refreshAt < 0 ? std::vector<long long>{} : std::vector<long long>{row.refreshAt});
        EXPECT_EQ(expiredAt_, row.expireAt < 0 ? std::vector<long long>{} : std::vector<long long>{row.expireAt});
    }

    Message invite;
    // An outgoing INVITE names us as the refresher. With 0 configured the header is left out
    // altogether.
    SessionTimer::addOffer(invite, 120);
    EXPECT_EQ(invite.headerOr("Session-Expires"), "120;refresher=uac");
    Message plain;
    SessionTimer::addOffer(plain, 0);
    EXPECT_FALSE(plain.header("Session-Expires"));
}

// ---- The INFO queue -------------------------------------------------------------------

TEST(InfoQueueTest, OneInFlightAtATimeInOrderAndNoneWhileTheDialogCannotCarryThem)
{
    // Read through the callback each time, so the test can open and close the dialog between two
    // steps.
    bool open = true;
    std::vector<std::string> sent;
    // The first callback says whether an INFO may leave now, the second sends it.
    InfoQueue q([&] { return open; }, [&](const InfoQueue::Info& i) { sent.push_back(i.body); });

    q.push({"application/dtmf-relay", "1", {}});
    q.push({"application/dtmf-relay", "2", {}});
    q.push({"application/dtmf-relay", "3", {"X-Key: three"}});
    // The first goes out from within push. The other two wait for its answer, because INFOs sent
    // together could arrive out of order.
    EXPECT_EQ(sent, std::vector<std::string>{"1"});
    EXPECT_TRUE(q.inFlight());
    EXPECT_EQ(q.waiting(), 2u);
    q.answered();
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2"}));

    // The dialog stops carrying INFO: the answer of the one in flight sends
    // nothing, and the queue waits idle for the next push.
    open = false;
    q.answered();
    EXPECT_FALSE(q.inFlight());
    EXPECT_EQ(q.waiting(), 1u);
    open = true;
    // The push wakes the queue, but the third message, left over from before, goes first. The new
    // one follows when that is answered.
    q.push({"text/plain", "4", {}});
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
    q.answered();
    q.answered();
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(q.inFlight());

    q.push({"text/plain", "5", {}});
    q.push({"text/plain", "6", {}});
    // Drops the sixth message before it was sent. The answer to the fifth still arrives afterwards
    // and must be taken without sending anything.
    q.clear();
    q.answered();
    EXPECT_EQ(sent.back(), "5");
    EXPECT_FALSE(q.inFlight());
}

// ---- REFER ----------------------------------------------------------------------------

// What a subscriber heard, one line per call.
std::shared_ptr<ReferSubscriber> recordingSubscriber(std::vector<std::string>& heard)
{
    // The callbacks write to the caller's list by reference, so that list has to outlive the
    // subscriber.
    auto sub = std::make_shared<ReferSubscriber>();
    sub->requestSucceeded = [&heard](int st) { heard.push_back("succeeded " + std::to_string(st)); };
    sub->requestFailed = [&heard](const Cause& c) { heard.push_back("refused " + std::to_string(c.statusCode)); };
    sub->trying = [&heard](int st, const std::string&) { heard.push_back("trying " + std::to_string(st)); };
    sub->progress = [&heard](int st, const std::string&) { heard.push_back("progress " + std::to_string(st)); };
    sub->accepted = [&heard](int st, const std::string&) { heard.push_back("accepted " + std::to_string(st)); };
    sub->failed = [&heard](const Cause& c) {
        heard.push_back("failed " + std::to_string(c.statusCode) + " " + c.reasonPhrase);
    };
    return sub;
}

// The body is the status line of the call the REFER led to, as a SIP fragment; the subscription's
// own state is in the header.
Message notifyOf(const std::string& event, const std::string& state, const std::string& body)
{
    Message n;
    n.method = "NOTIFY";
    n.addHeader("Event", event);
    n.addHeader("Subscription-State", state);
    n.body = body;
    return n;
}

// A NOTIFY finds its REFER by the id in the Event header, which is that REFER's CSeq. A final
// status or a terminated state ends the subscription.
TEST(ReferSubscriptionsTest, ANotifyReachesTheSubscriptionItNamesUntilItsFinalOne)
{
    struct Row {
        const char* name;
        Message notify;
        std::vector<std::string> heard5, heard9; // by the REFERs of CSeq 5 and 9
        std::size_t left;
    };
    // A 200 or a 486 ends it whatever the state header says. With "terminated" and a body that
    // can't be read, it ends without anyone being told. No id means the REFER sent last, CSeq 9
    // here; an unknown or unreadable id, or another event, reaches nobody and removes nothing.
    const Row rows[] = {
        {"trying", notifyOf("refer;id=5", "active;expires=60", "SIP/2.0 100 Trying\r\n"), {"trying 100"}, {}, 2},
        {"ringing", notifyOf("refer;id=9", "active", "SIP/2.0 180 Ringing\r\n"), {}, {"progress 180"}, 2},
        {"accepted ends it", notifyOf("refer;id=5", "active", "SIP/2.0 200 OK\r\n"), {"accepted 200"}, {}, 1},
        {"failed ends it", notifyOf("refer;id=9", "terminated", "SIP/2.0 486 Busy Here\r\n"), {}, {"failed 486 Busy Here"}, 1},
        {"no id: the latest", notifyOf("refer", "active", "SIP/2.0 183 Progress\r\n"), {}, {"progress 183"}, 2},
        {"terminated without a status", notifyOf("refer;id=5", "terminated;reason=timeout", "garbage"), {}, {}, 1},
        {"an unknown id", notifyOf("refer;id=77", "active", "SIP/2.0 200 OK\r\n"), {}, {}, 2},
        {"another event", notifyOf("dialog;id=5", "active", "SIP/2.0 200 OK\r\n"), {}, {}, 2},
        {"an id that is no number", notifyOf("refer;id=x5", "active", "SIP/2.0 200 OK\r\n"), {}, {}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> heard5, heard9;
        // Fresh for each row, as a row may take one of the two subscriptions out.
        ReferSubscriptions subs;
        subs.add(5, recordingSubscriber(heard5));
        subs.add(9, recordingSubscriber(heard9));
        subs.onNotify(row.notify);
        EXPECT_EQ(heard5, row.heard5);
        EXPECT_EQ(heard9, row.heard9);
        EXPECT_EQ(subs.size(), row.left);
    }
}

TEST(ReferSubscriptionsTest, TheReferAnswerIsToldAndAFinalNotifyIsTheLast)
{
    std::vector<std::string> heard;
    auto sub = recordingSubscriber(heard);
    // A provisional answer is not passed on; any other becomes either success or refusal. 202 is
    // the usual acceptance of a REFER and says nothing yet about the call it leads to.
    for (int status : {100, 202, 403}) {
        Message r;
        r.isRequest = false;
        r.status = status;
        ReferSubscriptions::tellAnswer(*sub, r);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"succeeded 202", "refused 403"}));

    heard.clear();
    ReferSubscriptions subs;
    subs.add(3, sub);
    subs.onNotify(notifyOf("refer;id=3", "active", "SIP/2.0 100 Trying\r\n"));
    subs.onNotify(notifyOf("refer;id=3", "terminated", "SIP/2.0 200 OK\r\n"));
    // The 200 before it ended the subscription, so this contradicting report has no one to reach.
    subs.onNotify(notifyOf("refer;id=3", "terminated", "SIP/2.0 503 Service Unavailable\r\n"));
    EXPECT_EQ(heard, (std::vector<std::string>{"trying 100", "accepted 200"}));
    subs.add(4, sub);
    // For a REFER that will get no reports, for example a refused one; without this the entry
    // would stay behind.
    subs.forget(4);
    EXPECT_EQ(subs.size(), 0u);
}

// A null pointer leaves the Refer-To header out. The fixed CSeq 40 comes back later as the id of
// the reports.
Message referTo(const char* referTo)
{
    Message m;
    m.method = "REFER";
    m.addHeader("CSeq", "40 REFER");
    if (referTo)
        m.addHeader("Refer-To", referTo);
    return m;
}

// The call to replace is packed, escaped, into the headers of the target's URI. Unescaped, the
// first example reads x;to-tag=a;from-tag=b.
TEST(IncomingReferRequestTest, ReadsTheTargetAndItsReplaces)
{
    struct Row {
        const char* name;
        const char* referTo;
        bool valid;
        std::string user;
        std::optional<ReplacesTarget> replaces;
    };
    // Replaces is found in any letter case and behind other headers, and %40 in its Call-ID
    // becomes an at sign. Without both tags it names no dialog, so it is ignored while the target
    // stays valid. A missing or unreadable Refer-To gives no request object at all.
    const Row rows[] = {
        {"plain", "<sip:4004@pbx.test>", true, "4004", std::nullopt},
        {"with Replaces", "<sip:4004@pbx.test?Replaces=x%3Bto-tag%3Da%3Bfrom-tag%3Db>", true, "4004",
         ReplacesTarget{"x", "a", "b"}},
        {"Replaces after another header", "<sip:5@h?Subject=hi&replaces=c%40h%3Bto-tag%3D1%3Bfrom-tag%3D2>", true, "5",
         ReplacesTarget{"c@h", "1", "2"}},
        {"a Replaces without tags", "<sip:5@h?Replaces=c>", true, "5", std::nullopt},
        {"no Refer-To", nullptr, false, "", std::nullopt},
        {"not an address", "<<<", false, "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = IncomingReferRequest::from(referTo(row.referTo), [](const auto&) { return true; });
        ASSERT_EQ(bool(r), row.valid);
        if (!r)
            continue;
        EXPECT_EQ(r->target().uri.user, row.user);
        // The original REFER is kept, as its CSeq is needed for the reports.
        EXPECT_EQ(r->request().headerOr("CSeq"), "40 REFER");
        auto rep = r->replaces();
        ASSERT_EQ(rep.has_value(), row.replaces.has_value());
        if (rep) {
            EXPECT_EQ(rep->callId, row.replaces->callId);
            EXPECT_EQ(rep->toTag, row.replaces->toTag);
            EXPECT_EQ(rep->fromTag, row.replaces->fromTag);
        }
    }
}

TEST(IncomingReferRequestTest, NotifiesProgressUntilTheFinalStatusAndNothingOnceTheDialogIsOver)
{
    bool open = true;
    std::vector<Message> sent;
    // Stands in for the dialog: it hands a fresh message to fill and says whether it went out.
    // With the dialog closed it returns false without calling fill.
    auto r = IncomingReferRequest::from(referTo("<sip:4004@pbx.test>"), [&](const std::function<void(Message&)>& fill) {
        if (!open)
            return false;
        Message n;
        fill(n);
        sent.push_back(n);
        return true;
    });
    ASSERT_TRUE(r);
    r->notify(100, "Trying");
    open = false;
    r->notify(200, "OK"); // lost with the dialog: not the end of the reports
    open = true;
    // Still goes out, although a final status was tried before it: what counts as the end is a
    // final report that was sent.
    r->notify(180, "Ringing");
    r->notify(486, "Busy Here");
    // Comes after the 486 that did go out, so it is dropped and three reports remain.
    r->notify(200, "OK");
    ASSERT_EQ(sent.size(), 3u);
    for (const Message& n : sent) {
        // Ties each report to its REFER by CSeq, so that several REFERs in one dialog can be told
        // apart.
        EXPECT_EQ(n.headerOr("Event"), "refer;id=40");
        EXPECT_EQ(n.headerOr("Content-Type"), "message/sipfrag;version=2.0");
    }
    EXPECT_EQ(sent[0].headerOr("Subscription-State"), "active;expires=60");
    EXPECT_EQ(sent[0].body, "SIP/2.0 100 Trying\r\n");
    EXPECT_EQ(sent[1].body, "SIP/2.0 180 Ringing\r\n");
    // The final report closes the subscription in the same message; the provisional ones leave it
    // active.
    EXPECT_EQ(sent[2].headerOr("Subscription-State"), "terminated;reason=noresource");
    EXPECT_EQ(sent[2].body, "SIP/2.0 486 Busy Here\r\n");
}

// ---- The modification by re-INVITE -----------------------------------------------------

// Media that takes no offer.
class RefusingMedia final : public MediaHandler {
public:
    Task<std::string> createOffer() override { co_return FakeMedia::sdp("offer"); }
    Task<std::string> createAnswer() override { co_return FakeMedia::sdp("answer"); }
    Task<void> setRemoteDescription(SdpType, std::string) override
    {
        throw std::runtime_error("not acceptable");
        // Not reached, but it makes the function a coroutine. The exception is then kept in the
        // task and comes out where the task is awaited, not at the plain call.
        co_return;
    }
    void setHold(bool) override {}
    void setMuted(bool) override {}
    bool sendDtmf(const std::string&) override { return false; }
    void close() override {}
};

// A confirmed dialog as the modifier sees it: what it sent, answered and
// reported.
class FakeModifierHost final : public SessionModifier::Host {
public:
    // The callback is kept with the request, so a test can answer when it likes, more than once,
    // and with answers that were made locally.
    struct Sent {
        Message req;
        std::function<void(const Message&)> onResponse;
    };
    // Shared with the fake media, so a test can set how the media behaves and read what was done
    // to it. It stands above mediaHandler, whose initializer uses it.
    std::shared_ptr<FakeMedia::Log> mediaLog = std::make_shared<FakeMedia::Log>();
    std::unique_ptr<MediaHandler> mediaHandler = std::make_unique<FakeMedia>(mediaLog);
    bool isConfirmed = true, isEnded = false;
    // Raised before use: the first re-INVITE carries 2, as the call's own INVITE had 1.
    std::uint32_t cseq = 1;
    std::vector<Sent> sent;
    std::vector<std::uint32_t> acks;
    // "491", "200 timer" (Session-Expires), "our 200 reliable ack-answer" (ours,
    // with Contact, sent until its ACK, which carries the answer), ...
    std::vector<std::string> replies;
    std::vector<Message> accepted;
    std::vector<std::string> reports; // "Hold local", "Unhold remote", ...
    std::vector<int> lost;
    std::vector<std::string> reinvitesHeard;

    // Nothing to hold on to, since the test owns the host for the whole run.
    std::shared_ptr<void> keepAlive() override { return nullptr; }
    bool gone() const override { return false; }
    bool confirmed() const override { return isConfirmed; }
    bool ended() const override { return isEnded; }
    MediaHandler* media() const override { return mediaHandler.get(); }
    std::int64_t configuredSessionExpires() const override { return 120; }
    Message reinvite() override
    {
        Message m;
        m.method = "INVITE";
        m.addHeader("CSeq", std::to_string(++cseq) + " INVITE");
        return m;
    }
    void send(const Message& req, std::function<void(const Message&)> onResponse) override
    {
        sent.push_back({req, std::move(onResponse)});
    }
    void ack(std::uint32_t seq) override { acks.push_back(seq); }
    // Runs the filler on an empty message and keeps just the status and whether a Session-Expires
    // was added.
    void respond(const Message&, int status, const char*, std::function<void(Message&)> extra) override
    {
        Message r;
        if (extra)
            extra(r);
        replies.push_back(std::to_string(status) + (r.header("Session-Expires") ? " timer" : ""));
    }
    // Takes the fuller route for answers with a session description: the filled message is kept
    // for the tests to look into. An INVITE's 2xx is noted as reliable because it is repeated
    // until its ACK, which an UPDATE's is not.
    void accept(const Message& req, const std::function<void(Message&)>& fill, bool answerInAck) override
    {
        Message ok;
        fill(ok);
        accepted.push_back(ok);
        replies.push_back(std::string("our 200") + (req.method == "INVITE" ? " reliable" : "") +
                          (answerInAck ? " ack-answer" : ""));
    }
    void reofferArrived(const Message& req) override { reinvitesHeard.push_back(req.method); }
    void report(CallState s, Originator o, Cause) override
    {
        reports.push_back(std::string(s == CallState::Hold ? "Hold" : s == CallState::Unhold ? "Unhold" : "?") +
                          (o == Originator::Local ? " local" : " remote"));
    }
    void dialogLost(const Message& answer) override { lost.push_back(answer.status); }

    // The final (or provisional) answer to the re-INVITE sent last.
    void answerLast(int status, std::string body = {}, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        ASSERT_FALSE(sent.empty());
        Message r;
        r.isRequest = false;
        r.status = status;
        // Marks the answer as one that came over the network. The 487 that tests make for our own
        // time-out has no Via.
        r.addHeader("Via", "SIP/2.0/WSS far.test;branch=z9hG4bK1");
        r.addHeader("CSeq", sent.back().req.headerOr("CSeq"));
        for (auto& [k, v] : extra)
            r.addHeader(k, v);
        r.body = std::move(body);
        // Copied first, because the callback may send again. That adds to the list and can move
        // its elements while the stored function is still running.
        auto cb = sent.back().onResponse;
        cb(r);
    }
    std::string lastDirection() const { return sdp::direction(sent.back().req.body); }
};

class SessionModifierTest : public FakeClockTest {
protected:
    // An empty direction gives a request without a body, that is, one without an offer.
    Message theirs(const char* method, const std::string& direction)
    {
        Message m;
        m.method = method;
        m.addHeader("CSeq", "20 " + std::string(method));
        if (!direction.empty())
            m.body = sdp::withDirection(FakeMedia::sdp("far"), direction);
        return m;
    }

    // The modifier keeps using the host and the timer, so both are declared before it and outlive
    // it.
    FakeModifierHost host_;
    SessionTimer timer_{[] {}, [] {}};
    SessionModifier mod_{host_, timer_, /*ownsCallId=*/true};
};

// A hold takes effect on our side at once; the answer decides whether it is reported, and whether
// the dialog still exists.
TEST_F(SessionModifierTest, TheFinalAnswerToAHoldDecidesWhatIsReported)
{
    struct Row {
        const char* name;
        int status;
        std::vector<std::string> reports;
        std::size_t acks;
        std::vector<int> lost;
    };
    const Row rows[] = {
        {"accepted", 200, {"Hold local"}, 1, {}},
        {"refused", 488, {}, 0, {}},
        {"the dialog is gone", 481, {}, 0, {481}},
        {"no answer in time", 408, {}, 0, {408}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeModifierHost host;
        SessionModifier mod{host, timer_, true};
        int answered = 0;
        // The callback fires when the change is settled, by acceptance or by refusal.
        ASSERT_TRUE(mod.hold([&] { ++answered; }));
        EXPECT_TRUE(host.mediaLog->held);
        EXPECT_EQ(host.lastDirection(), "sendonly");
        EXPECT_FALSE(mod.unhold()) << "one change at a time";
        EXPECT_FALSE(mod.hold());
        // A provisional answer settles nothing, so the change stays in hand.
        host.answerLast(180);
        EXPECT_EQ(answered, 0);
        host.answerLast(row.status, row.status == 200 ? FakeMedia::sdp("far") : "");
        EXPECT_EQ(host.reports, row.reports);
        // Only the 200 is acknowledged here; the ACK of a refusal belongs to the INVITE's own
        // transaction.
        EXPECT_EQ(host.acks.size(), row.acks);
        EXPECT_EQ(host.lost, row.lost);
        // After 481 or 408 the dialog is lost and the call ends, so the change is not called
        // settled.
        EXPECT_EQ(answered, row.lost.empty() ? 1 : 0);
        // A call held here stays held, whatever the far side said.
        EXPECT_EQ(mod.holdState(), (HoldState{true, false}));
        EXPECT_TRUE(host.mediaLog->held);
    }
}

// Holding closes our send path at once, but unholding waits for the final answer. If a refusal
// kept it closed, the user would stay silent after having asked to resume.
TEST_F(SessionModifierTest, AnUnholdTheFarSideRefusesStillOpensOurSendPath)
{
    ASSERT_TRUE(mod_.hold());
    host_.answerLast(200);
    int answered = 0;
    ASSERT_TRUE(mod_.unhold([&] { ++answered; }));
    EXPECT_TRUE(host_.mediaLog->held) << "the send path opens once the far side took the offer";
    EXPECT_EQ(host_.lastDirection(), "sendrecv");
    host_.answerLast(606);
    EXPECT_FALSE(host_.mediaLog->held);
    EXPECT_EQ(answered, 1);
    // No unhold is reported, as the far side did not agree to it, though the state here is no
    // longer held.
    EXPECT_EQ(host_.reports, std::vector<std::string>{"Hold local"});
    EXPECT_EQ(mod_.holdState(), (HoldState{false, false}));
}

// A change the far side refuses, or takes without an answer our media can
// use, leaves the media as last agreed: it takes our offer back, and the far
// side's next offer is answered.
TEST_F(SessionModifierTest, AfterARefusedChangeTheMediaAnswersTheFarSidesNextOffer)
{
    // The value settled is how often the hold's callback has run by the time the far side's offer
    // arrives.
    struct Row {
        const char* name;
        int status;
        std::string body;
        bool ourTimeOut; // the 487 of our own CANCEL, made here
        int settled;     // 0: retried later (a glare)
    };
    const Row rows[] = {
        {"refused", 488, "", false, 1},
        {"refused by a server on the way", 503, "", false, 1},
        {"given up waiting", 487, "", true, 1},
        {"a glare, retried later", 491, "", false, 0},
        {"taken without an answer", 200, "", false, 1},
        {"taken with an answer the media refuses", 200, FakeMedia::sdp("unfit"), false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeModifierHost host;
        // The fake media throws out exactly this description, which the last row sends as the
        // answer.
        host.mediaLog->refused = "unfit";
        SessionModifier mod{host, timer_, true};
        int answered = 0;
        ASSERT_TRUE(mod.hold([&] { ++answered; }));
        ASSERT_TRUE(host.mediaLog->offerOpen);
        // Made by hand, without the Via that a real answer has, to stand for the end of a request
        // we cancelled ourselves.
        if (row.ourTimeOut) {
            Message cancelled;
            cancelled.isRequest = false;
            cancelled.status = 487;
            host.sent.back().onResponse(cancelled);
        } else {
            host.answerLast(row.status, row.body);
        }
        EXPECT_EQ(answered, row.settled);
        // Once, even for the 491 that is retried. An offer left open would block the media from
        // taking the far side's offer next.
        EXPECT_EQ(host.mediaLog->withdrawn, 1);
        // No time is advanced before the check, so the answer has to be out when this call
        // returns. The result is kept so that the work behind it lives to the end of the row.
        auto t = mod.onReoffer(theirs("INVITE", "sendonly"));
        EXPECT_EQ(host.replies, std::vector<std::string>{"our 200 reliable"});
    }
}

// When two re-INVITEs cross, both sides get 491. The owner of the Call-ID waits 2.1 to 4 seconds
// and the other side 0 to 2, so the ranges don't overlap and the retries can't meet again.
TEST_F(SessionModifierTest, GlareIsRetriedAfterAWaitByWhoOwnsTheCallIdUpToFourTimes)
{
    struct Row {
        bool owner;
        long long minWait, maxWait;
    };
    for (const Row& row : {Row{true, 2100, 4000}, Row{false, 0, 2000}}) {
        SCOPED_TRACE(row.owner ? "owner" : "other side");
        FakeModifierHost host;
        SessionModifier mod{host, timer_, row.owner};
        int answered = 0;
        ASSERT_TRUE(mod.hold([&] { ++answered; }));
        for (int retry = 1; retry <= 4; ++retry) {
            host.answerLast(491);
            const std::size_t before = host.sent.size();
            // For the owner nothing may leave by 2099 ms. The other side may retry at once, so
            // there is nothing to check beforehand.
            if (row.minWait > 0) {
                clock_.advance(Millis{row.minWait - 1});
                EXPECT_EQ(host.sent.size(), before) << "retry " << retry;
            }
            // Moves to the end of the range: 4000 - 2099 = 1901 ms more for the owner, the full
            // 2000 for the other side. The wait is drawn from the range, so just its two ends can
            // be tested.
            clock_.advance(Millis{row.maxWait - std::max<long long>(row.minWait - 1, 0)});
            ASSERT_EQ(host.sent.size(), before + 1) << "retry " << retry;
            EXPECT_EQ(host.lastDirection(), "sendonly");
        }
        // One first try and four retries make five requests. This answer then settles the change
        // like any refusal.
        host.answerLast(491);
        clock_.advance(10s);
        EXPECT_EQ(host.sent.size(), 5u) << "the fifth 491 is a refusal";
        EXPECT_EQ(answered, 1);
        EXPECT_TRUE(host.reports.empty());
    }
}

// While our offer is open a second one can't be handled, so theirs gets 491. Once ours has been
// refused and just waits for its retry, theirs can go first.
TEST_F(SessionModifierTest, TheFarSidesOfferIsTakenWhileOurRetryWaitsAndRefusedWhileOursIsOpen)
{
    ASSERT_TRUE(mod_.hold());
    // Our re-INVITE is open: theirs crosses it.
    auto t1 = mod_.onReoffer(theirs("INVITE", "sendrecv"));
    EXPECT_EQ(host_.replies, std::vector<std::string>{"491"});
    // From here our hold is only planned again; no offer is on its way.
    host_.answerLast(491);
    // Our retry waits: theirs is taken, answered in our hold's direction.
    auto t2 = mod_.onReoffer(theirs("INVITE", "sendonly"));
    ASSERT_EQ(host_.accepted.size(), 1u);
    // Their sendonly alone would be answered with recvonly. Our own hold takes the receiving away
    // as well.
    EXPECT_EQ(sdp::direction(host_.accepted[0].body), "inactive");
    EXPECT_EQ(host_.reports, std::vector<std::string>{"Hold remote"});
    // The first value is our hold, the second theirs.
    EXPECT_EQ(mod_.holdState(), (HoldState{true, true}));
    // One entry for two requests: the one refused with 491 is not passed on.
    EXPECT_EQ(host_.reinvitesHeard, std::vector<std::string>{"INVITE"});
    // Four seconds is the longest wait for the owner of the Call-ID, so the retry is out for
    // certain.
    clock_.advance(4s);
    ASSERT_EQ(host_.sent.size(), 2u);
    // The retry is built from the state of now, not from the first offer's sendonly: with both
    // sides holding it must say inactive.
    EXPECT_EQ(host_.lastDirection(), "inactive");
    host_.answerLast(200);
    EXPECT_EQ(host_.reports, (std::vector<std::string>{"Hold remote", "Hold local"}));
}

// The answer depends on three things: the state of the dialog, whether there is an offer, and
// whether it came by INVITE or by UPDATE.
TEST_F(SessionModifierTest, TheFarSidesOffersAreAnsweredByKind)
{
    // For a re-INVITE without an offer, answerDirection is that of the offer in our 200.
    struct Row {
        const char* name;
        const char* method;
        std::string direction; // of their offer; empty: none
        bool confirmed, ended, mediaFails;
        std::vector<std::string> replies;
        std::string answerDirection; // of our answer or offer; empty: none
        std::vector<std::string> reports;
    };
    // With no offer to answer, a re-INVITE gets ours in the 200 and the far side's answer comes
    // with the ACK, while an UPDATE gets a bare 200. Media that refuses gives 488 and leaves the
    // call alone. Before confirmation the sender should try again, so 491; after the end there is
    // no dialog, so 481.
    const Row rows[] = {
        {"re-INVITE holding us", "INVITE", "sendonly", true, false, false, {"our 200 reliable"}, "recvonly", {"Hold remote"}},
        {"UPDATE with an offer", "UPDATE", "sendrecv", true, false, false, {"our 200"}, "sendrecv", {}},
        {"UPDATE without one", "UPDATE", "", true, false, false, {"200 timer"}, "", {}},
        {"re-INVITE without an offer", "INVITE", "", true, false, false, {"our 200 reliable ack-answer"}, "sendrecv", {}},
        {"an offer the media refuses", "INVITE", "sendrecv", true, false, true, {"488"}, "", {}},
        {"before the dialog is confirmed", "INVITE", "sendrecv", false, false, false, {"491"}, "", {}},
        {"after the call ended", "INVITE", "sendrecv", false, true, false, {"481"}, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeModifierHost host;
        host.isConfirmed = row.confirmed;
        host.isEnded = row.ended;
        SessionTimer timer{[] {}, [] {}};
        // Begins with us as the refresher, so a change to the far side can be seen.
        timer.start(1800, true);
        SessionModifier mod{host, timer, false};
        if (row.mediaFails)
            host.mediaHandler = std::make_unique<RefusingMedia>();
        auto t = mod.onReoffer(theirs(row.method, row.direction));
        EXPECT_EQ(host.replies, row.replies);
        EXPECT_EQ(host.accepted.size(), row.replies[0].starts_with("our 200") ? 1u : 0u);
        for (const Message& ok : host.accepted) {
            EXPECT_EQ(sdp::direction(ok.body), row.answerDirection);
            // The interval starts again, refreshed by the sender of the request.
            EXPECT_EQ(ok.headerOr("Session-Expires"), "1800;refresher=uac");
        }
        // This holds for the refused offer too: even the request answered with 488 counts as a
        // sign of life and makes the far side the refresher.
        EXPECT_EQ(timer.weRefresh(), !row.confirmed) << "a request outside a confirmed dialog changes nothing";
        EXPECT_EQ(host.reports, row.reports);
    }
}

// A refresh tells the far side our new address by re-INVITE. It can't overtake a change that is
// still open.
TEST_F(SessionModifierTest, ATargetRefreshWaitsForTheChangeInHandAndKeepsAskedIceRestarts)
{
    host_.mediaLog->canRestart = true;
    int answered = 0;
    ASSERT_TRUE(mod_.hold([&] { ++answered; }));
    // Both calls are remembered as one refresh. The second asks for no ICE restart, but must not
    // cancel the one asked for by the first.
    mod_.refreshTarget(true);
    mod_.refreshTarget(false);
    EXPECT_EQ(host_.sent.size(), 1u);
    host_.answerLast(200);
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(host_.sent.size(), 2u) << "the refresh leaves once the hold is settled";
    EXPECT_EQ(host_.mediaLog->restarts, 1);
    // The refresh offers the direction in force, so a held call isn't resumed by it, and no second
    // hold is reported.
    EXPECT_EQ(host_.lastDirection(), "sendonly");
    host_.answerLast(200);
    EXPECT_EQ(host_.sent.size(), 2u);
    EXPECT_EQ(host_.reports, std::vector<std::string>{"Hold local"});

    // Our own time-out cancelled a re-INVITE (a local 487), whose 2xx still
    // came: one new offer brings the two sides together again.
    mod_.refreshTarget(false);
    // Copied out of the list, because the late 2xx makes the modifier send again and the list
    // grows.
    auto late = host_.sent.back().onResponse;
    Message cancelled;
    cancelled.isRequest = false;
    cancelled.status = 487;
    late(cancelled);
    Message ok;
    ok.isRequest = false;
    ok.status = 200;
    ok.addHeader("CSeq", host_.sent.back().req.headerOr("CSeq"));
    // Taken after the change was closed by the local 487. The far side now has an offer that we
    // took back, so a new one must go out. The repeated 2xx gets an ACK but no further offer.
    late(ok);
    late(ok);
    // The hold, the joined refresh, the cancelled one and the new offer.
    EXPECT_EQ(host_.sent.size(), 4u);
    EXPECT_EQ(host_.acks.size(), 4u) << "every 2xx gets its ACK";
}

// An ICE restart takes the media off its old transport: refused, the call
// has nothing left to carry it and ends (BYE); a plain refresh refused
// leaves the call as it was. A 491 is still tried again.
TEST_F(SessionModifierTest, ARefusedIceRestartEndsTheCall)
{
    // The answers are given one after another, each to the request sent last.
    struct Row {
        const char* name;
        bool restart;
        std::vector<int> answers;
        std::vector<int> lost;
        int restarts;
    };
    // A glare makes the retry restart ICE again, hence 2 restarts before the 500 that ends the
    // call. What is reported as lost carries the status of the refusal.
    const Row rows[] = {
        {"restart refused", true, {488}, {488}, 1},
        {"restart refused after a glare", true, {491, 500}, {500}, 2},
        {"restart taken", true, {200}, {}, 1},
        {"plain refresh refused", false, {488}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeModifierHost host;
        host.mediaLog->canRestart = true;
        SessionModifier mod{host, timer_, true};
        mod.refreshTarget(row.restart);
        for (int status : row.answers) {
            host.answerLast(status, status == 200 ? FakeMedia::sdp("far") : "");
            // Longer than the 4 s a retry can wait, so the next answer in the row meets the
            // retried request.
            clock_.advance(5s);
        }
        EXPECT_EQ(host.lost, row.lost);
        EXPECT_EQ(host.mediaLog->restarts, row.restarts);
    }
}

// When the call ends, a change may still be waiting for its retry. It must not send into an ended
// dialog, but whoever asked for it has to be told.
TEST_F(SessionModifierTest, StoppingDropsTheChangeInHandAndItsRetry)
{
    int answered = 0;
    ASSERT_TRUE(mod_.hold([&] { ++answered; }));
    host_.answerLast(491);
    // Hands over the callback of the open change, and the caller runs it when its own clearing up
    // allows.
    auto pending = mod_.stop();
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(answered, 1);
    // Well past the longest wait for a retry, so just the first request has been sent.
    clock_.advance(10s);
    EXPECT_EQ(host_.sent.size(), 1u);
    // The callback was given away by the first stop, so a second one can't lead to telling it
    // twice.
    EXPECT_FALSE(mod_.stop());
}

} // namespace
} // namespace tvy::sip::test
