#include "main/voip/voip_audio_monitor.h"
#include "bloc/voip/voip_bloc.h"
#include "models/settings/effective_auto_answer_settings.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/call_quality/webrtc_audio_monitor.h"
#include "support/event_loop.h"
#include "fake_engine_fixture.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;

class AutoAnswerTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        settings.change([](Settings& s) {
            s.autoAnswerSettings.isEnabled = true;
            s.autoAnswerSettings.delayInSeconds = "3";
        });
    }
    void make()
    {
        account.user->appStatus = status;
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, &dialer, nullptr,
                                               std::make_unique<FakeSoundOutput>(sounds), &monitor});
    }
    // Moves time in small steps, letting the handlers run in between.
    void run(Millis d)
    {
        for (Millis done{0}; done < d; done += 10ms) {
            clock.advance(std::min<Millis>(10ms, d - done));
            processEvents();
        }
        settle();
    }
    std::shared_ptr<FakeSession> ring(const std::string& callId, const char* xCallback = nullptr)
    {
        auto s = std::make_shared<FakeSession>(calls::Direction::Incoming, callId, "79001112233");
        s->news = &gateway.agentNews;
        if (xCallback)
            s->header("X-Callback", xCallback);
        s->report(CallState::Initiation);
        settle();
        return s;
    }
    std::shared_ptr<FakeSession> talk(const std::string& callId)
    {
        auto s = ring(callId);
        bloc->add(AcceptCallControlVoIPEvent{{{}, callId + "-tag"}, true});
        settle();
        s->report(CallState::Confirmed);
        settle();
        return s;
    }
    const std::optional<std::string>& countdown() const { return bloc->state().autoAnswerCallId; }
    bool beeped() const
    {
        return std::any_of(sounds.begin(), sounds.end(),
                           [](const std::string& s) { return s.rfind("play:beep-auto-start.wav", 0) == 0; });
    }

    FakeAudioMonitor monitor;
    TelephonyDataStoreRepository telephony;
    AppStatus status = AppStatus::online();
};

TEST_F(AutoAnswerTest, CountdownBeepsOneSecondBeforeItAnswers)
{
    struct Case {
        const char* delay;
        Millis beepAt;
        Millis answerAt;
    } cases[] = {{"3", 2000ms, 3000ms}, {"1", 0ms, 1000ms}, {"0", 0ms, 50ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("delay ") + c.delay);
        TearDown();
        SetUp();
        sounds.clear();
        settings.change([&](Settings& s) { s.autoAnswerSettings.delayInSeconds = c.delay; });
        make();
        auto s = ring("a");
        const auto start = clock.steadyNow();
        auto elapsed = [&] { return std::chrono::duration_cast<Millis>(clock.steadyNow() - start); };
        EXPECT_EQ(countdown(), "a-tag");
        if (c.beepAt > 0ms) {
            run(c.beepAt - 10ms);
            EXPECT_FALSE(beeped());
            EXPECT_GT(bloc->state().autoAnswerProgress, 0.5);
            run(10ms);
        }
        EXPECT_TRUE(beeped());
        // The beep takes the ringtone's place and is stopped 500 ms later.
        EXPECT_EQ(sounds.front(), "play:ringtone.mp3:loop");
        if (c.answerAt > c.beepAt + 500ms) {
            run(500ms);
            EXPECT_EQ(sounds.back(), "stop");
        }
        run(c.answerAt - elapsed() - 10ms);
        EXPECT_TRUE(s->answers.empty());
        run(10ms);
        EXPECT_EQ(s->answers.size(), 1u);
        EXPECT_FALSE(countdown());
        EXPECT_EQ(bloc->state().autoAnswerProgress, 0.0);
        // Answered like a manual accept; nothing more happens after.
        run(5s);
        EXPECT_EQ(s->answers.size(), 1u);
    }
}

TEST_F(AutoAnswerTest, WhenNoCountdownStarts)
{
    struct Case {
        const char* name;
        bool enabled;
        AppStatus status;
        bool talking;           // another call in conversation
        Millis afterLastCall;   // a conversation ended this long ago (0: none)
        bool countdown;
    } cases[] = {
        {"enabled and idle", true, AppStatus::online(), false, 0ms, true},
        {"disabled", false, AppStatus::online(), false, 0ms, false},
        {"do not disturb, callback let through", true, AppStatus::dnd(), false, 0ms, false},
        {"another call in conversation", true, AppStatus::online(), true, 0ms, false},
        {"179 s after a conversation", true, AppStatus::online(), false, 179s, false},
        {"180 s after a conversation", true, AppStatus::online(), false, 180s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        settings.change([&](Settings& s) {
            s.autoAnswerSettings.isEnabled = c.enabled;
            s.voIPSettings.acceptCallbackInDnd = true;
        });
        status = c.status;
        make();
        if (c.talking || c.afterLastCall > 0ms) {
            // The earlier call is answered while auto answer is off.
            settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = false; });
            auto first = talk("first");
            settings.change([&](Settings& s) { s.autoAnswerSettings.isEnabled = c.enabled; });
            if (c.afterLastCall > 0ms) {
                first->report(CallState::Ended);
                settle();
                clock.advance(c.afterLastCall);
                settle();
            }
        }
        auto s = ring("new", "true");
        ASSERT_NE(bloc->state().calls.find("new-tag"), nullptr);
        EXPECT_EQ(countdown().has_value(), c.countdown);
        run(4s);
        EXPECT_EQ(s->answers.size(), c.countdown ? 1u : 0u);
    }
}

TEST_F(AutoAnswerTest, ACallThatRangDuringThePauseIsNotAnsweredLaterEither)
{
    make();
    settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = false; });
    auto first = talk("first");
    settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = true; });
    first->report(CallState::Ended);
    settle();
    auto s = ring("b");
    EXPECT_FALSE(countdown());
    run(200s);
    EXPECT_TRUE(s->answers.empty());
    EXPECT_FALSE(beeped());
}

TEST_F(AutoAnswerTest, OnlyTheFirstQueuedCallAndNeverTheNextOneAfterIt)
{
    make();
    auto a = ring("a");
    run(1s);
    auto b = ring("b");
    EXPECT_EQ(countdown(), "a-tag");
    // A repeated start for another call does not take the countdown over.
    bloc->add(_StartAutoAnswerVoIPEvent{{}, "b-tag"});
    settle();
    EXPECT_EQ(countdown(), "a-tag");
    run(2s);
    EXPECT_EQ(a->answers.size(), 1u);
    a->report(CallState::Confirmed);
    settle();
    a->report(CallState::Ended);
    settle();
    run(10s);
    EXPECT_TRUE(b->answers.empty());
    EXPECT_FALSE(countdown());

    // The pure rules.
    CallMap calls;
    ExtendedCall x;
    x.id = "x";
    x.extendedType = ExtendedCallTypes::incoming;
    x.extendedStatus = ExtendedCallStatuses::connecting;
    x.callStart = 200;
    ExtendedCall y = x;
    y.id = "y";
    y.callStart = 100;
    y.extendedStatus = ExtendedCallStatuses::init;
    ExtendedCall out = x;
    out.id = "o";
    out.extendedType = ExtendedCallTypes::outgoing;
    out.callStart = 1;
    calls.put(x);
    calls.put(y);
    calls.put(out);
    EXPECT_EQ(AutoAnswer::firstQueuedIncomingCallId(calls), "y");
    EXPECT_FALSE(AutoAnswer::firstQueuedIncomingCallId(CallMap{}));
    EXPECT_TRUE(AutoAnswer::shouldStartForCall(std::nullopt, calls, "y"));
    EXPECT_FALSE(AutoAnswer::shouldStartForCall(std::nullopt, calls, "x"));
    EXPECT_TRUE(AutoAnswer::shouldStartForCall(std::string("x"), calls, "x"));
    EXPECT_FALSE(AutoAnswer::shouldStartForCall(std::string("x"), calls, "y"));
    EffectiveAutoAnswerSettings on{true, 3, 180, false};
    const SteadyTime now{std::chrono::hours(1)};
    EXPECT_TRUE(AutoAnswer::canStart(AppStatus::online(), calls, "y", std::nullopt, now, on));
    EXPECT_FALSE(AutoAnswer::canStart(AppStatus::online(), calls, "y", now - 179s, now, on));
    EXPECT_TRUE(AutoAnswer::canStart(AppStatus::online(), calls, "y", now - 180s, now, on));
    EXPECT_FALSE(AutoAnswer::canStart(AppStatus::dnd(), calls, "y", std::nullopt, now, on));
}

TEST_F(AutoAnswerTest, DeclineEndOrManualAcceptCancelsAndAcceptingAnotherCallDoesNot)
{
    enum class Act { decline, callerHangsUp, accept, acceptOther, confirmedElsewhere };
    struct Case {
        const char* name;
        Act act;
        bool stillCounting;
        std::size_t answers; // of the call under countdown, 4 s later
    } cases[] = {
        {"declined", Act::decline, false, 0},
        {"caller hangs up", Act::callerHangsUp, false, 0},
        {"accepted by hand", Act::accept, false, 1},
        {"another call accepted", Act::acceptOther, true, 1},
        // The call was answered elsewhere: completing does not answer it.
        {"no longer ringing at completion", Act::confirmedElsewhere, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make();
        auto a = ring("a");
        auto b = ring("b");
        run(1s);
        EXPECT_GT(bloc->state().autoAnswerProgress, 0.3);
        switch (c.act) {
        case Act::decline:
            bloc->add(DeclineCallControlVoIPEvent{{{}, "a-tag"}, true});
            break;
        case Act::callerHangsUp:
            a->report(CallState::Failed, 487);
            break;
        case Act::accept:
            bloc->add(AcceptCallControlVoIPEvent{{{}, "a-tag"}, true});
            break;
        case Act::acceptOther:
            bloc->add(AcceptCallControlVoIPEvent{{{}, "b-tag"}, true});
            break;
        case Act::confirmedElsewhere:
            a->report(CallState::Confirmed);
            break;
        }
        settle();
        EXPECT_EQ(countdown().has_value(), c.stillCounting);
        if (!c.stillCounting)
            EXPECT_EQ(bloc->state().autoAnswerProgress, 0.0);
        run(4s);
        EXPECT_EQ(a->answers.size(), c.answers);
        EXPECT_FALSE(countdown());
        EXPECT_EQ(bloc->state().autoAnswerProgress, 0.0);
    }
}

TEST_F(AutoAnswerTest, ProgressIsPublishedInStepsOfAtLeastOnePercent)
{
    settings.change([](Settings& s) { s.autoAnswerSettings.delayInSeconds = "10"; });
    make();
    auto s = ring("a");
    std::vector<double> seen{0.0};
    for (int i = 0; i < 199; ++i) {
        run(50ms);
        const double p = bloc->state().autoAnswerProgress;
        if (p != seen.back())
            seen.push_back(p);
    }
    // About every second tick; the end is the completion, not a progress of 1.
    EXPECT_GE(seen.size(), 60u);
    EXPECT_LE(seen.size(), 101u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i] - seen[i - 1], 0.01 - 1e-9);
    EXPECT_LT(seen.back(), 1.0);
    run(100ms);
    EXPECT_EQ(s->answers.size(), 1u);
    // The manager's settings win over the agent's.
    TearDown();
    SetUp();
    account.user->autoAnswerManagedSettings = AutoAnswerManagedSettings{};
    account.user->autoAnswerManagedSettings->enabled = true;
    account.user->autoAnswerManagedSettings->delay = 1;
    settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = false; });
    make();
    auto m = ring("m");
    run(1s);
    EXPECT_EQ(m->answers.size(), 1u);
}

TEST_F(AutoAnswerTest, RequestsOfAPlatformCallScreen)
{
    make();
    gateway.connected = true;
    // Accept and decline a call whose INVITE has not arrived yet.
    bloc->add(_AutoAcceptCallVoIPEvent{{}, "x-tag"});
    settle();
    EXPECT_EQ(bloc->state().awaitedCallId, "x-tag");
    EXPECT_TRUE(bloc->state().isAutoRouteToCallView);
    auto x = ring("x");
    EXPECT_EQ(x->answers.size(), 1u);
    EXPECT_FALSE(bloc->state().awaitedCallId);
    EXPECT_EQ(sounds, std::vector<std::string>{}) << "no ringtone for an awaited call";

    bloc->add(_AutoDeclineCallVoIPEvent{{}, "y-tag"});
    settle();
    EXPECT_EQ(bloc->state().awaitedIOSDeclineCallId, "y-tag");
    auto y = ring("y");
    EXPECT_EQ(y->terminated, std::vector<int>{603});
    EXPECT_FALSE(bloc->state().awaitedIOSDeclineCallId);
    EXPECT_FALSE(bloc->state().callingCalls.contains("y-tag"));
    // Forgetting twice does not set it again.
    bloc->add(_SetAwaitedIOSDeclineCallIdEvent{{}, "y-tag"});
    settle();
    EXPECT_FALSE(bloc->state().awaitedIOSDeclineCallId);

    // A ringing call is answered or declined at once.
    settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = false; });
    auto z = ring("z");
    bloc->add(_AutoDeclineCallVoIPEvent{{}, "z-tag"});
    settle();
    EXPECT_EQ(z->terminated, std::vector<int>{486});

    // Dial now, or once the transport is up.
    bloc->add(_AutoCallVoIPEvent{{}, "101"});
    settle();
    EXPECT_EQ(bloc->state().awaitedIOSDirection, "101");
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Connected, {});
    settle();
    EXPECT_EQ(gateway.dialled, std::vector<std::string>{"101"});
    EXPECT_FALSE(bloc->state().awaitedIOSDirection);
    bloc->add(_AutoCallVoIPEvent{{}, "102"});
    settle();
    EXPECT_EQ(gateway.dialled, (std::vector<std::string>{"101", "102"}));

    // A mismatching awaited id is dropped.
    bloc->add(_AutoAcceptCallVoIPEvent{{}, "w-tag"});
    settle();
    auto other = ring("other");
    EXPECT_TRUE(other->answers.empty());
    EXPECT_FALSE(bloc->state().awaitedCallId);
}

TEST_F(AutoAnswerTest, TheQualityMonitorWatchesEstablishedCalls)
{
    settings.change([](Settings& s) { s.autoAnswerSettings.isEnabled = false; });
    make();
    auto a = talk("a");
    EXPECT_EQ(monitor.started, std::vector<std::string>{"a-tag"});
    gateway.connected = true;
    bloc->add(CallTheNumberVoipEvent{{}, "200", "", ExtendedCallTypes::outgoing, std::nullopt});
    settle();
    auto o = std::make_shared<FakeSession>(calls::Direction::Outgoing, "o", "200");
    o->news = &gateway.agentNews;
    o->report(CallState::Initiation);
    settle();
    EXPECT_EQ(monitor.started.size(), 1u) << "not before the media is established";
    o->report(CallState::Confirmed);
    settle();
    EXPECT_EQ(monitor.started, (std::vector<std::string>{"a-tag", "o-tag"}));
    a->report(CallState::Ended);
    settle();
    EXPECT_EQ(monitor.stopped, std::vector<std::string>{"a-tag"});
    o->report(CallState::Ended);
    settle();
    EXPECT_EQ(monitor.stopped, (std::vector<std::string>{"a-tag", "o-tag"}));
}

// The port over the process-wide monitor.
TEST(VoIPAudioMonitorPort, PassesRequestsBothWays)
{
    WebRTCAudioMonitorHooks hooks; // nothing outside is touched
    auto monitor = std::make_shared<WebRTCAudioMonitor>(WebRTCAudioMonitorSettings{}, hooks);
    WebRTCVoIPAudioMonitor port(monitor);
    // A session without WebRTC media is not watched.
    auto s = std::make_shared<FakeSession>(calls::Direction::Incoming, "a", "1");
    port.startMonitoring("a", s);
    EXPECT_FALSE(monitor->isMonitoring("a"));
    EXPECT_EQ(await(port.outboundPacketsSent("a")), std::nullopt);

    std::vector<TurnSwitchRequest> got;
    auto unsubscribe = port.subscribeTurnSwitchRequests([&](const TurnSwitchRequest& r) { got.push_back(r); });
    monitor->turnSwitchRequestStream().add(RelaySwitchRequest{"a", {"turn:x"}});
    EXPECT_EQ(got, (std::vector<TurnSwitchRequest>{{"a", {"turn:x"}}}));
    unsubscribe();
    monitor->turnSwitchRequestStream().add(RelaySwitchRequest{"a", {"turn:y"}});
    EXPECT_EQ(got.size(), 1u);
    port.dispose();
    EXPECT_TRUE(monitor->isDisposed());
}

} // namespace
} // namespace tvy::test
