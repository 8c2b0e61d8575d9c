// The answers to our INVITE, alone against a fake session: provisional
// answers with early media, a pending CANCEL, the 2xx of every fork, the
// final SDP and failures.

#include "platform/async/clock.h"
#include "platform/sip/invite_answers.h"
#include "platform/sip/message.h"

#include "fake_sip.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::sip::test {
namespace {

// A description named `who` whose origin has `version`.
std::string sdpOf(const std::string& who, int version = 1)
{
    // A row that names no description gets an empty string here, not a description with an empty
    // name.
    if (who.empty())
        return {};
    std::string s = FakeMedia::sdp(who.c_str());
    const std::string v = std::to_string(version);
    // Overwrites the seven characters "o=- 1 1" that FakeMedia::sdp() writes, so version 2 gives
    // "o=- 2 2". Two descriptions of the same name and version are therefore equal to the byte.
    s.replace(s.find("o=- 1 1"), 7, "o=- " + v + " " + v);
    return s;
}

// Cuts out the text between "s=" and the end of that line: a description made by sdpOf("early")
// gives "early". The text has to contain an s= line, so it is not meant for an empty description.
std::string nameOf(const std::string& sdp)
{
    const auto at = sdp.find("\r\ns=") + 4;
    return sdp.substr(at, sdp.find("\r\n", at) - at);
}

// Media that refuses a description named "refused", and notes whether its
// session was held by the one who asked while it worked.
class AnswerMedia final : public MediaHandler {
public:
    // The session is held weakly so that the media does not add to the count it looks at below.
    explicit AnswerMedia(std::weak_ptr<int> session) : session_(std::move(session)) {}

    std::vector<std::string> applied; // by name
    bool heldWhileWorking = true;

    Task<std::string> createOffer() override { co_return sdpOf("offer"); }
    Task<std::string> createAnswer() override { co_return sdpOf("answer"); }
    Task<void> setRemoteDescription(SdpType, std::string s) override
    {
        // The host itself owns one reference, so a count above 1 means that the caller took
        // keepAlive() and still holds it. The flag stays false after one miss, and stays true when
        // no description came at all.
        heldWhileWorking = heldWhileWorking && session_.use_count() > 1;
        // A refused description leaves through the exception before it is noted, so it does not
        // show up among the applied ones.
        if (nameOf(s) == "refused")
            throw std::runtime_error("not acceptable");
        applied.push_back(nameOf(s));
        co_return;
    }
    void setHold(bool) override {}
    void setMuted(bool) override {}
    bool sendDtmf(const std::string&) override { return false; }
    void close() override {}

private:
    std::weak_ptr<int> session_;
};

// An outgoing call as the answers see it: what it sent and reported.
class FakeAnswersHost final : public InviteAnswers::Host {
public:
    enum class Phase { Calling, Confirmed, Ended };

    // Has to be declared before mediaHandler, whose initializer reads it.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    std::unique_ptr<AnswerMedia> mediaHandler = std::make_unique<AnswerMedia>(life);
    Phase phase = Phase::Calling;
    bool agentGone = false;
    // "PROGRESS 183 remote", "ACK b1 cseq 3", "BYE c1 cseq 4", "CANCEL",
    // "new offer", "hang up 488", ...
    std::vector<std::string> did;
    // A listener's answer to a report (it may end the call).
    std::function<void(CallState)> onReport;

    // Turns each ACK and BYE into a line of the log, with the tag that tells the forks apart. The
    // callbacks keep a pointer to this host, so it must outlive the InviteAnswers they are given
    // to; the tests declare it first.
    InviteAcks acks()
    {
        return InviteAcks(
            [this](Message ack) {
                did.push_back("ACK " + parseNameAddr(ack.headerOr("To"))->tag() + " cseq " +
                              std::to_string(parseCSeq(ack.headerOr("CSeq"))->number));
                return ack;
            },
            [this](const Message& ack) { did.push_back("ACK again " + parseNameAddr(ack.headerOr("To"))->tag()); },
            [this](const DialogRoute& fork, std::uint32_t cseq) {
                did.push_back("BYE " + fork.remoteTag + " cseq " + std::to_string(cseq));
            });
    }

    std::shared_ptr<void> keepAlive() override { return life; }
    bool gone() const override { return agentGone; }
    bool calling() const override { return phase == Phase::Calling; }
    bool confirmed() const override { return phase == Phase::Confirmed; }
    bool ended() const override { return phase == Phase::Ended; }
    MediaHandler* media() const override { return mediaHandler.get(); }
    std::int64_t configuredSessionExpires() const override { return 1800; }
    // The same number as in outgoingDialog(3) and in the "3 INVITE" of answerOf(). The three have
    // to change together.
    std::uint32_t inviteSeq() const override { return 3; }
    // Only moves the phase on and logs nothing; the CONFIRMED line in the log comes from report().
    void confirm() override { phase = Phase::Confirmed; }
    void cancelInvite() override { did.push_back("CANCEL"); }
    void reoffer() override { did.push_back("new offer"); }
    void report(CallState s, Originator o, Cause c) override
    {
        // Logged before the listener runs, so the report is on record even when the listener ends
        // the call in answer to it.
        did.push_back(describe(s, o, c));
        if (onReport)
            onReport(s);
    }
    // Logs in the same form as report() but ends the call first and does not ask the listener.
    void finish(CallState s, Originator o, Cause c) override
    {
        phase = Phase::Ended;
        did.push_back(describe(s, o, c));
    }
    void terminate(int status, const std::string&) override
    {
        phase = Phase::Ended;
        did.push_back("hang up " + std::to_string(status));
    }

private:
    // Leaves out a status code of 0: a 183 from the far side becomes "PROGRESS 183 remote", a
    // stream without a code "STREAM remote".
    static std::string describe(CallState s, Originator o, const Cause& c)
    {
        return std::string(toString(s)) + (c.statusCode ? " " + std::to_string(c.statusCode) : "") +
               (o == Originator::Local ? " local" : o == Originator::Remote ? " remote" : " system");
    }
};

// An answer to our INVITE of CSeq 3 from the fork tagged `tag`, with the
// description `who` (none when empty).
Message answerOf(int status, const std::string& tag, const std::string& who = {}, int version = 1)
{
    Message r;
    r.isRequest = false;
    r.status = status;
    r.reason = "Why";
    r.addHeader("Via", "SIP/2.0/WSS ua.invalid;branch=z9hG4bK1");
    r.addHeader("To", "<sip:2002@pbx.test>" + (tag.empty() ? std::string{} : ";tag=" + tag));
    r.addHeader("CSeq", "3 INVITE");
    if (status >= 200 && status < 300) {
        r.addHeader("Contact", "<sip:" + tag + "@10.0.0.2;transport=ws>");
        r.addHeader("Session-Expires", "1800;refresher=uac");
    }
    if (!who.empty()) {
        r.addHeader("Content-Type", "application/sdp");
        r.body = sdpOf(who, version);
    }
    return r;
}

class InviteAnswersTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }

    FakeClock clock_;
    FakeAnswersHost host_;
    Dialog dialog_ = outgoingDialog(3);
    SessionTimer timer_{[] {}, [] {}};
    // Built from the members above, so it has to stay the last one: members are constructed in the
    // order of their declaration and destroyed in reverse.
    InviteAnswers answers_{host_, dialog_, timer_, host_.acks()};
};

struct Answer {
    int status = 0;
    std::string tag = {}, sdp = {};
    int version = 1;
};

// The first tag in an answer above 100 names the dialog and stays: in the third row c1 comes
// second, and neither its tag nor its description replaces those of b1. A refused description does
// not count as the first, so in the last row the next one is still taken.
TEST_F(InviteAnswersTest, ProvisionalAnswersNameTheEarlyDialogAndTheFirstDescriptionTakenIsPlayed)
{
    struct Row {
        const char* name;
        std::vector<Answer> answers;
        std::string tag;
        std::vector<std::string> applied, did;
    };
    const Row rows[] = {
        {"ringing", {{100, ""}, {180, "b1"}}, "b1", {}, {"PROGRESS 180 remote"}},
        {"a tag in a 100 names nothing", {{100, "x1"}, {180, ""}}, "", {}, {"PROGRESS 180 remote"}},
        {"early media, then another fork's",
         {{183, "b1", "early"}, {183, "c1", "other", 2}, {180, "b1"}},
         "b1",
         {"early"},
         {"PROGRESS 183 remote", "PROGRESS 183 remote", "PROGRESS 180 remote"}},
        {"early media the media refuses, then some it takes",
         {{183, "b1", "refused"}, {183, "b1", "early", 2}},
         "b1",
         {"early"},
         {"PROGRESS 183 remote", "PROGRESS 183 remote"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeAnswersHost host;
        // A copy for each row, because the answers write the remote tag into the dialog and the
        // next row has to start without one.
        Dialog dialog = dialog_;
        // The rows hold no 2xx, so they can share the fixture's timer. Tests that send a 2xx make
        // a timer for each row.
        InviteAnswers answers{host, dialog, timer_, host.acks()};
        for (const Answer& a : row.answers)
            answers.onResponse(answerOf(a.status, a.tag, a.sdp, a.version));
        EXPECT_EQ(dialog.route.remoteTag, row.tag);
        EXPECT_EQ(host.mediaHandler->applied, row.applied);
        EXPECT_EQ(host.did, row.did);
        EXPECT_TRUE(host.mediaHandler->heldWhileWorking);
        EXPECT_TRUE(host.calling());
    }
}

// An early description that was taken is the answer to our offer, so a different one in the 2xx is
// not applied on top of it but leads to a new offer. The ACK comes first in each row, even where
// the media then refuses the description and the call is hung up with 488.
TEST_F(InviteAnswersTest, TheFirstTwoHundredConfirmsAndItsDescriptionIsTheAnswerUnlessAnEarlyOneIsInPlace)
{
    struct Row {
        const char* name;
        std::string early; // the description of a 183 first; none when empty
        std::string final;
        // With version 1 the 2xx repeats the description of the 183 to the byte; version 2 makes
        // its origin differ as well as its name.
        int finalVersion;
        std::vector<std::string> applied, did;
    };
    const Row rows[] = {
        {"no early answer", "", "final", 1, {"final"}, {"ACK b1 cseq 3", "CONFIRMED 200 local", "STREAM remote"}},
        {"no description anywhere", "", "", 1, {}, {"ACK b1 cseq 3", "CONFIRMED 200 local"}},
        {"the early answer again",
         "early",
         "early",
         1,
         {"early"},
         {"PROGRESS 183 remote", "ACK b1 cseq 3", "CONFIRMED 200 local", "STREAM remote"}},
        {"a final answer that differs from the early one",
         "early",
         "final",
         2,
         {"early"},
         {"PROGRESS 183 remote", "ACK b1 cseq 3", "CONFIRMED 200 local", "new offer", "STREAM remote"}},
        {"the early answer was refused",
         "refused",
         "final",
         2,
         {"final"},
         {"PROGRESS 183 remote", "ACK b1 cseq 3", "CONFIRMED 200 local", "STREAM remote"}},
        {"a final answer the media refuses",
         "",
         "refused",
         1,
         {},
         {"ACK b1 cseq 3", "CONFIRMED 200 local", "hang up 488"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeAnswersHost host;
        Dialog dialog = dialog_;
        SessionTimer timer{[] {}, [] {}};
        InviteAnswers answers{host, dialog, timer, host.acks()};
        if (!row.early.empty())
            answers.onResponse(answerOf(183, "b1", row.early));
        answers.onResponse(answerOf(200, "b1", row.final, row.finalVersion));
        EXPECT_EQ(host.mediaHandler->applied, row.applied);
        EXPECT_EQ(host.did, row.did);
        EXPECT_TRUE(host.mediaHandler->heldWhileWorking);
        EXPECT_EQ(dialog.route.remoteTarget, "sip:b1@10.0.0.2;transport=ws");
        EXPECT_EQ(timer.interval(), 1800) << "the 2xx that made the dialog sets the session timer up";
        // The 2xx says refresher=uac, and the side that sent the INVITE is the uac, so the
        // refreshes are ours.
        EXPECT_TRUE(timer.weRefresh());

        // Sent again, the same 2xx only gets its ACK again; another fork's
        // call is acknowledged and ended.
        host.did.clear();
        answers.onResponse(answerOf(200, "b1", row.final, row.finalVersion));
        answers.onResponse(answerOf(200, "c1", "other", 3));
        // An ACK repeats the number of its INVITE, 3, while the BYE is a new request and takes the
        // next one, 4. The 2xx of b1 was answered before, so it causes no second report.
        EXPECT_EQ(host.did, (std::vector<std::string>{"ACK again b1", "ACK c1 cseq 3", "BYE c1 cseq 4"}));
        EXPECT_EQ(host.mediaHandler->applied, row.applied);
    }
}

TEST_F(InviteAnswersTest, ACancelAskedForBeforeAnyAnswerLeavesWithTheFirstAndALateTwoHundredIsEnded)
{
    // A CANCEL may not be sent before the far side has given a provisional answer, so this only
    // notes the wish. The 100 below is enough to let it go out.
    answers_.cancelAtFirstAnswer();
    // For the user the call is already over; what follows only clears up with the far side.
    host_.phase = FakeAnswersHost::Phase::Ended;
    answers_.onResponse(answerOf(100, ""));
    EXPECT_EQ(host_.did, std::vector<std::string>{"CANCEL"});
    answers_.onResponse(answerOf(183, "b1", "early"));
    answers_.onResponse(answerOf(200, "b1", "final"));
    answers_.onResponse(answerOf(487, "b1"));
    // One CANCEL for all four answers. The 200 that crossed it still has to be acknowledged and is
    // then ended with a BYE, while the 183 and the 487 add nothing.
    EXPECT_EQ(host_.did, (std::vector<std::string>{"CANCEL", "ACK b1 cseq 3", "BYE b1 cseq 4"}));
    EXPECT_TRUE(host_.mediaHandler->applied.empty());
    // The late 200 carried Session-Expires too, but a call that is over must not start a session
    // timer.
    EXPECT_FALSE(timer_.active());
}

TEST_F(InviteAnswersTest, FailuresAndListenersThatHangUpEndTheCallAsTheyCome)
{
    struct Row {
        const char* name;
        std::vector<Answer> answers;
        bool viaLess;               // the last answer was made here (no Via)
        CallState hangUpOn;         // a listener hangs up when this is reported
        std::vector<std::string> applied, did;
    };
    // A state that no row here reports, so the comparison in the listener fails and nobody hangs
    // up.
    const CallState never = CallState::Muted;
    const Row rows[] = {
        {"busy", {{180, "b1"}, {486, "b1"}}, false, never, {}, {"PROGRESS 180 remote", "FAILED 486 remote"}},
        {"no answer in time", {{408, ""}}, true, never, {}, {"FAILED 408 system"}},
        {"hung up while it rang",
         {{183, "b1", "early"}, {200, "b1", "final"}, {180, "b1"}},
         false,
         CallState::Progress,
         {"early"},
         {"PROGRESS 183 remote", "ACK b1 cseq 3", "BYE b1 cseq 4"}},
        {"hung up once confirmed",
         {{200, "b1", "final"}},
         false,
         CallState::Confirmed,
         {},
         {"ACK b1 cseq 3", "CONFIRMED 200 local"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeAnswersHost host;
        host.onReport = [&host, &row](CallState s) {
            // Only the phase changes, in the middle of the report. The answers have to look at it
            // again afterwards: in the last row the description of the 200 is no longer applied
            // once the listener has ended the call.
            if (s == row.hangUpOn)
                host.phase = FakeAnswersHost::Phase::Ended;
        };
        Dialog dialog = dialog_;
        SessionTimer timer{[] {}, [] {}};
        InviteAnswers answers{host, dialog, timer, host.acks()};
        for (std::size_t i = 0; i < row.answers.size(); ++i) {
            const Answer& a = row.answers[i];
            Message r = answerOf(a.status, a.tag, a.sdp);
            // Without a Via the failure counts as made on our side, so the 408 is logged as
            // "system" where the 486 of the far side is "remote".
            if (row.viaLess && i + 1 == row.answers.size())
                r.removeHeader("Via");
            answers.onResponse(r);
        }
        EXPECT_EQ(host.mediaHandler->applied, row.applied);
        EXPECT_EQ(host.did, row.did);
    }
}

TEST_F(InviteAnswersTest, EarlyMediaIsReportedOnceAndOnlyWhileTheInviteWaits)
{
    using P = FakeAnswersHost::Phase;
    struct Row {
        P phase;
        std::vector<std::string> did;
    };
    // The same two calls in each phase: while the INVITE waits they give one report, and once the
    // call is confirmed or ended they give none.
    for (const Row& row : {Row{P::Calling, {"STREAM remote"}}, Row{P::Confirmed, {}}, Row{P::Ended, {}}}) {
        SCOPED_TRACE(static_cast<int>(row.phase));
        FakeAnswersHost host;
        host.phase = row.phase;
        Dialog dialog = dialog_;
        InviteAnswers answers{host, dialog, timer_, host.acks()};
        answers.remoteMediaStarted();
        answers.remoteMediaStarted();
        EXPECT_EQ(host.did, row.did);
    }
}

TEST_F(InviteAnswersTest, AnAnswerToOurOfferIsAppliedAndReportedAsAsked)
{
    using P = FakeAnswersHost::Phase;
    struct Row {
        const char* name;
        std::string sdp;
        // A refused answer normally hangs the call up with 488. When the agent is gone the refusal
        // stays silent.
        bool reportStream, agentGone;
        P phase;
        std::vector<std::string> applied, did;
    };
    const Row rows[] = {
        {"taken", "answer", true, false, P::Confirmed, {"answer"}, {"STREAM remote"}},
        {"taken quietly", "answer", false, false, P::Confirmed, {"answer"}, {}},
        {"taken once the call ended", "answer", true, false, P::Ended, {"answer"}, {}},
        {"none", "", true, false, P::Confirmed, {}, {}},
        {"refused", "refused", true, false, P::Confirmed, {}, {"hang up 488"}},
        {"refused once the agent is gone", "refused", true, true, P::Confirmed, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeAnswersHost host;
        host.phase = row.phase;
        host.agentGone = row.agentGone;
        Dialog dialog = dialog_;
        InviteAnswers answers{host, dialog, timer_, host.acks()};
        // The media answers without suspending, so the task has run to its end when the call
        // returns and the checks need no step of the clock. An empty name gives an empty
        // description, which is neither applied nor reported.
        auto t = answers.applyAnswer(sdpOf(row.sdp), row.reportStream);
        EXPECT_EQ(host.mediaHandler->applied, row.applied);
        EXPECT_EQ(host.did, row.did);
        EXPECT_TRUE(host.mediaHandler->heldWhileWorking);
    }
}

} // namespace
} // namespace tvy::sip::test
