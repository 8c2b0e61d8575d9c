// The in-call controls of the call engine: hold and unhold with their queue,
// the capture check after an unhold, mute with its fallbacks, transfers, DTMF
// and switching the active call, on a fake clock with scripted sessions.

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/event_loop.h"
#include "fake_engine_fixture.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QtGlobal>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;
using calls::Direction;

class InCallTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
    }

    void make()
    {
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, &dialer, &host,
                                               std::make_unique<FakeSoundOutput>(sounds), &monitor});
        bloc->onPresentation(&context, [this](const VoIPPresentationEvent& e) { told.push_back(e.error); });
    }
    void destroy() { closeEngine(); }

    std::shared_ptr<InCallSession> session(Direction dir, const std::string& callId, const std::string& user)
    {
        auto s = std::make_shared<InCallSession>(dir, callId, user, wire);
        s->news = &gateway.agentNews;
        return s;
    }
    std::shared_ptr<InCallSession> ring(const std::string& callId, const std::string& user = "79001112233")
    {
        auto s = session(Direction::Incoming, callId, user);
        s->report(CallState::Initiation);
        settle();
        return s;
    }
    // A call in conversation: incoming, or dialled by the agent.
    std::shared_ptr<InCallSession> talk(const std::string& callId, const std::string& user = "79001112233",
                                        Direction dir = Direction::Incoming)
    {
        auto s = dir == Direction::Incoming ? ring(callId, user) : session(dir, callId, user);
        if (dir == Direction::Outgoing) {
            s->report(CallState::Initiation);
            settle();
        }
        s->report(CallState::Confirmed);
        settle();
        return s;
    }
    void add(auto event)
    {
        bloc->add(std::move(event));
        settle();
    }
    // The hold and unhold re-INVITEs of one call, as "H" and "U".
    std::string reinvites(const std::string& callId) const
    {
        std::string out;
        for (const auto& w : *wire) {
            if (w == "hold:" + callId)
                out += 'H';
            else if (w == "unhold:" + callId)
                out += 'U';
        }
        return out;
    }

    InCallHost host;
    InCallAudioMonitor monitor;
    TelephonyDataStoreRepository telephony;
    std::shared_ptr<std::vector<std::string>> wire = std::make_shared<std::vector<std::string>>();
    QObject context;
    std::vector<VoIPError> told;
};

// ---- Hold and unhold -----------------------------------------------------------

TEST_F(InCallTest, HoldAndUnholdQueue)
{
    // h: hold asked, u: unhold asked, a: the far side answers the re-INVITE in
    // flight. `audio` traces the call's received audio: "-" off, "+" on.
    struct Case {
        const char* steps;
        bool active;
        const char* reinvites;
        const char* audio;
    } cases[] = {
        {"h", true, "H", "-"},            // sent: the held party is no longer heard
        {"hah", true, "H", "--"},         // already held: not needed, no re-INVITE
        {"u", true, "", "+"},             // not held: not needed, audio on at once
        {"hu", true, "H", "-"},           // unhold queued behind the hold in flight
        {"hua", true, "HU", "-"},         // ...sent once the hold is answered
        {"huaa", true, "HU", "-+"},       // ...audio back with the unhold's answer
        {"hauh", true, "HU", "-"},        // hold queued behind the unhold; the active call stays heard
        {"hauha", true, "HUH", "-+-"},    // ...sent once the unhold is answered
        {"huh", true, "H", "--"},         // a later hold takes the queued unhold away
        {"huha", true, "H", "--"},
        {"hua", false, "H", "-"},         // a queued unhold of a call no longer active is dropped
        {"hauha", false, "HUH", "----"},  // a queued hold of a waiting call silences it at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.steps) + (c.active ? " active" : " waiting"));
        make();
        wire->clear();
        auto a = talk("a");
        std::shared_ptr<InCallSession> other;
        if (!c.active)
            other = ring("b"); // the ringing call becomes the active one
        ASSERT_EQ(bloc->state().activeCall->id == "a-tag", c.active);
        a->mediaLog->receiveTrace.clear();
        for (const char* p = c.steps; *p; ++p) {
            if (*p == 'h')
                add(HoldCallControlVoipEvent{{{}, "a-tag"}});
            else if (*p == 'u')
                add(UnholdCallControlVoipEvent{{{}, "a-tag"}});
            else {
                a->answerReinvite();
                settle();
            }
        }
        EXPECT_EQ(reinvites("a"), c.reinvites);
        EXPECT_EQ(a->mediaLog->receiveTrace, c.audio);
        destroy();
    }
}

TEST_F(InCallTest, RefusedHoldLeavesAudioAndSendPathAgreeingAndCallsOutOfConversationAreLeftAlone)
{
    make();
    auto r = ring("r");
    add(HoldCallControlVoipEvent{{{}, "r-tag"}});
    EXPECT_EQ(reinvites("r"), "");
    EXPECT_EQ(r->mediaLog->receiveTrace, "");
    add(HoldCallControlVoipEvent{{{}, "nobody"}});
    destroy();

    // The far side refuses the hold. Whatever the session then does with
    // its send path, the received audio follows it: a call held on our side
    // stays silent both ways and is not held again; a session that sends
    // again is heard again and is held again by the next answer.
    struct Case {
        bool rollsBack;
        const char* audio;
        const char* reinvites;
    } cases[] = {{false, "--", "H"}, {true, "-+-", "HH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rollsBack ? "rolls back" : "keeps the hold");
        make();
        wire->clear();
        auto a = talk("a");
        a->refusalRollsBack = c.rollsBack;
        a->mediaLog->receiveTrace.clear();
        add(HoldCallControlVoipEvent{{{}, "a-tag"}});
        a->answerReinvite(/*refuse=*/true);
        settle();
        EXPECT_EQ(a->isOnHold().local, !c.rollsBack);
        auto b = ring("b");
        add(AcceptCallControlVoIPEvent{{{}, "b-tag"}, true});
        EXPECT_EQ(reinvites("a"), c.reinvites);
        EXPECT_EQ(a->mediaLog->receiveTrace, c.audio);
        destroy();
    }
}

TEST_F(InCallTest, RequestQueuedBehindTheFarSidesReinviteIsAskedAgain)
{
    make();
    auto a = talk("a");
    a->farReinvite = true;
    add(HoldCallControlVoipEvent{{{}, "a-tag"}});
    EXPECT_EQ(reinvites("a"), "");
    clock.advance(500ms);
    settle();
    EXPECT_EQ(reinvites("a"), ""); // still blocked: queued again
    a->farReinvite = false;
    clock.advance(500ms);
    settle();
    EXPECT_EQ(reinvites("a"), "H");
    a->answerReinvite();
    settle();

    // The same for an unhold.
    a->farReinvite = true;
    add(UnholdCallControlVoipEvent{{{}, "a-tag"}});
    a->farReinvite = false;
    clock.advance(500ms);
    settle();
    EXPECT_EQ(reinvites("a"), "HU");
    a->answerReinvite();
    settle();
    clock.advance(2s);
    settle();
    EXPECT_EQ(reinvites("a"), "HU");
}

// ---- Capture check after an unhold ------------------------------------------------

TEST_F(InCallTest, CaptureIsRestartedWhileNoPacketsLeaveAfterAnUnhold)
{
    using P = std::optional<std::int64_t>;
    struct Case {
        const char* name;
        std::vector<P> packets; // two readings per attempt, 500 ms apart
        bool sessionMuted;
        int restarts;
        int reads;
    } cases[] = {
        {"flows", {10, 25}, false, 0, 2},
        {"stalled once", {10, 10, 10, 30}, false, 1, 4},
        {"stalled for good", {10, 10, 10, 10, 10, 10}, false, 3, 6},
        {"no statistics", {std::nullopt}, false, 0, 1},
        {"muted session", {10, 10}, true, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        auto a = talk("a");
        add(HoldCallControlVoipEvent{{{}, "a-tag"}});
        a->answerReinvite();
        add(UnholdCallControlVoipEvent{{{}, "a-tag"}});
        a->muted = c.sessionMuted;
        monitor.packets.assign(c.packets.begin(), c.packets.end());
        monitor.reads = 0;
        a->answerReinvite();
        settle();
        for (int i = 0; i < 5; ++i) {
            clock.advance(500ms);
            settle();
        }
        EXPECT_EQ(a->mediaLog->sendRestarts, c.restarts);
        EXPECT_EQ(monitor.reads, c.reads);
        EXPECT_TRUE(a->mediaLog->sendEnabled);
        destroy();
    }
}

TEST_F(InCallTest, CaptureCheckAskedTwiceDuringARunRunsOnceMore)
{
    make();
    auto a = talk("a");
    add(HoldCallControlVoipEvent{{{}, "a-tag"}});
    a->answerReinvite();
    add(UnholdCallControlVoipEvent{{{}, "a-tag"}});
    monitor.packets = {10, 20, 30, 40};
    a->answerReinvite(); // the first check starts and waits 500 ms
    settle();
    EXPECT_EQ(monitor.reads, 1);
    for (int i = 0; i < 2; ++i) {
        add(HoldCallControlVoipEvent{{{}, "a-tag"}});
        a->answerReinvite();
        add(UnholdCallControlVoipEvent{{{}, "a-tag"}});
        a->answerReinvite();
        settle();
    }
    EXPECT_EQ(monitor.reads, 1);
    clock.advance(500ms);
    settle();
    EXPECT_EQ(monitor.reads, 3); // the first ended, the second began
    clock.advance(500ms);
    settle();
    clock.advance(2s);
    settle();
    EXPECT_EQ(monitor.reads, 4);
    EXPECT_EQ(a->mediaLog->sendRestarts, 0);
}

// ---- Mute ------------------------------------------------------------------------

TEST_F(InCallTest, MuteMarksTheCallAndTheMicrophoneFollowsTheActiveCallOnly)
{
    make();
    auto a = talk("a");
    host.micMutes.clear();
    add(MuteCallControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_TRUE(call("a-tag")->isNativeMuted);
    EXPECT_TRUE(bloc->state().activeCall->isNativeMuted);
    EXPECT_TRUE(call("a-tag")->isMuted());
    EXPECT_EQ(monitor.micMuted.back(), (std::pair<std::string, bool>{"a-tag", true}));
    EXPECT_EQ(host.micMutes, (std::vector<bool>{true}));
    EXPECT_EQ(a->mutes, 0); // the system microphone took it

    add(UnmuteCallControlVoipEvent{{{}, "a-tag"}, true});
    EXPECT_FALSE(call("a-tag")->isNativeMuted);
    EXPECT_EQ(monitor.micMuted.back(), (std::pair<std::string, bool>{"a-tag", false}));
    EXPECT_EQ(host.micMutes, (std::vector<bool>{true, false}));

    // The mark of a call that is not the active one waits for it to become active.
    auto b = ring("b");
    add(MuteCallControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_TRUE(call("a-tag")->isNativeMuted);
    EXPECT_EQ(host.micMutes, (std::vector<bool>{true, false}));
    add(MuteCallControlVoipEvent{{{}, "nobody"}, false});
}

TEST_F(InCallTest, MicrophoneThatCannotBeMutedOrUnmutedFallsBack)
{
    make();
    auto a = talk("a");
    host.micWorks = false;
    // Mute: the session's audio is muted instead. The session reports every
    // mute, even a repeated one: the report must not start a loop.
    a->reportEveryMute = true;
    add(MuteCallControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_TRUE(a->muted);
    EXPECT_EQ(a->mutes, 1);

    // Unmute: the session is unmuted, but the microphone is not: the call is
    // shown muted again, and muted.
    add(UnmuteCallControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_TRUE(call("a-tag")->isNativeMuted);
    EXPECT_TRUE(a->muted);

    // A "muted" report of a session that is not muted mutes it once.
    a->muted = false;
    a->mutes = 0;
    a->report(CallState::Muted, 0, calls::Originator::Remote);
    settle();
    EXPECT_EQ(a->mutes, 1);
    a->report(CallState::Unmuted, 0, calls::Originator::Remote);
    settle();
    EXPECT_EQ(a->mutes, 1);

    // A call on hold keeps its session as it is.
    destroy();
    host.micWorks = true;
    make();
    auto c = talk("c");
    host.micWorks = false;
    add(HoldCallControlVoipEvent{{{}, "c-tag"}});
    c->answerReinvite();
    settle();
    add(MuteCallControlVoipEvent{{{}, "c-tag"}, false});
    EXPECT_TRUE(call("c-tag")->isNativeMuted);
    EXPECT_EQ(c->mutes, 0);
}

// ---- Transfers -------------------------------------------------------------------

TEST_F(InCallTest, BlindTransferEndsTheCallOnlyOnceTheFarSideTookIt)
{
    using Far = std::function<void(calls::ReferSubscriber&)>;
    struct Case {
        const char* name;
        bool transferable;
        Far before; // the far side's reports before the time-out
        Far after;  // ...and after it
        bool ended;
        bool told;
    } cases[] = {
        {"accepted", true,
         [](calls::ReferSubscriber& s) {
             emit s.requestSucceeded(202);
             emit s.trying(100, "Trying");
             emit s.progress(180, "Ringing");
             emit s.accepted(200, "OK");
         },
         {}, true, false},
        {"REFER refused", true, [](calls::ReferSubscriber& s) { emit s.requestFailed({603, "Decline"}); }, {}, false, true},
        {"target busy", true,
         [](calls::ReferSubscriber& s) {
             emit s.requestSucceeded(202);
             emit s.failed({486, "Busy Here"});
         },
         {}, false, true},
        {"no verdict", true, [](calls::ReferSubscriber& s) { emit s.requestSucceeded(202); }, {}, false, true},
        {"accepted late", true, {}, [](calls::ReferSubscriber& s) { emit s.accepted(200, "OK"); }, true, true},
        {"not transferable", false, {}, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        told.clear();
        dialer.removed.clear();
        auto a = talk("a");
        a->transferable = c.transferable;
        add(BlindTransferVoipEvent{{}, "2002", true});
        if (c.transferable) {
            ASSERT_EQ(a->refers.size(), 1u);
            EXPECT_EQ(a->refers[0].target, "2002");
            EXPECT_FALSE(a->refers[0].options.replaces);
            EXPECT_TRUE(a->refers[0].options.extraHeaders.empty());
            EXPECT_EQ(a->hangups, 0); // nothing ends before the far side's verdict
            if (c.before)
                c.before(*a->refers[0].subscriber);
            settle();
            clock.advance(60s);
            settle();
            if (c.after)
                c.after(*a->refers[0].subscriber);
            settle();
        }
        EXPECT_EQ(a->hangups, c.ended ? 1 : 0);
        EXPECT_EQ(call("a-tag") == nullptr, c.ended);
        EXPECT_EQ(told, c.told ? std::vector<VoIPError>{VoIPError::transferFailed} : std::vector<VoIPError>{});
        // The call's end went the ordinary way, with the power-dialer hook once.
        EXPECT_EQ(dialer.removed, c.ended ? std::vector<std::string>{"a-tag"} : std::vector<std::string>{});
        destroy();
    }

    make();
    told.clear();
    add(BlindTransferVoipEvent{{}, "2002", false}); // no active call: nothing
    EXPECT_TRUE(told.empty());

    // The far side hangs up once it took the REFER, without a NOTIFY: the
    // time-out finds no call to keep and says nothing.
    auto a = talk("a");
    add(BlindTransferVoipEvent{{}, "2002", false});
    ASSERT_EQ(a->refers.size(), 1u);
    emit a->refers[0].subscriber->requestSucceeded(202);
    a->report(CallState::Ended);
    settle();
    EXPECT_TRUE(bloc->state().calls.empty());
    clock.advance(60s);
    settle();
    EXPECT_TRUE(told.empty());
}

TEST_F(InCallTest, AttendedTransferRefersOneCallWithTheOtherDialogReplaced)
{
    struct Case {
        Direction first, second; // the second call is the active one
        bool activeRefers;       // otherwise the waiting call's session sends the REFER
    } cases[] = {
        {Direction::Outgoing, Direction::Incoming, true},
        {Direction::Incoming, Direction::Outgoing, false},
        {Direction::Incoming, Direction::Incoming, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first == Direction::Incoming ? "in" : "out") + "+" +
                     (c.second == Direction::Incoming ? "in" : "out"));
        make();
        told.clear();
        auto one = talk("one", "3001", c.first);
        auto two = talk("two", "3002", c.second);
        ASSERT_EQ(bloc->state().activeCall->id, "two-tag");
        add(AttendedTransferTheNumberVoipEvent{{}, "one-tag"});
        auto& referring = c.activeRefers ? two : one;
        auto& replaced = c.activeRefers ? one : two;
        // Dialling out held the first call: the REFER waits until that hold
        // is answered (a peer still completing a re-INVITE refuses it).
        if (one->inFlight) {
            EXPECT_TRUE(one->refers.empty() && two->refers.empty());
            one->answerReinvite();
            clock.advance(50ms);
            settle();
        }
        ASSERT_EQ(referring->refers.size(), 1u);
        EXPECT_TRUE(replaced->refers.empty());
        const auto& refer = referring->refers[0];
        EXPECT_EQ(refer.target, replaced->remoteIdentity().user);
        ASSERT_TRUE(refer.options.replaces);
        EXPECT_EQ(refer.options.replaces->callId, replaced->callId());
        EXPECT_EQ(refer.options.replaces->toTag, replaced->remoteTag());
        EXPECT_EQ(refer.options.replaces->fromTag, replaced->localTag());
        EXPECT_EQ(refer.options.extraHeaders,
                  std::vector<std::string>{"Referred-By:<sip:" + referring->remoteIdentity().user +
                                           "@sipRealm.kelvora.example>"});
        EXPECT_EQ(one->hangups + two->hangups, 0);
        emit refer.subscriber->requestSucceeded(202);
        emit refer.subscriber->accepted(200, "OK");
        settle();
        // Both calls were the agent's part of the transfer: both end.
        EXPECT_EQ(one->hangups, 1);
        EXPECT_EQ(two->hangups, 1);
        EXPECT_TRUE(bloc->state().calls.empty());
        EXPECT_TRUE(told.empty());
        destroy();
    }

    // A refused REFER keeps both calls and tells the agent.
    make();
    told.clear();
    auto one = talk("one", "3001");
    auto two = talk("two", "3002");
    add(AttendedTransferTheNumberVoipEvent{{}, "one-tag"});
    ASSERT_EQ(two->refers.size(), 1u);
    emit two->refers[0].subscriber->requestFailed({403, "Forbidden"});
    settle();
    EXPECT_EQ(bloc->state().calls.size(), 2u);
    EXPECT_EQ(told, std::vector<VoIPError>{VoIPError::transferFailed});
    // Without the other call nothing is sent.
    add(AttendedTransferTheNumberVoipEvent{{}, "nobody"});
    add(AttendedTransferTheNumberVoipEvent{{}, "two-tag"});
    EXPECT_EQ(two->refers.size(), 1u);
    EXPECT_TRUE(one->refers.empty());
}

TEST_F(InCallTest, NumberAfterTransferChangesTheActiveCallWithTheSameNumberOnly)
{
    make();
    telephony.setTelephonyData("79001112233", TelephonyData{"c1", "", "", "Anna", {}, 4});
    auto a = talk("a");
    ASSERT_EQ(call("a-tag")->clientName, "Anna");
    CRMCallData crm;
    crm.firstName = "Anna";
    crm.crmDataIsPresent = true;
    add(SetCrmDataToCallVoIPEvent{{}, "79001112233", crm});
    ASSERT_TRUE(call("a-tag")->crmCallData);
    add(SetActiveCallNumberAfterTransferEvent{{}, "79990000000", "79005556677", "100", "c9"});
    EXPECT_EQ(call("a-tag")->number, "79001112233");

    add(SetActiveCallNumberAfterTransferEvent{{}, "79001112233", "79005556677", "100", "c9"});
    EXPECT_EQ(call("a-tag")->number, "79005556677");
    EXPECT_FALSE(call("a-tag")->clientName);
    EXPECT_FALSE(call("a-tag")->crmCallData); // the data of the party who left
    EXPECT_EQ(bloc->state().activeCall->number, "79005556677");
    EXPECT_EQ(telephony.getTelephonyData("79005556677").clientId, "c9");
    EXPECT_EQ(telephony.getTelephonyData("79005556677").from, "100");
}

// ---- DTMF ------------------------------------------------------------------------

TEST_F(InCallTest, TonesGoToTheActiveCallInConversationOnly)
{
    make();
    auto a = ring("a");
    add(SendDTMFVoipEvent{{}, "1"});
    EXPECT_TRUE(a->dtmf.empty());
    a->report(CallState::Confirmed);
    settle();
    add(SendDTMFVoipEvent{{}, "12#"});
    using D = std::pair<std::string, calls::DtmfMode>;
    EXPECT_EQ(a->dtmf, (std::vector<D>{{"12#", calls::DtmfMode::Rfc4733}}));
    // A far side without telephone-event gets the tones as INFO.
    a->telephoneEvent = false;
    add(SendDTMFVoipEvent{{}, "5"});
    EXPECT_EQ(a->dtmf.back(), (D{"5", calls::DtmfMode::Info}));
    // Only the active call hears them.
    auto b = talk("b");
    add(SendDTMFVoipEvent{{}, "9"});
    EXPECT_EQ(a->dtmf.size(), 2u);
    EXPECT_EQ(b->dtmf, (std::vector<D>{{"9", calls::DtmfMode::Rfc4733}}));
}

// ---- Busy ----------------------------------------------------------------------

TEST_F(InCallTest, BusyAnswerRemovesTheCallAndTheNextOneTakesOver)
{
    // The only call: it stays on screen as busy until the view closes.
    make();
    auto o = session(Direction::Outgoing, "o", "2002");
    o->report(CallState::Initiation);
    settle();
    sounds.clear();
    o->report(CallState::Failed, 486);
    settle();
    EXPECT_TRUE(bloc->state().calls.empty());
    ASSERT_TRUE(bloc->state().activeCall);
    EXPECT_EQ(bloc->state().activeCall->id, "o-tag");
    EXPECT_EQ(bloc->state().activeCall->extendedStatus, ExtendedCallStatuses::busy);
    EXPECT_EQ(sounds, std::vector<std::string>{"play:busy.wav"});
    EXPECT_EQ(dialer.removed, std::vector<std::string>{"o-tag"});
    EXPECT_FALSE(bloc->isTickerRunning());
    clock.advance(3s);
    settle();
    EXPECT_TRUE(bloc->state().isCloseCallView);
    destroy();

    // Calls left: the first in table order becomes active and is taken off hold.
    for (int others : {1, 2}) {
        SCOPED_TRACE(others);
        make();
        dialer.removed.clear();
        wire->clear();
        auto a = talk("a");
        std::shared_ptr<InCallSession> b;
        if (others == 2) {
            b = ring("b");
            add(AcceptCallControlVoIPEvent{{{}, "b-tag"}, true});
            b->report(CallState::Confirmed);
            settle();
            a->answerReinvite();
        }
        auto o = session(Direction::Outgoing, "o", "2002");
        o->report(CallState::Initiation); // placing it holds the call in conversation
        settle();
        (others == 2 ? b : a)->answerReinvite();
        settle();
        o->report(CallState::Failed, 486);
        settle();
        EXPECT_FALSE(call("o-tag"));
        EXPECT_EQ(bloc->state().activeCall->id, "a-tag");
        EXPECT_EQ(wire->back(), "unhold:a");
        EXPECT_EQ(dialer.removed, std::vector<std::string>{"o-tag"});
        destroy();
    }
}

// ---- Switching the active call -------------------------------------------------------

TEST_F(InCallTest, SwitchingHoldsTheActiveCallThenUnholdsTheChosenOne)
{
    make();
    auto a = talk("a");
    auto b = ring("b");
    add(AcceptCallControlVoIPEvent{{{}, "b-tag"}, true}); // answering b holds a
    b->report(CallState::Confirmed);
    settle();
    a->answerReinvite();
    settle();
    add(MuteCallControlVoipEvent{{{}, "a-tag"}, false});
    host.micMutes.clear();
    wire->clear();

    add(ChangeActiveControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_EQ(*wire, (std::vector<std::string>{"hold:b", "unhold:a"}));
    EXPECT_EQ(bloc->state().activeCall->id, "a-tag");
    EXPECT_EQ(bloc->state().previousActiveCallId, "b-tag");
    // The microphone takes the mute mark of the call now active.
    EXPECT_EQ(host.micMutes, (std::vector<bool>{true}));

    // The call already active: nothing at all, not even a hold and unhold.
    b->answerReinvite();
    a->answerReinvite();
    settle();
    wire->clear();
    const VoIPState before = bloc->state();
    add(ChangeActiveControlVoipEvent{{{}, "a-tag"}, true});
    EXPECT_TRUE(wire->empty());
    EXPECT_EQ(bloc->state(), before);
    // A call that is gone: the active call stays as it is.
    add(ChangeActiveControlVoipEvent{{{}, "gone"}, true});
    EXPECT_TRUE(wire->empty());
    EXPECT_EQ(bloc->state(), before);
}

TEST_F(InCallTest, SwitchingWithOneCallUnholdsItOnlyWhenAsked)
{
    make();
    auto a = talk("a");
    add(HoldCallControlVoipEvent{{{}, "a-tag"}});
    a->answerReinvite();
    settle();
    wire->clear();
    telephony.setTelephonyData("79001112233", TelephonyData{"c7", "", "", "", {}, 0});
    add(ChangeActiveControlVoipEvent{{{}, "a-tag"}, false});
    EXPECT_TRUE(wire->empty());
    EXPECT_EQ(bloc->state().activeCall->clientId, "c7");
    add(ChangeActiveControlVoipEvent{{{}, "a-tag"}, true});
    EXPECT_EQ(*wire, std::vector<std::string>{"unhold:a"});
    add(ChangeActiveControlVoipEvent{{{}, "nobody"}, true});
}

} // namespace
} // namespace tvy::test
