// The call engine's owned parts on the fake clock, each without the engine.

#include "bloc/voip/auto_answer.h"
#include "bloc/voip/call_hooks.h"
#include "bloc/voip/call_message_router.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "bloc/voip/capture_watchdog.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/power_dialer_hook.h"
#include "bloc/voip/transfer_tracker.h"
#include "models/settings/effective_auto_answer_settings.h"
#include "platform/sip/user_agent.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"
#include "support/event_loop.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <map>
#include <variant>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

// Base of the fixtures here. The clock lives in it, so it is made before the part under test and
// destroyed after it; a part's timers never outlast the clock they were set on.
class PartsTest : public ::testing::Test {
protected:
    // Before any member of a fixture is made: a player reads the assets
    // folder when it is made.
    PartsTest() { qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets")); }
    // GoogleTest calls SetUp after the whole fixture is constructed, so parts that are fixture
    // members are made before the fake clock is installed and are driven by it from here on.
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }
    // Timers and queued events can set each other off: a due timer posts an event, whose handler
    // sets a timer that is due at once. Five rounds let such a chain run out, and the fixed count
    // keeps a timer that sets itself again from hanging the test. A longer chain would need more
    // rounds.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    // Moves the fake time and then lets the consequences finish, so an expectation right after it
    // sees the state at the new time. No real time passes, which is why waits of minutes cost
    // nothing.
    void advance(Millis d)
    {
        clock.advance(d);
        settle();
    }
    FakeClock clock;
};

// ---- Call sounds --------------------------------------------------------------

class CallSoundsTest : public PartsTest {
protected:
    // The log the fake output writes to. It is declared before the player that owns the output, so
    // it is there first and goes last.
    std::vector<std::string> out;
    CallSounds sounds{std::make_unique<GeneralPlayer>(100, std::make_unique<FakeSoundOutput>(out))};
};

// Entries read "play:" and the file, with ":loop" for a repeated sound, or "stop". The ringtone
// starts at 200 ms and the beep's stop is due at 500 ms; the clock runs on to 1200 ms, and the log
// must still hold the two plays and no "stop".
TEST_F(CallSoundsTest, AScheduledStopSilencesOnlyTheSoundItWasScheduledFor)
{
    // A beep with its stop; a ringtone starts before the stop is due and must
    // outlive it.
    sounds.playAsset("beep-start.wav");
    sounds.stopLater(500ms);
    advance(200ms);
    sounds.play("ringing.mp3", true);
    advance(1s);
    EXPECT_EQ(out, (std::vector<std::string>{"play:beep-start.wav", "play:ringing.mp3:loop"}));

    // A stop scheduled for the sound playing now does stop it, once due.
    sounds.stopLater(500ms);
    // One millisecond short of the due time, then exactly on it: the pair pins the stop to 500 ms,
    // neither early nor late.
    advance(499ms);
    EXPECT_EQ(out.back(), "play:ringing.mp3:loop");
    advance(1ms);
    EXPECT_EQ(out.back(), "stop");

    // A plain stop drops the scheduled one; closing drops it too.
    sounds.play("ringing.mp3", true);
    sounds.stopLater(500ms);
    sounds.stop();
    EXPECT_FALSE(sounds.stopPending());
    sounds.play("ringing.mp3", true);
    sounds.stopLater(500ms);
    sounds.close();
    EXPECT_FALSE(sounds.stopPending());
    // Measured after close(), because stop() and close() may write entries of their own; what
    // matters is that the dropped stop adds none when its time passes.
    const auto before = out.size();
    advance(1s);
    EXPECT_EQ(out.size(), before);
}

TEST_F(CallSoundsTest, ABeepTakesThePlaceOfTheRingtoneAndStopsAfterItsLengthUnlessAnotherSoundStarted)
{
    sounds.play("ringing.mp3", true);
    sounds.beep("beep-auto-start.wav", 40, 500ms);
    advance(499ms);
    // rfind with position 0 is a prefix test: the entry has to begin with the file name, and
    // whatever the output logs after it does not matter here.
    EXPECT_EQ(out.back().rfind("play:beep-auto-start.wav", 0), 0u) << out.back();
    advance(1ms);
    EXPECT_EQ(out.back(), "stop");

    // A sound started during the beep keeps playing.
    sounds.beep("beep-auto-start.wav", 40, 500ms);
    // Started with the beep's 500 ms still to run. The second that follows takes the clock past
    // that moment, so a stop not tied to its own sound would silence the ringtone and be the last
    // entry.
    sounds.play("ringing.mp3", true);
    advance(1s);
    EXPECT_EQ(out.back(), "play:ringing.mp3:loop");
}

TEST_F(CallSoundsTest, APlayToTheEndOutlivesAnEarlierScheduledStop)
{
    sounds.playAsset("beep-end.wav");
    sounds.stopLater(500ms);
    // Starts at once, with the earlier stop still 500 ms away. The full second that follows would
    // show that stop as a third entry if it had not been bound to beep-end.wav.
    auto busy = sounds.playToEnd("busy.wav");
    advance(1s);
    EXPECT_EQ(out, (std::vector<std::string>{"play:beep-end.wav", "play:busy.wav"}));
}

// ---- Transfer tracking ------------------------------------------------------------

class TransferTrackerTest : public PartsTest {
protected:
    // Stands for the engine's table of calls. The tracker asks through hasCall, so a test can take
    // a call away between the start of a transfer and its verdict.
    std::set<std::string> calls{"a", "b"};
    std::vector<std::string> ended;
    int failures = 0;
    // The callbacks use the members above through this, so the tracker is declared last: it is
    // made after them and destroyed before them.
    TransferTracker tracker{{.hasCall = [this](const std::string& id) { return calls.contains(id); },
                             .endCall = [this](const std::string& id) { ended.push_back(id); },
                             .failed = [this] { ++failures; }}};
};

// One tracker serves all the cases in turn, so a verdict that left something behind would show up
// in a later case as well as in pending().
TEST_F(TransferTrackerTest, EachVerdictEndsTheCallsOrTellsTheAgentOnce)
{
    struct Case {
        const char* name;
        // Plays the far side by emitting a signal on the subscriber. The "timed out" case emits
        // nothing, so there the failure has to come from the tracker's own timer.
        std::function<void(calls::ReferSubscriber&)> verdict;
        std::set<std::string> callsLeft; // the table when the verdict comes
        std::vector<std::string> ended;
        int failures;
    };
    const std::vector<Case> cases = {
        {"accepted", [](auto& s) { emit s.accepted(200, "OK"); }, {"a", "b"}, {"a", "b"}, 0},
        {"accepted, one call gone", [](auto& s) { emit s.accepted(200, "OK"); }, {"b"}, {"b"}, 0},
        {"refused", [](auto& s) { emit s.requestFailed(calls::Cause{403, "Forbidden"}); }, {"a", "b"}, {}, 1},
        {"failed", [](auto& s) { emit s.failed(calls::Cause{486, "Busy"}); }, {"a", "b"}, {}, 1},
        {"failed after the far side hung up", [](auto& s) { emit s.failed(calls::Cause{487, ""}); }, {}, {}, 0},
        {"timed out", [](auto&) {}, {"a", "b"}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ended.clear();
        failures = 0;
        calls = {"a", "b"};
        calls::ReferSubscriber subscriber;
        tracker.watch("transfer", subscriber, {"a", "b"});
        // Provisional answers settle nothing. If one of them counted as a verdict, the "timed out"
        // case would not report its failure.
        emit subscriber.trying(100, "Trying");
        emit subscriber.progress(180, "Ringing");
        // Changed after watch() on purpose: which calls to end is decided when the verdict comes.
        // With a and b watched and b alone left, an acceptance ends b; with none left, a failure
        // has nobody to be told to and is not counted.
        calls = c.callsLeft;
        c.verdict(subscriber);
        // The whole timeout passes in every case. For a settled transfer this shows that its timer
        // no longer reports, since a second report would raise failures above the expected number.
        advance(TransferTracker::kTimeout);
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(tracker.pending(), 0u);
    }
}

// A timeout settles the report to the agent but not the watch itself: the subscriber is still
// listened to, a later failure is ignored, and a later acceptance ends the call.
TEST_F(TransferTrackerTest, ALateAcceptanceStillEndsTheCallsAndClosingSilencesEverything)
{
    calls::ReferSubscriber late;
    tracker.watch("transfer", late, {"a"});
    advance(TransferTracker::kTimeout);
    EXPECT_EQ(failures, 1);
    emit late.failed(calls::Cause{500, ""}); // already settled: no second report
    EXPECT_EQ(failures, 1);
    emit late.accepted(200, "OK"); // the far side did take the call over
    EXPECT_EQ(ended, std::vector<std::string>{"a"});

    calls::ReferSubscriber open;
    tracker.watch("transfer", open, {"b"});
    tracker.close();
    // No timer is left behind by close(), so the timeout of the open transfer cannot fire later.
    // The two signals after it show that the subscriber is no longer heard either.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    emit open.accepted(200, "OK");
    emit open.failed(calls::Cause{500, ""});
    EXPECT_EQ(ended, std::vector<std::string>{"a"});
    EXPECT_EQ(failures, 1);
}

// ---- Capture watchdog ---------------------------------------------------------------

class CaptureWatchdogTest : public PartsTest {
protected:
    // Packet counts by call, read in turn; none left: no stats.
    std::map<std::string, std::deque<std::int64_t>> counts;
    bool mayRestart = true;
    std::vector<std::string> restarts;
    CaptureWatchdog watchdog{{.packetsSent = [this](std::string id) { return next(std::move(id)); },
                              .mayRestart = [this](const std::string&) { return mayRestart; },
                              .restart = [this](const std::string& id) { restarts.push_back(id); }}};

    // The id is taken by value, so the coroutine owns its copy even if its body runs after the
    // caller's argument is gone.
    Task<std::optional<std::int64_t>> next(std::string id)
    {
        // Indexing makes an empty queue for a call without one, so an unknown call reads as having
        // no stats instead of throwing.
        auto& q = counts[id];
        if (q.empty())
            co_return std::nullopt;
        const auto v = q.front();
        q.pop_front();
        co_return v;
    }
    // A check that restarts every time takes kAttempts sample intervals. The one added here gives
    // a restart too many the time to happen and be counted.
    void runChecks()
    {
        for (int i = 0; i < CaptureWatchdog::kAttempts + 1; ++i)
            advance(CaptureWatchdog::kSampleInterval);
    }
};

// Samples are compared in pairs, and a restart begins a new pair. In {10, 10, 10, 30} the first
// pair stands still and causes one restart; the second grows from 10 to 30 and ends the check.
// Missing stats say nothing about the capture, so they end the check without a restart.
TEST_F(CaptureWatchdogTest, RestartsAStalledCaptureAFewTimesAtMost)
{
    struct Case {
        const char* name;
        std::deque<std::int64_t> counts;
        bool mayRestart;
        int restarts;
    };
    const std::vector<Case> cases = {
        {"flowing", {10, 20}, true, 0},
        {"stalled once, then flowing", {10, 10, 10, 30}, true, 1},
        {"stalled for good", {5, 5, 5, 5, 5, 5}, true, CaptureWatchdog::kAttempts},
        {"stalled but held or muted", {5, 5}, false, 0},
        {"no stats", {}, true, 0},
        {"stats gone after the first sample", {7}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restarts.clear();
        // Replaces the whole queue, so samples an earlier case left unread cannot leak into this
        // one.
        counts["x"] = c.counts;
        mayRestart = c.mayRestart;
        watchdog.check("x");
        runChecks();
        EXPECT_EQ(int(restarts.size()), c.restarts);
        EXPECT_FALSE(watchdog.isChecking("x"));
    }
}

TEST_F(CaptureWatchdogTest, ACheckAskedForWhileOneRunsFollowsItAndClosingStopsBoth)
{
    // Enough equal samples for two full checks. If the queue ran dry, the second check would end
    // for want of stats and the doubled count of restarts below would not be reached.
    counts["x"] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    watchdog.check("x");
    watchdog.check("x"); // joins the running one, runs after it
    const auto oneCheck = CaptureWatchdog::kSampleInterval * CaptureWatchdog::kAttempts;
    advance(oneCheck);
    EXPECT_EQ(int(restarts.size()), CaptureWatchdog::kAttempts);
    // The first check has used up its attempts, yet the call still counts as being checked,
    // because the second request has taken over without a gap.
    EXPECT_TRUE(watchdog.isChecking("x"));
    advance(oneCheck);
    EXPECT_EQ(int(restarts.size()), 2 * CaptureWatchdog::kAttempts);
    EXPECT_FALSE(watchdog.isChecking("x"));

    // A follow-up for a call that left is dropped.
    counts["y"] = {1, 2, 1, 2};
    // The running check reads 1 and 2, sees the count grow and ends. Two samples left over prove
    // that the follow-up never read any.
    watchdog.check("y");
    watchdog.check("y");
    watchdog.forget("y");
    runChecks();
    EXPECT_TRUE(counts["y"].size() == 2u);

    counts["x"] = {1, 1, 1, 1};
    watchdog.check("x");
    watchdog.close();
    runChecks();
    // After close() a new check is refused too, not just the running one stopped: the restart
    // count stays where the first part of the test left it.
    watchdog.check("x");
    runChecks();
    EXPECT_EQ(int(restarts.size()), 2 * CaptureWatchdog::kAttempts);
}

// ---- Hold coordination ----------------------------------------------------------------

// A session per call: a hold or unhold goes out unless one of ours or the far
// side's is in flight, and sets the session's own flag at once; a refusal
// takes the flag back.
class HoldCoordinatorTest : public PartsTest {
protected:
    // The fake's picture of one call. Its flags are what the coordinator reads back; busy, answer
    // and asked describe the request in flight.
    struct Session {
        HoldCoordinator::Flags flags;
        bool busy = false; // a re-INVITE is in flight
        std::function<void()> answer;
        bool asked = false; // what the one in flight asked: hold (true) or unhold
    };
    std::map<std::string, Session> sessions{{"a", {}}, {"b", {}}};
    std::string active = "a";
    std::map<std::string, bool> inbound;
    std::vector<std::string> requests; // "hold:a", "unhold:a"
    std::vector<std::string> unholdAnswers;
    // The holdAgain and unholdAgain callbacks call back into this same object. That works because
    // they are run by later answers and timers, not while it is being constructed.
    HoldCoordinator hold{{
        .request =
            [this](const std::string& id, bool h, std::function<void()> onAnswer) {
                auto& s = sessions.at(id);
                // False tells the coordinator that nothing was sent, either because a request is
                // in flight or because the call is already in the wanted state. It has to tell the
                // two apart itself, through the flags and what it has sent.
                if (s.busy || s.flags.local == h)
                    return false;
                s.busy = true;
                s.asked = h;
                s.flags.local = h;
                s.answer = std::move(onAnswer);
                requests.push_back((h ? "hold:" : "unhold:") + id);
                return true;
            },
        .flags = [this](const std::string& id) { return std::optional(sessions.at(id).flags); },
        .setInboundAudio = [this](const std::string& id, bool on) { inbound[id] = on; },
        .isActive = [this](const std::string& id) { return id == active; },
        .holdAgain = [this](const std::string& id) { hold.hold(id); },
        .unholdAgain = [this](const std::string& id) { hold.unhold(id); },
        .unholdAnswered = [this](const std::string& id) { unholdAnswers.push_back(id); },
    }};

    // The far side answers the re-INVITE in flight, accepting it or not.
    void answer(const std::string& id, bool accepted = true)
    {
        auto& s = sessions.at(id);
        // Cleared before the callback runs, because the coordinator may send its queued request
        // from inside it, and a session still busy would refuse that one.
        s.busy = false;
        if (!accepted)
            s.flags.local = !s.asked;
        // Empties the slot before the call. The callback may send the next request, which stores a
        // new callback in the same slot; calling the member in place would replace a function
        // while it runs, and clearing it afterwards would lose the new one.
        std::exchange(s.answer, nullptr)();
    }
};

TEST_F(HoldCoordinatorTest, HoldAndUnholdFollowTheSessionAndItsAnswers)
{
    // This call is not the active one, so the test also shows that a direct hold or unhold does
    // not depend on being active; only a queued unhold does.
    EXPECT_EQ(hold.hold("b"), HoldCoordinator::Result::sent);
    EXPECT_TRUE(hold.holdSent("b"));
    EXPECT_FALSE(inbound.at("b")); // silenced at once
    EXPECT_TRUE(hold.isSettling("b"));
    answer("b");
    EXPECT_FALSE(hold.isSettling("b"));
    EXPECT_EQ(hold.holdSentIds(), std::vector<std::string>{"b"});
    EXPECT_EQ(hold.hold("b"), HoldCoordinator::Result::notNeeded);

    // An unhold is heard again with its answer, and the capture is checked.
    EXPECT_EQ(hold.unhold("b"), HoldCoordinator::Result::sent);
    // The record of our hold goes as soon as the unhold is sent, while the audio comes back with
    // the answer.
    EXPECT_FALSE(hold.holdSent("b"));
    answer("b");
    EXPECT_TRUE(inbound.at("b"));
    EXPECT_EQ(unholdAnswers, std::vector<std::string>{"b"});
    EXPECT_EQ(hold.unhold("b"), HoldCoordinator::Result::notNeeded);

    // A refused hold: the session sends again, so the call is heard again.
    hold.hold("b");
    answer("b", false);
    EXPECT_TRUE(inbound.at("b"));
    EXPECT_FALSE(hold.holdSent("b"));
    EXPECT_FALSE(hold.isHeld("b"));
}

TEST_F(HoldCoordinatorTest, RequestsWaitForTheReinviteInFlight)
{
    // An unhold asked while our hold is unanswered goes out with the answer,
    // for the active call only.
    hold.hold("a");
    EXPECT_EQ(hold.unhold("a"), HoldCoordinator::Result::queued);
    EXPECT_TRUE(hold.unholdPending("a"));
    // Two things happen in this one step: the hold is accepted, and the queued unhold goes out
    // from inside its callback. The second answer is for that unhold.
    answer("a");
    EXPECT_EQ(requests, (std::vector<std::string>{"hold:a", "unhold:a"}));
    answer("a");
    EXPECT_TRUE(inbound.at("a"));

    hold.hold("b");
    hold.unhold("b"); // not active: dropped with the answer
    answer("b");
    EXPECT_EQ(requests.back(), "hold:b");
    EXPECT_FALSE(hold.unholdPending("b"));

    // A hold asked while our unhold is unanswered follows its answer.
    hold.unhold("b");
    // The session's flag already says "not held", because the unhold set it when sent. The hold
    // still cannot go out before the answer, so it is queued and not reported as unneeded.
    EXPECT_EQ(hold.hold("b"), HoldCoordinator::Result::queued);
    EXPECT_TRUE(hold.isSettling("b"));
    answer("b");
    // An unhold of b was sent in between, so a last entry of "hold:b" is a second hold and not the
    // one from above.
    EXPECT_EQ(requests.back(), "hold:b");
    answer("b");
    EXPECT_TRUE(hold.holdSent("b"));
}

TEST_F(HoldCoordinatorTest, ARequestBlockedByTheFarSideIsAskedAgainLater)
{
    // The far side's re-INVITE is in flight: nothing of ours to wait for.
    sessions.at("a").busy = true;
    EXPECT_EQ(hold.hold("a"), HoldCoordinator::Result::queued);
    EXPECT_TRUE(inbound.empty()); // the active call keeps its audio meanwhile
    advance(HoldCoordinator::kQueuedRetryInterval);
    EXPECT_TRUE(requests.empty()); // asked again, still blocked, queued again
    sessions.at("a").busy = false;
    advance(HoldCoordinator::kQueuedRetryInterval);
    EXPECT_EQ(requests, std::vector<std::string>{"hold:a"});
    EXPECT_FALSE(inbound.at("a"));

    // Closing drops the retries and late answers.
    sessions.at("b").busy = true;
    hold.hold("b");
    hold.close();
    sessions.at("b").busy = false;
    advance(HoldCoordinator::kQueuedRetryInterval);
    // This answers the hold that went out before close(). It must change nothing any more: no
    // request follows, and the hold still counts as sent.
    answer("a");
    EXPECT_EQ(requests, std::vector<std::string>{"hold:a"});
    EXPECT_TRUE(hold.holdSent("a"));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// ---- Auto answer -------------------------------------------------------------------------

class AutoAnswerTest : public PartsTest {
protected:
    std::vector<double> progress;
    std::vector<std::string> completed;
    std::vector<Millis> beeps;
    // Start of the measured time. The base class has already made the clock when this is read; a
    // test that runs several countdowns sets it again for each.
    SteadyTime started = clock.steadyNow();
    AutoAnswer countdown{{.progress = [this](double p) { progress.push_back(p); },
                          .complete = [this](const std::string& id) { completed.push_back(id); },
                          .beep = [this] { beeps.push_back(elapsed()); }}};
    Millis elapsed() const { return std::chrono::duration_cast<Millis>(clock.steadyNow() - started); }
};

// From the rows: two seconds more delay give 40 more reports, so a tick is 50 ms. Three seconds
// are 60 ticks, of which 59 report progress and the last completes. The beep comes at the delay
// less one second and not before zero, so delays of 1, 0 and -4 all beep at 0 ms.
TEST_F(AutoAnswerTest, CountsDownWithABeepASecondBeforeTheEnd)
{
    struct Case {
        std::int64_t delay;
        Millis beepAt;
        std::size_t ticks; // progress reports below 1
    };
    for (const auto& c : std::vector<Case>{{3, 2s, 59}, {1, 0ms, 19}, {0, 0ms, 0}, {-4, 0ms, 0}}) {
        SCOPED_TRACE(c.delay);
        progress.clear();
        completed.clear();
        beeps.clear();
        started = clock.steadyNow();
        countdown.start("x", c.delay);
        // A negative delay is waited out as zero, since the clock must not go backwards. The two
        // extra ticks would bring out a second completion or beep.
        advance(std::chrono::seconds(std::max<std::int64_t>(c.delay, 0)) + 2 * AutoAnswer::kTick);
        EXPECT_EQ(completed, std::vector<std::string>{"x"});
        EXPECT_EQ(beeps, std::vector<Millis>{c.beepAt});
        EXPECT_EQ(progress.size(), c.ticks);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_FALSE(countdown.isRunning());
    }
}

TEST_F(AutoAnswerTest, ACancelledCountdownStaysQuietAndThePauseAfterAConversationHolds)
{
    countdown.start("x", 2);
    advance(500ms);
    // The new countdown runs from 500 ms to 2500 ms. At 2000 ms the first one would have
    // completed, so the empty list shows it was replaced; the single beep at 1500 ms belongs to
    // the second one.
    countdown.start("x", 2); // the same call starts over
    advance(1500ms);
    EXPECT_TRUE(completed.empty());
    countdown.cancel();
    advance(5s);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(beeps, std::vector<Millis>{1500ms});

    EffectiveAutoAnswerSettings on;
    on.isEnabled = true;
    on.timeoutBetweenCallsInSeconds = 10;
    ExtendedCall ringing;
    ringing.id = "y";
    ringing.extendedType = ExtendedCallTypes::incoming;
    ringing.extendedStatus = ExtendedCallStatuses::connecting;
    CallMap calls;
    calls.put(ringing);
    EXPECT_TRUE(countdown.mayStart(AppStatus::online(), calls, "y", on));
    // From this moment the pause of ten seconds counts. Before any conversation has ended there is
    // no pause to wait for, which is why the first mayStart is true.
    countdown.noteConversationEnded();
    EXPECT_FALSE(countdown.mayStart(AppStatus::online(), calls, "y", on));
    // Exactly the pause and no more: the limit itself already allows a new countdown.
    advance(10s);
    EXPECT_TRUE(countdown.mayStart(AppStatus::online(), calls, "y", on));
}

TEST_F(AutoAnswerTest, TheCountdownShownStartsAtZeroMovesByHundredthsAndStopsForGood)
{
    VoIPState s = VoIPState::initial(User{});
    s.user.appStatus = AppStatus::online();
    ExtendedCall ringing;
    ringing.id = "y";
    ringing.extendedType = ExtendedCallTypes::incoming;
    ringing.extendedStatus = ExtendedCallStatuses::connecting;
    s.calls.put(ringing);
    AutoAnswerSettings local;
    local.isEnabled = true;

    // Not allowed (off, or not a queued call): nothing is shown or counted.
    EXPECT_FALSE(countdown.started(s, AutoAnswerSettings{}, "y"));
    EXPECT_FALSE(countdown.started(s, local, "gone"));
    EXPECT_FALSE(countdown.isRunning());
    // Hands back the state to show instead of changing the one passed in; an empty result means
    // that nothing is to change. The countdown itself starts running with the same call.
    const auto shown = countdown.started(s, local, "y");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->autoAnswerCallId, "y");
    EXPECT_EQ(shown->autoAnswerProgress, 0.0);
    EXPECT_TRUE(countdown.isRunning());

    struct Case {
        double progress;
        std::optional<double> shownAs;
    };
    VoIPState at = *shown;
    // With 0.5 on show, 0.505 is half a hundredth away and is held back, while 0.52 is two
    // hundredths away and is shown. A step back to 0.2 is shown as well, so a countdown that
    // starts over is visible.
    at.autoAnswerProgress = 0.5;
    for (const Case& c : {Case{0.505, std::nullopt}, Case{0.52, 0.52}, Case{0.2, 0.2}, Case{1.0, 1.0}}) {
        SCOPED_TRACE(c.progress);
        const auto next = AutoAnswer::progressed(at, c.progress);
        EXPECT_EQ(next ? std::optional(next->autoAnswerProgress) : std::nullopt, c.shownAs);
    }
    // The step from 0.995 to 1.0 is smaller than a hundredth and would be held back by the
    // ordinary rule.
    at.autoAnswerProgress = 0.995;
    EXPECT_TRUE(AutoAnswer::progressed(at, 1.0)) << "the end is always shown";
    VoIPState ended = at;
    ended.autoAnswerCallId.reset();
    EXPECT_FALSE(AutoAnswer::progressed(ended, 0.9)) << "a late tick of an ended countdown";

    const auto stopped = countdown.stopped(at);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->autoAnswerCallId);
    EXPECT_EQ(stopped->autoAnswerProgress, 0.0);
    EXPECT_FALSE(countdown.isRunning());
    // Stopping a state that shows no countdown yields nothing, so callers get no new state to
    // publish without a change.
    EXPECT_FALSE(countdown.stopped(*stopped));
    advance(5s);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(beeps.empty());
}

// ---- Power-dialer hook ---------------------------------------------------------------------

TEST_F(PartsTest, PowerDialerHookActsOncePerCallAndMovesTheCampaignOn)
{
    FakeDialer inner;
    FakePowerDialerControl control;
    std::vector<bool> dialled; // isLastNumber of each next row
    PowerDialerHook hook(&inner, &control, [&](bool last) { dialled.push_back(last); });
    ExtendedCall a;
    a.id = "a";
    a.uuid = "u-a";
    a.extendedType = ExtendedCallTypes::powerDialer;

    // Finished: the countdown to the next row; a second report is dropped.
    hook.onCallRemoved(a, calls::CallState::Ended);
    // Same uuid as the call before, so neither the inner hook nor the campaign hears of it,
    // although the state reported differs.
    hook.onCallRemoved(a, calls::CallState::Failed);
    EXPECT_EQ(inner.removed, std::vector<std::string>{"a"});
    EXPECT_EQ(control.callEnds, 1);
    EXPECT_EQ(control.statuses, std::vector<bool>{true});

    // Failed: the next row a moment later, told whether it is the last.
    ExtendedCall b = a;
    b.uuid = "u-b";
    // Set before the call fails, so the flag handed to the dial callback after the delay can be
    // checked as true.
    control.loaded->isLastNumber = true;
    hook.onCallRemoved(b, calls::CallState::Failed);
    EXPECT_EQ(control.statuses, (std::vector<bool>{true, false}));
    advance(PowerDialerHook::kNextRowDelay - 1ms);
    EXPECT_EQ(control.starts, 0);
    advance(1ms);
    EXPECT_EQ(control.starts, 1);
    EXPECT_EQ(dialled, std::vector<bool>{true});

    // Not the dialer's call, a paused run, a closed hook: no campaign move.
    ExtendedCall c = a;
    c.uuid = "u-c";
    c.extendedType = ExtendedCallTypes::outgoing;
    // Passed on to the inner hook like the others, but the call's type keeps it out of the
    // campaign. A wrong start would show in the count at the end.
    hook.onCallRemoved(c, calls::CallState::Failed);
    ExtendedCall d = a;
    d.uuid = "u-d";
    control.loaded->isPaused = true;
    hook.onCallRemoved(d, calls::CallState::Ended);
    control.loaded->isPaused = false;
    ExtendedCall e = a;
    e.uuid = "u-e";
    // This one does ask for the next row. Closing within the delay drops it, so the count of
    // starts stays at 1.
    hook.onCallRemoved(e, calls::CallState::Failed);
    hook.close();
    advance(PowerDialerHook::kNextRowDelay);
    EXPECT_EQ(control.starts, 1);
    EXPECT_EQ(control.callEnds, 1);
    // One entry for each of the five uuids: the inner hook hears of a removal even where the
    // campaign does not move.
    EXPECT_EQ(inner.removed, (std::vector<std::string>{"a", "a", "a", "a", "a"}));
}

// ---- MESSAGE routing --------------------------------------------------------------------------

TEST_F(PartsTest, MessagesReachOnlyTheCallTheyBelongTo)
{
    std::vector<std::string> routed;
    CallMessageRouter router({
        .calls =
            [] {
                // Call a has its pair of tags, local then remote; call b has none yet. The cases
                // need both kinds.
                return std::vector<CallMessageRouter::Dialog>{
                    {"a", "call-a", std::make_pair(std::string("la"), std::string("ra"))},
                    {"b", "call-b", std::nullopt}};
            },
        .reportsUniqueId = [&](const std::string& c, const std::string& u) { routed.push_back(c + "=" + u); },
        .forwardingScheme = [&](const std::string& c, const std::string& s) { routed.push_back(c + ":" + s); },
    });
    // Builds a MESSAGE as it arrives from the far side, so our own tag stands in To and the far
    // side's in From. Without tags it is a message outside any dialog.
    const auto message = [](std::string callId, std::string body, std::string toTag = "", std::string fromTag = "") {
        sip::Message m;
        m.method = "MESSAGE";
        m.addHeader("Call-ID", callId);
        m.addHeader("To", "<sip:agent@x>" + (toTag.empty() ? "" : ";tag=" + toTag));
        m.addHeader("From", "<sip:pbx@x>" + (fromTag.empty() ? "" : ";tag=" + fromTag));
        m.body = std::move(body);
        return m;
    };
    // An empty list of routed entries means the message must be dropped without either callback
    // being run.
    struct Case {
        const char* name;
        sip::Message msg;
        std::vector<std::string> routed;
    };
    // A Call-ID that is not one of ours is matched by the callid in the body. When the Call-ID is
    // one of our calls, both tags must fit that dialog and the body must name the same call, so
    // call a's dialog cannot set an id on call b. An id with a space in it is not accepted.
    const std::vector<Case> cases = {
        {"reports id out of dialog", message("pbx-1", R"("uniqueid": "7.1", "callid": "call-b")"), {"call-b=7.1"}},
        {"reports id in its own dialog", message("call-a", R"("uniqueid": "7.2", "callid": "call-a")", "la", "ra"),
         {"call-a=7.2"}},
        {"scheme of its dialog", message("call-a", R"("scheme": "b2s=")", "la", "ra"), {"call-a:ok"}},
        {"another call's dialog", message("call-a", R"("uniqueid": "7.3", "callid": "call-b")"), {}},
        {"forged tags", message("call-a", R"("uniqueid": "7.4", "callid": "call-a")", "xx", "ra"), {}},
        {"unknown call", message("pbx-2", R"("uniqueid": "7.5", "callid": "nobody")"), {}},
        {"malformed id", message("pbx-3", R"("uniqueid": "7 5", "callid": "call-b")"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routed.clear();
        router.route(SipCallEvents::messageOf(c.msg));
        EXPECT_EQ(routed, c.routed);
    }
}

// ---- Call ticker ------------------------------------------------------------------

class CallTickerTest : public PartsTest {
protected:
    int ticks = 0;
    int closes = 0;
    std::vector<std::string> ringedOut;
    std::optional<CallTicker::DialerCall> dialerCall;
    // Read through a callback, so a test can change the limit without making a new ticker.
    int dialingTicks = 30;
    CallTicker ticker{{.dialingTicks = [this] { return dialingTicks; },
                       .dialerCall = [this] { return dialerCall; },
                       .tick = [this] { ++ticks; },
                       .ringedOut = [this](const std::string& id) { ringedOut.push_back(id); },
                       .closeCallView = [this] { ++closes; }}};
};

TEST_F(CallTickerTest, TicksEverySecondAndClosesTheCallViewThreeSecondsAfterTheStop)
{
    ticker.start();
    advance(5s);
    EXPECT_EQ(ticks, 5);
    // Ends the ticks and starts the three seconds to the closing of the view. Two seconds give no
    // close, the third gives one, and the tick count stays at 5.
    ticker.stop();
    EXPECT_FALSE(ticker.running());
    advance(2s);
    EXPECT_EQ(closes, 0);
    advance(1s);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ticks, 5);

    // Closed or kept by someone else before the three seconds: no close.
    ticker.start();
    ticker.stop();
    ticker.cancelCloseCallView();
    advance(5s);
    EXPECT_EQ(closes, 1);
    ticker.start();
    // Closed while running, without a stop first: neither a tick nor a late closing of the view
    // may follow.
    ticker.close();
    advance(5s);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(closes, 1);
}

TEST_F(CallTickerTest, ACampaignCallThatRingsPastTheDialingTimeIsGivenUp)
{
    struct Case {
        const char* name;
        // The fields are the call's id, whether it is outgoing and whether it is ringing, as the
        // three cases use them.
        CallTicker::DialerCall call;
        std::optional<int> ringedOutAfter; // seconds
    };
    const Case cases[] = {
        // The outgoing call's time starts again with each tick it rings.
        {"an answered call", {"c1", false, false}, std::nullopt},
        {"a ringing incoming call", {"c1", false, true}, 4},
        {"a ringing outgoing call", {"c1", true, true}, std::nullopt},
    };
    // With a limit of 3, the incoming call is given up on the fourth tick, the first one past the
    // limit, and not on the third.
    dialingTicks = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ringedOut.clear();
        dialerCall = c.call;
        ticker.start();
        std::optional<int> after;
        // Ends at the first report or after ten seconds, far enough past the limit to take the
        // other two calls as never given up.
        for (int s = 1; s <= 10 && !after; ++s) {
            advance(1s);
            if (!ringedOut.empty())
                after = s;
        }
        EXPECT_EQ(after, c.ringedOutAfter);
        if (after) {
            EXPECT_EQ(ringedOut, std::vector<std::string>{"c1"});
            EXPECT_FALSE(ticker.running()); // given up: the ticks stop
        }
        // Leaves no timer for the next case. The ticker can be started again after close(), which
        // the next round relies on.
        ticker.close();
    }
}

// ---- Connection watch ---------------------------------------------------------------

TEST_F(PartsTest, AFailedRegistrationIsRetriedAfterAMinuteAndCallsAreGivenUpTenSecondsAfterTheDrop)
{
    int registrations = 0, losses = 0;
    ConnectionWatch watch({.registrationDue = [&] { ++registrations; }, .callsLost = [&] { ++losses; }});

    // Failed, failed again half a minute later: one retry a minute after the
    // last. A conflict or a registration meanwhile: none.
    EXPECT_FALSE(watch.registrationFailed(503));
    advance(30s);
    EXPECT_FALSE(watch.registrationFailed(408));
    advance(59s);
    EXPECT_EQ(registrations, 0);
    advance(1s);
    EXPECT_EQ(registrations, 1);
    watch.registrationFailed(503);
    // Also drops the retry the 503 just before it had set; two minutes would be enough for that
    // one to fire.
    EXPECT_TRUE(watch.registrationFailed(ConnectionWatch::kConflict));
    advance(2min);
    watch.registrationFailed(503);
    watch.registered();
    advance(2min);
    EXPECT_EQ(registrations, 1);

    // The transport dropped: the calls up are given up unless it comes back.
    watch.transportDown(false);
    advance(20s);
    EXPECT_EQ(losses, 0);
    watch.transportDown(true);
    advance(9s);
    watch.transportUp();
    advance(20s);
    EXPECT_EQ(losses, 0);
    watch.transportDown(true);
    advance(10s);
    EXPECT_EQ(losses, 1);

    watch.transportDown(true);
    watch.registrationFailed(503);
    // Both waits are open here, ten seconds for the calls and a minute for the registration. Two
    // minutes cover both, and neither count may move.
    watch.close();
    advance(2min);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(registrations, 1);
}

// ---- Hooks to the sources around the engine ------------------------------------

class CallHooksTest : public PartsTest {
protected:
    // The hooks are given references and pointers to these fakes, so they are all declared before
    // the hooks and outlive them.
    FakeGateway sip;
    test::StoredSettings settings;
    TelephonyDataStoreRepository telephony;
    FakeRemoteSettings remote;
    FakeListenInLinks links;
    FakeSipCalls sipCalls;
    // Handed out by reference on every request, so a test changes this member and the hooks see
    // the change at their next look.
    VoIPState state = VoIPState::initial(User{});
    std::vector<CallHooks::Event> added;
    std::vector<Task<void>> kept;
    CallHooks hooks{{.sip = sip,
                     .settings = settings,
                     .telephony = telephony,
                     .remoteSettings = &remote,
                     .listenInLinks = &links,
                     .sipCalls = &sipCalls,
                     .state = [this]() -> const VoIPState& { return state; },
                     .add = [this](CallHooks::Event e) { added.push_back(std::move(e)); },
                     .keep = [this](Task<void> t) { kept.push_back(std::move(t)); }}};
    // Counts the events of one kind among those added, so an expectation does not depend on what
    // else was added or in which order.
    template <class E>
    int count() const
    {
        return int(std::count_if(added.begin(), added.end(), [](const auto& e) { return std::holds_alternative<E>(e); }));
    }
    // Runs the whole task: due timers and queued events get their turn first, then the test waits
    // for the end, so the expectations after it see a finished result.
    void apply()
    {
        auto t = hooks.applyRemoteSettings();
        settle();
        await(t);
    }
};

TEST_F(CallHooksTest, RemoteSettingsWaitUntilNoCallIsUpAndApplyOnce)
{
    settings.change([](Settings& s) { s.voIPSettings.useTurn = true; });
    ExtendedCall call;
    call.id = "c1";
    state.calls.put(call);
    // With a call up, the credentials are refreshed but the reconnect is put off, since a new
    // registration now would disturb the call. The pending flag remembers it.
    apply();
    EXPECT_EQ(remote.refreshes, 1); // fresh TURN credentials first
    EXPECT_TRUE(hooks.remoteSettingsPending());
    EXPECT_EQ(count<ReconnectVoIPEvent>(), 0);
    hooks.stateChanged(); // the call is still up
    EXPECT_TRUE(added.empty());

    state.calls = CallMap{};
    hooks.stateChanged();
    // The second report of the same empty state must not add the event again: the pending flag
    // falls when the event is added, not when somebody handles it.
    hooks.stateChanged();
    EXPECT_EQ(count<_ApplyRemoteVoIPSettingsVoIPEvent>(), 1);
    EXPECT_FALSE(hooks.remoteSettingsPending());
    apply(); // no call: a new registration at once
    EXPECT_EQ(count<ReconnectVoIPEvent>(), 1);

    // A change the server reports arrives as the engine's event until the
    // hooks are cancelled.
    hooks.subscribe(false);
    remote.changes.fire();
    EXPECT_EQ(count<_ApplyRemoteVoIPSettingsVoIPEvent>(), 2);
    // Ends the subscription and also turns later work away: the apply() below runs to its end
    // without adding a reconnect.
    hooks.cancel();
    EXPECT_EQ(remote.changes.unsubscribes, 1);
    apply();
    EXPECT_EQ(count<ReconnectVoIPEvent>(), 1) << "a cancelled hook reconnected";
}

TEST_F(CallHooksTest, AConfirmedListenInLinkOpensTheCallViewAndOnlyASafeIdIsCalled)
{
    hooks.subscribe(true);
    links.links.fire(ListenInLink{"79001112233", "4711.5", std::string("client-9")});
    settle();
    // An assertion and not an expectation, because the lines below index the list and would read
    // past its end if an event were missing.
    ASSERT_EQ(added.size(), 2u);
    const auto& spy = std::get<_SpyCallTheNumberVoipEvent>(added[0]);
    EXPECT_EQ(spy.spyId, "4711.5");
    EXPECT_EQ(spy.clientId, std::optional<std::string>("client-9"));
    EXPECT_TRUE(std::get<AutoRouteToCallViewEvent>(added[1]).isAutoRouteToCallView);

    struct Case {
        std::string id;
        bool usable;
    };
    // The two longest ids stand on either side of the limit: kMaxSpyId digits are still accepted,
    // one more is refused.
    const Case cases[] = {
        {"4711.5", true},
        {"abc", false},                           // no digit
        {"", false},
        {"1\r\nX-Evil: 1", false},              // could end the header line
        {std::string(CallHooks::kMaxSpyId, '1'), true},
        {std::string(CallHooks::kMaxSpyId + 1, '1'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CallHooks::isSpyId(c.id), c.usable) << c.id;
        // An empty result means the call may go ahead; an id that fails isSpyId gives
        // connectToSpyError.
        EXPECT_EQ(hooks.listenInRefused(c.id), c.usable ? std::nullopt : std::optional(VoIPError::connectToSpyError));
    }
    // One listen-in call at a time.
    ExtendedCall listening;
    listening.id = "spy";
    listening.extendedType = ExtendedCallTypes::deepLinkSpy;
    state.calls.put(listening);
    // The same id was accepted above; now the listen-in call in the table refuses it, with an
    // error of its own.
    EXPECT_EQ(hooks.listenInRefused("4711.5"), VoIPError::spyCallExistError);
    // Goes through although a listen-in call is still in the table: the rule of one at a time is
    // kept by listenInRefused, which the caller has to ask first.
    EXPECT_TRUE(hooks.callToSpy("4711.5"));
    EXPECT_EQ(sipCalls.spies, std::vector<std::string>{"4711.5"});

    hooks.cancel();
    EXPECT_EQ(links.links.unsubscribes, 1);
}

} // namespace
} // namespace tvy::test
