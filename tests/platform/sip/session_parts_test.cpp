// The small parts of a SIP session, each alone on the fake clock: the
// retransmission of our 2xx until its ACK, the session timer, the INFO queue
// and the two sides of a REFER.

#include "platform/async/clock.h"
#include "platform/sip/answer_retransmitter.h"
#include "platform/sip/info_queue.h"
#include "platform/sip/message.h"
#include "platform/sip/refer_parts.h"
#include "platform/sip/session_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::sip::test {
namespace {

using namespace std::chrono_literals;

class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }
    // Milliseconds since the test began.
    long long now() const
    {
        return std::chrono::duration_cast<Millis>(clock_.steadyNow() - start_).count();
    }

    FakeClock clock_;
    SteadyTime start_ = clock_.steadyNow();
};

Message okOf(std::uint32_t cseq)
{
    Message m;
    m.isRequest = false;
    m.status = 200;
    m.reason = "OK";
    m.addHeader("CSeq", std::to_string(cseq) + " INVITE");
    return m;
}

// ---- Our 2xx, sent again until its ACK -------------------------------------------

class AnswerRetransmitterTest : public FakeClockTest {
protected:
    void SetUp() override
    {
        FakeClockTest::SetUp();
        part_ = std::make_unique<AnswerRetransmitter>(
            500ms, 4000ms,
            [this](const Message& m) {
                sentAt_.push_back(now());
                sentCSeq_.push_back(parseCSeq(m.headerOr("CSeq"))->number);
            },
            [this] {
                noAckAt_.push_back(now());
                if (dropOnNoAck_)
                    part_.reset();
            });
    }

    std::unique_ptr<AnswerRetransmitter> part_;
    std::vector<long long> sentAt_, noAckAt_;
    std::vector<std::uint32_t> sentCSeq_;
    bool dropOnNoAck_ = false;
};

TEST_F(AnswerRetransmitterTest, SendsAtT1DoublingUpToT2UntilTheAckTimeOutThenTellsOnce)
{
    part_->start(okOf(1), 1, 32000ms);
    clock_.advance(60s);
    EXPECT_EQ(sentAt_, (std::vector<long long>{0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500}));
    EXPECT_EQ(noAckAt_, std::vector<long long>{32000});
    EXPECT_FALSE(part_->waiting());
    EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(AnswerRetransmitterTest, OnlyTheAckOfOurCSeqStopsIt)
{
    struct Row {
        const char* name;
        std::vector<std::pair<Millis, std::uint32_t>> acks; // when, CSeq
        std::vector<bool> taken;
        std::vector<long long> sent;
        bool noAck;
    };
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
        start_ = clock_.steadyNow();
        part_->start(okOf(7), 7, 5000ms);
        Millis at{0};
        for (std::size_t i = 0; i < row.acks.size(); ++i) {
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

TEST_F(AnswerRetransmitterTest, ANewAnswerReplacesTheOneWaitingAndStopEndsItQuietly)
{
    part_->start(okOf(1), 1, 32000ms);
    clock_.advance(600ms); // sent at 0 and 500
    part_->start(okOf(2), 2, 32000ms); // a re-INVITE answered before the ACK came
    EXPECT_FALSE(part_->acknowledge(1));
    clock_.advance(500ms);
    EXPECT_EQ(sentCSeq_, (std::vector<std::uint32_t>{1, 1, 2, 2}));
    EXPECT_EQ(sentAt_.back(), 1100);
    EXPECT_TRUE(part_->acknowledge(2));

    part_->start(okOf(3), 3, 32000ms);
    part_->stop();
    clock_.advance(60s);
    EXPECT_EQ(sentCSeq_.size(), 5u);
    EXPECT_TRUE(noAckAt_.empty());
    EXPECT_FALSE(part_->acknowledge(3));
}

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
    SessionTimer timer_{[this] { refreshedAt_.push_back(now()); }, [this] { expiredAt_.push_back(now()); }};
    std::vector<long long> refreshedAt_, expiredAt_;
};

Message withHeaders(std::vector<std::pair<std::string, std::string>> headers)
{
    Message m;
    for (auto& [k, v] : headers)
        m.addHeader(k, v);
    return m;
}

TEST_F(SessionTimerTest, AnAnswerDecidesTheIntervalAndWhoRefreshes)
{
    struct Row {
        const char* name;
        std::optional<std::string> sessionExpires; // of the 2xx
        bool weAreUac;
        std::int64_t configured;
        std::int64_t interval; // 0: no timer
        bool weRefresh;
        long long firesAt; // ms
    };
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
        SessionTimer t{[this] { refreshedAt_.push_back(now()); }, [this] { expiredAt_.push_back(now()); }};
        refreshedAt_.clear();
        expiredAt_.clear();
        start_ = clock_.steadyNow();
        Message ok = row.sessionExpires ? withHeaders({{"Session-Expires", *row.sessionExpires}}) : Message{};
        t.setup(ok, row.weAreUac, /*initial=*/true, row.configured);
        EXPECT_EQ(t.interval(), row.interval);
        EXPECT_EQ(t.active(), row.interval > 0);
        if (row.interval > 0)
            EXPECT_EQ(t.weRefresh(), row.weRefresh);
        EXPECT_EQ(t.running(), row.firesAt >= 0);
        if (row.firesAt < 0)
            continue;
        clock_.advance(Millis{row.firesAt - 1});
        EXPECT_TRUE(refreshedAt_.empty() && expiredAt_.empty());
        clock_.advance(1ms);
        EXPECT_EQ(row.weRefresh ? refreshedAt_ : expiredAt_, std::vector<long long>{row.firesAt});
        EXPECT_TRUE((row.weRefresh ? expiredAt_ : refreshedAt_).empty());
    }
}

TEST_F(SessionTimerTest, ALaterAnswerOrRequestStartsTheIntervalAgain)
{
    timer_.setup(withHeaders({{"Session-Expires", "120;refresher=uac"}}), true, true, 120);
    clock_.advance(50s);
    // A re-INVITE's 2xx without Session-Expires keeps the interval in force.
    timer_.setup(Message{}, true, false, 120);
    EXPECT_EQ(timer_.interval(), 120);
    clock_.advance(59s);
    EXPECT_TRUE(refreshedAt_.empty());
    clock_.advance(1s);
    EXPECT_EQ(refreshedAt_, std::vector<long long>{110000});

    // The far side's UPDATE makes itself the refresher with a new interval;
    // one below the smallest keeps the interval in force.
    timer_.restartFromRequest(withHeaders({{"Session-Expires", "200;refresher=uac"}}));
    EXPECT_EQ(timer_.interval(), 200);
    EXPECT_FALSE(timer_.weRefresh());
    timer_.restartFromRequest(withHeaders({{"Session-Expires", "30;refresher=uas"}}));
    EXPECT_EQ(timer_.interval(), 200);
    EXPECT_TRUE(timer_.weRefresh());
    timer_.restartFromRequest(Message{});
    EXPECT_FALSE(timer_.weRefresh());
    clock_.advance(200s - 32s);
    EXPECT_EQ(expiredAt_, std::vector<long long>{110000 + 168000});

    Message update;
    timer_.addSessionExpires(update, "uac");
    Message answer;
    timer_.addSessionExpiresAnswer(answer);
    EXPECT_EQ(update.headerOr("Session-Expires"), "200;refresher=uac");
    EXPECT_EQ(answer.headerOr("Session-Expires"), "200;refresher=uac"); // the far side refreshes

    timer_.stop();
    EXPECT_TRUE(timer_.active());
    EXPECT_FALSE(timer_.running());
}

TEST_F(SessionTimerTest, AnIncomingInviteIsAnsweredWithWhatItAskedFor)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> invite;
        std::int64_t configured;
        std::string sessionExpires; // of our 2xx; empty: none
        std::string require;
        long long refreshAt, expireAt; // after the ACK; -1: never
    };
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
        SessionTimer t{[this] { refreshedAt_.push_back(now()); }, [this] { expiredAt_.push_back(now()); }};
        refreshedAt_.clear();
        expiredAt_.clear();
        start_ = clock_.steadyNow();
        t.prepareIncoming(withHeaders(row.invite), row.configured);
        Message ok;
        t.addToInitialAnswer(ok);
        EXPECT_EQ(ok.headerOr("Session-Expires"), row.sessionExpires);
        EXPECT_EQ(ok.headerOr("Require"), row.require);
        EXPECT_FALSE(t.running()); // nothing runs before the ACK
        t.startAgreed();
        clock_.advance(3600s);
        EXPECT_EQ(refreshedAt_, row.refreshAt < 0 ? std::vector<long long>{} : std::vector<long long>{row.refreshAt});
        EXPECT_EQ(expiredAt_, row.expireAt < 0 ? std::vector<long long>{} : std::vector<long long>{row.expireAt});
    }

    Message invite;
    SessionTimer::addOffer(invite, 120);
    EXPECT_EQ(invite.headerOr("Session-Expires"), "120;refresher=uac");
    Message plain;
    SessionTimer::addOffer(plain, 0);
    EXPECT_FALSE(plain.header("Session-Expires"));
}

// ---- The INFO queue -------------------------------------------------------------------

TEST(InfoQueueTest, OneInFlightAtATimeInOrderAndNoneWhileTheDialogCannotCarryThem)
{
    bool open = true;
    std::vector<std::string> sent;
    InfoQueue q([&] { return open; }, [&](const InfoQueue::Info& i) { sent.push_back(i.body); });

    q.push({"application/dtmf-relay", "1", {}});
    q.push({"application/dtmf-relay", "2", {}});
    q.push({"application/dtmf-relay", "3", {"X-Key: three"}});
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
    q.push({"text/plain", "4", {}});
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
    q.answered();
    q.answered();
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(q.inFlight());

    q.push({"text/plain", "5", {}});
    q.push({"text/plain", "6", {}});
    q.clear();
    q.answered();
    EXPECT_EQ(sent.back(), "5");
    EXPECT_FALSE(q.inFlight());
}

// ---- REFER ----------------------------------------------------------------------------

// What a subscriber heard, one line per call.
std::shared_ptr<ReferSubscriber> recordingSubscriber(std::vector<std::string>& heard)
{
    auto sub = std::make_shared<ReferSubscriber>();
    sub->requestSucceeded = [&heard](int st) { heard.push_back("succeeded " + std::to_string(st)); };
    sub->requestFailed = [&heard](const Cause& c) { heard.push_back("refused " + std::to_string(c.statusCode)); };
    sub->trying = [&heard](int st, const std::string&) { heard.push_back("trying " + std::to_string(st)); };
    sub->progress = [&heard](int st, const std::string&) { heard.push_back("progress " + std::to_string(st)); };
    sub->accepted = [&heard](int st, const std::string&) { heard.push_back("accepted " + std::to_string(st)); };
    sub->failed = [&heard](const Cause& c) { heard.push_back("failed " + std::to_string(c.statusCode) + " " + c.reasonPhrase); };
    return sub;
}

Message notifyOf(const std::string& event, const std::string& state, const std::string& body)
{
    Message n;
    n.method = "NOTIFY";
    n.addHeader("Event", event);
    n.addHeader("Subscription-State", state);
    n.body = body;
    return n;
}

TEST(ReferSubscriptionsTest, ANotifyReachesTheSubscriptionItNamesUntilItsFinalOne)
{
    struct Row {
        const char* name;
        Message notify;
        std::vector<std::string> heard5, heard9; // by the REFERs of CSeq 5 and 9
        std::size_t left;
    };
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
    subs.onNotify(notifyOf("refer;id=3", "terminated", "SIP/2.0 503 Service Unavailable\r\n"));
    EXPECT_EQ(heard, (std::vector<std::string>{"trying 100", "accepted 200"}));
    subs.add(4, sub);
    subs.forget(4);
    EXPECT_EQ(subs.size(), 0u);
}

Message referTo(const char* referTo)
{
    Message m;
    m.method = "REFER";
    m.addHeader("CSeq", "40 REFER");
    if (referTo)
        m.addHeader("Refer-To", referTo);
    return m;
}

TEST(IncomingReferRequestTest, ReadsTheTargetAndItsReplaces)
{
    struct Row {
        const char* name;
        const char* referTo;
        bool valid;
        std::string user;
        std::optional<ReplacesTarget> replaces;
    };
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
    r->notify(180, "Ringing");
    r->notify(486, "Busy Here");
    r->notify(200, "OK");
    ASSERT_EQ(sent.size(), 3u);
    for (const Message& n : sent) {
        EXPECT_EQ(n.headerOr("Event"), "refer;id=40");
        EXPECT_EQ(n.headerOr("Content-Type"), "message/sipfrag;version=2.0");
    }
    EXPECT_EQ(sent[0].headerOr("Subscription-State"), "active;expires=60");
    EXPECT_EQ(sent[0].body, "SIP/2.0 100 Trying\r\n");
    EXPECT_EQ(sent[1].body, "SIP/2.0 180 Ringing\r\n");
    EXPECT_EQ(sent[2].headerOr("Subscription-State"), "terminated;reason=noresource");
    EXPECT_EQ(sent[2].body, "SIP/2.0 486 Busy Here\r\n");
}

} // namespace
} // namespace tvy::sip::test
