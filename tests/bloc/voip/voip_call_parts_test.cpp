// The call engine's parts for the roads of the calls, the agent's controls and
// the calls' media, each on the fake clock without the engine: the engine's
// state is the fixture's, the events a part adds are recorded.

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/voip/call_controls.h"
#include "bloc/voip/call_media.h"
#include "bloc/voip/call_session_router.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/incoming_call_flow.h"
#include "bloc/voip/outgoing_call_flow.h"
#include "bloc/voip/transfer_tracker.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"
#include "support/event_loop.h"
#include "call_parts_fixture.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <variant>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;

// ---- Which call a session is -------------------------------------------------------

class CallSessionRouterTest : public CallPartsTest {
protected:
    // Declared above the router because members are initialised in declaration order: the router's
    // ports below are made from added.port(), which needs a finished recorder.
    Added<CallSessionRouter::Event> added;
    std::vector<std::string> roads; // "in:<id>:<state>" / "out:<id>:<state>"
    // The state port returns the fixture's state by reference, so whatever a test assigns to state
    // is what the router reads at its next report. The two road ports write down the direction, id
    // and state they were given, which lets a test check both the way a call was sent and the id
    // it was sent under.
    CallSessionRouter router{{.state = [this]() -> const VoIPState& { return state; },
                              .add = added.port(),
                              .incoming = [this](const CallReport& r) { road("in", r); },
                              .outgoing = [this](const CallReport& r) { road("out", r); }}};
    void road(const char* way, const CallReport& r)
    {
        roads.push_back(std::string(way) + ":" + r.id + ":" + calls::toString(r.event.state));
    }
    // Stands in for the SIP agent's report on a session. The originator is Remote in every report,
    // also for the outgoing call further down, so the road a call takes cannot come from the
    // originator; it follows the session's own direction.
    void changed(const std::shared_ptr<calls::CallSession>& s, CallState st)
    {
        router.stateChanged(s, calls::CallStateEvent{st, calls::Originator::Remote, {}, true});
    }
};

// One router goes through the whole test and remembers which id belongs to which session, so the
// steps build on each other. Two sessions carry the same X-Uniqueid: the first gets u1 as its id,
// the second must get another one, or the end of one call would be reported under the id of the
// other.
TEST_F(CallSessionRouterTest, ARepeatedUniqueIdNeverTakesOverTheCallThatHoldsIt)
{
    auto first = session("a");
    first->header("X-Uniqueid", "u1");
    first->header("X-AUTOCALLBACK", "1");
    auto second = session("b");
    second->header("X-Uniqueid", "u1");

    changed(first, CallState::Initiation);
    const auto updates = added.of<_UpdateCallsEvent>();
    ASSERT_EQ(updates.size(), 1u);
    const auto* made = updates[0].calls.find("u1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->extendedType, ExtendedCallTypes::incoming);
    EXPECT_EQ(made->reportsUniqueId, "u1");
    EXPECT_TRUE(made->isAutocallback);
    EXPECT_EQ(made->call, first);
    // The router reads the state through a const reference and hands the new call table out in an
    // event. Here the test stores that table in the engine's place, so the second session meets a
    // table in which u1 is already taken.
    state.calls = updates[0].calls;

    // The second INVITE of the same platform call is keyed by its session.
    changed(second, CallState::Initiation);
    // b-tag is the id of the session itself, used because u1 has a holder. The first session must
    // still be known as u1 afterwards; both lookups are needed to show that the id neither moved
    // nor was shared.
    EXPECT_EQ(router.idOfSession(second.get()), "b-tag");
    EXPECT_EQ(router.idOfSession(first.get()), "u1");
    EXPECT_EQ(roads, (std::vector<std::string>{"in:u1:CALL_INITIATION", "in:b-tag:CALL_INITIATION"}));

    // Mute reports are the engine's alone; an end reaches the road, then the
    // session is forgotten.
    changed(first, CallState::Muted);
    changed(first, CallState::Unmuted);
    EXPECT_EQ(added.of<_MuteCallVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<_UnmuteCallVoipEvent>().size(), 1u);
    changed(first, CallState::Ended);
    EXPECT_EQ(roads.back(), "in:u1:ENDED");
    EXPECT_FALSE(router.idOfSession(first.get()));

    // An outgoing call takes the kind of call being dialled.
    state.extendedType = ExtendedCallTypes::powerDialer;
    // The kind and the campaign row are read from the state when the Initiation report comes in,
    // so both have to be set before the session is reported. The new row is then expected to carry
    // powerDialer and 7.
    state.campaignRowId = 7;
    auto out = session("c", calls::Direction::Outgoing);
    changed(out, CallState::Initiation);
    // Copied out of the result on purpose: find() returns a pointer into this table, and the copy
    // keeps the table alive for the checks that follow.
    const auto last = added.of<_UpdateCallsEvent>().back();
    const auto* dialled = last.calls.find("c-tag");
    ASSERT_NE(dialled, nullptr);
    EXPECT_EQ(dialled->extendedType, ExtendedCallTypes::powerDialer);
    EXPECT_EQ(dialled->campaignRowId, 7);
    // Progress on an outgoing call does two things: it adds the connecting event for the engine
    // and is also passed on to the outgoing road, so both are checked.
    changed(out, CallState::Progress);
    EXPECT_EQ(added.of<_ConnectingCallVoIPEvent>().size(), 1u);
    EXPECT_EQ(roads.back(), "out:c-tag:PROGRESS");
}

// ---- The incoming road -----------------------------------------------------------

class IncomingCallFlowTest : public CallPartsTest {
protected:
    Added<IncomingCallFlow::Event> added;
    // Work the flow handed to its later port, kept here until runQueued(). The test can thus look
    // at the moment while the SIP agent's callback is still running and at the moment after it
    // returned.
    std::vector<std::function<void()>> queued;
    std::vector<std::string> established;
    IncomingCallFlow flow{{.engine = engine,
                           .add = added.port(),
                           .sounds = player,
                           .ticker = ticker,
                           .clientData = [](const calls::CallSession&, const std::string&) {},
                           .established = [this](const auto&, const std::string& id) { established.push_back(id); },
                           .later = [this](std::function<void()> f) { queued.push_back(std::move(f)); }}};
    void runQueued()
    {
        // std::exchange leaves queued empty before the first function runs. A function that puts
        // off more work then adds to a fresh list and not to the one being walked, which would
        // invalidate the loop's iterators; the added work waits for the next call.
        for (auto& f : std::exchange(queued, {}))
            f();
    }
};

// Each row prepares the state, reports one new incoming call and compares what followed. A call
// ends up in one of four ways: it rings, a rule declines it through an event, it is refused on the
// session at once, or it is answered at once. The last row is the odd one: the clock runs but
// nothing else happens.
TEST_F(IncomingCallFlowTest, ACallRingsOnceTheCallbackReturnedUnlessARuleDeclinesItOrItWasAnsweredAhead)
{
    struct Case {
        const char* name;
        std::function<void()> given;
        bool rings;       // ringtone, ticker and the ringing event once the callback returned
        bool declined;    // the engine's decline
        int terminated;   // the status the session was refused with here (0: none)
        bool accepted;    // answered at once for the platform's call screen
        bool ticks;       // the call screen's clock runs
    };
    const std::vector<Case> cases = {
        {"online", [] {}, true, false, 0, false, true},
        {"do not disturb", [this] { state.user.appStatus = AppStatus::dnd(); }, false, true, 0, false, false},
        {"too many calls",
         [this] {
             // The loop includes its upper bound, so it puts kMaxCalls + 1 conversations into the
             // table. With a limit of 3, for example, that would be x0 to x3, four calls.
             for (int i = 0; i <= IncomingCallFlow::kMaxCalls; ++i)
                 put(session("x" + std::to_string(i)), ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
         },
         false, true, 0, false, false},
        {"declined while talking",
         [this] {
             settings.change([](Settings& s) { s.voIPSettings.declineInbound = true; });
             state.activeCall = put(session("talk"), ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
         },
         false, true, 0, false, false},
        {"declined ahead", [this] { state.awaitedIOSDeclineCallId = "new-tag"; }, false, false, 603, false,
         false},
        {"answered ahead", [this] { state.awaitedCallId = "new-tag"; }, false, false, 0, true, true},
        // The mismatch is logged; the clock runs, nothing is answered.
        {"another call answered ahead", [this] { state.awaitedCallId = "other"; }, false, false, 0, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp and TearDown once per test and not once per row, so they are called by
        // hand here. They come from the base fixture, which knows nothing of added and queued of
        // this class; those are cleared below, or one row would count the events of the row
        // before.
        TearDown();
        SetUp();
        state = VoIPState::initial(*account.user);
        added.events.clear();
        sounds.clear();
        queued.clear();
        ticker.close();
        sip.prefetches = 0;
        // Must come after the resets above. Applied earlier, a prepared value such as
        // awaitedCallId would be wiped out by the fresh initial state, and the row would behave
        // like a plain online call.
        c.given();
        // This session is known as new-tag, the id that the two rows decided ahead put into the
        // state. The row for another call names other instead, so its awaited id does not match.
        auto s = session("new");
        flow.onState(report(s, CallState::Initiation));
        // Nothing rings before the SIP agent's callback returned.
        EXPECT_TRUE(sounds.empty());
        runQueued();
        // The incoming event is expected both for a ringing call and for one answered ahead, since
        // either becomes a call the agent sees. The mismatched row gets none, although its clock
        // runs, so the clock cannot be used as a sign that the call was announced.
        EXPECT_EQ(added.of<_IncomingCallVoIPEvent>().size(), (c.rings || c.accepted) ? 1u : 0u);
        EXPECT_EQ(!sounds.empty(), c.rings);
        EXPECT_EQ(sip.prefetches, c.rings ? 1 : 0);
        EXPECT_EQ(ticker.running(), c.ticks);
        EXPECT_EQ(added.of<DeclineCallControlVoIPEvent>().size(), c.declined ? 1u : 0u);
        // Only the row declined ahead refuses the session directly, with 603. The three rows
        // declined by a rule leave the session untouched at this point: their refusal is an event
        // that the engine's decline has to act on.
        EXPECT_EQ(s->terminated, c.terminated ? std::vector<int>{c.terminated} : std::vector<int>{});
        EXPECT_EQ(added.of<AcceptCallControlVoIPEvent>().size(), c.accepted ? 1u : 0u);
    }
}

// Checks the state that ringing() works out for a call that begins to ring. The new call takes the
// screen except when another incoming call at init or connecting is still in the table; a
// conversation, an outgoing call or a row that already left the table does not stand in its way.
TEST_F(IncomingCallFlowTest, ARingingCallTakesTheScreenUnlessAnotherIncomingCallAlreadyRings)
{
    struct Case {
        const char* name;
        std::optional<ExtendedCallStatuses> otherStatus; // none: no other call
        ExtendedCallTypes otherType;
        bool ringingBecomesActive;
        // The other call is still in the call table (a declined one left it
        // and stays the active call of the state until another takes over).
        bool otherInTable = true;
    };
    const Case cases[] = {
        {"alone", std::nullopt, ExtendedCallTypes::incoming, true},
        {"beside a ringing call", ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming, false},
        {"beside a new incoming call", ExtendedCallStatuses::init, ExtendedCallTypes::incoming, false},
        {"beside a conversation", ExtendedCallStatuses::progress, ExtendedCallTypes::incoming, true},
        {"beside an outgoing call", ExtendedCallStatuses::connecting, ExtendedCallTypes::outgoing, true},
        {"after a declined call", ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = VoIPState::initial(*account.user);
        if (c.otherStatus)
            state.activeCall = put(session("other"), *c.otherStatus, c.otherType);
        if (!c.otherInTable)
            state.removeCall("other-tag");
        put(session("new"), ExtendedCallStatuses::init, ExtendedCallTypes::incoming);
        // Changed after the state was made, so state.user still has the earlier name. The check on
        // next.user below passes only if ringing() takes the user anew from the account instead of
        // carrying over the one in the state.
        account.user->employeeFio = "Agent Now";

        const VoIPState next = flow.ringing("new-tag", "79005556677", std::string("Client"), "c-1");
        const ExtendedCall* rung = next.calls.find("new-tag");
        ASSERT_NE(rung, nullptr);
        EXPECT_EQ(rung->extendedStatus, ExtendedCallStatuses::connecting);
        EXPECT_EQ(rung->number, "79005556677");
        EXPECT_EQ(rung->clientName, std::optional<std::string>("Client"));
        // Only a listen-in call takes the client id from the telephony data.
        EXPECT_FALSE(rung->clientId.has_value());
        EXPECT_TRUE(next.callingCalls.contains("new-tag"));
        EXPECT_EQ(next.extendedType, ExtendedCallTypes::incoming);
        EXPECT_EQ(next.user.employeeFio, "Agent Now");
        ASSERT_TRUE(next.activeCall.has_value());
        EXPECT_EQ(next.activeCall->id, c.ringingBecomesActive ? "new-tag" : "other-tag");
        // The former active call is remembered only when the new one displaced it. Alone there was
        // nothing to displace, and beside a ringing call the screen did not change hands, so both
        // give an empty id; beside a conversation it is other-tag.
        EXPECT_EQ(next.previousActiveCallId, c.ringingBecomesActive && c.otherStatus ? "other-tag" : "");
    }

    // A listen-in call without a client takes the one the number is known by;
    // a call no longer in the table changes nothing but the kind.
    state = VoIPState::initial(*account.user);
    put(session("spy"), ExtendedCallStatuses::init, ExtendedCallTypes::deepLinkSpy);
    // The state returned here is a temporary and find() points into it. That holds until the end
    // of the whole statement, so the pointer must not be kept for a later line.
    EXPECT_EQ(flow.ringing("spy-tag", "79005556677", std::nullopt, "c-9").calls.find("spy-tag")->clientId,
              std::optional<std::string>("c-9"));
    const VoIPState gone = flow.ringing("gone", "79005556677", std::nullopt, "c-9");
    EXPECT_FALSE(gone.activeCall.has_value());
    EXPECT_TRUE(gone.callingCalls.empty());
}

// Follows two ringing calls to their ends and then the notification. Whether the ringtone stops
// depends on the rows left in the table, so the table has to be brought up to date between the two
// ends, as the engine would do.
TEST_F(IncomingCallFlowTest, TheRingtoneStopsOnlyWhenNoOtherCallRingsAndTheNotificationOutlivesNothing)
{
    auto first = session("a");
    auto second = session("b");
    put(first, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
    put(second, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
    state.activeCall = *state.calls.find("b-tag");
    // Started by hand because both calls were put into the table as ringing and did not pass
    // through the flow, which would have played it.
    player.play("ringtone.mp3", true);

    // The first caller gives up: the second still rings, and stays active.
    first->ended = true;
    // 487 is SIP's Request Terminated, the answer to an INVITE the caller cancelled before it was
    // picked up. The clock then moves a full second, twice the delay after which the ringtone
    // would stop, to show that no stop was scheduled.
    flow.onState(report(first, CallState::Failed, 487));
    advance(1s);
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    ASSERT_EQ(added.of<_EndCallVoIPEvent>().size(), 1u);
    EXPECT_TRUE(added.of<_EndCallVoIPEvent>()[0].keepActiveCall);

    // The last ringing call ends: the ringtone stops half a second later.
    state.calls.erase("a-tag");
    second->ended = true;
    flow.onState(report(second, CallState::Failed, 487));
    EXPECT_FALSE(added.of<_EndCallVoIPEvent>()[1].keepActiveCall);
    // Pins the delay to exactly 500 ms: at 499 ms the loop still plays, and the next millisecond
    // brings the stop.
    advance(499ms);
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    advance(1ms);
    EXPECT_EQ(sounds.back(), "stop");

    // The notification names the caller; its buttons add the engine's events
    // through the port they copied, and it needs nothing else.
    state.activeCall->extendedStatus = ExtendedCallStatuses::ended;
    added.events.clear();
    // announce() runs as a task. advance(0ms) gives it its turn on the loop without moving the
    // clock, so the notification and the events are there to check right after.
    auto done = flow.announce("c-tag", "79001112233", std::string("Anna"));
    advance(0ms);
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].title, "Incoming call from Anna");
    EXPECT_EQ(added.of<AutoRouteToCallViewEvent>().size(), 1u);
    EXPECT_EQ(added.of<CloseCallViewVoIPEvent>().size(), 1u);
    ASSERT_EQ(added.of<ChangeActiveControlVoipEvent>().size(), 1u); // the ended call leaves the screen
    notifier.shown[0].onDecline();
    ASSERT_EQ(added.of<DeclineCallControlVoIPEvent>().size(), 1u);
    // The mark that the agent pressed the button has to travel with the event, because decline()
    // of the call controls picks its status by it: 603 for the agent's own no with no conversation
    // going on, 486 for a decline by the engine's rule.
    EXPECT_TRUE(added.of<DeclineCallControlVoIPEvent>()[0].userInitiated);

    // A notification that cannot be shown leaves the call ringing.
    notifier.fail = true;
    added.events.clear();
    auto failed = flow.announce("d-tag", "79001112233", std::nullopt);
    advance(0ms);
    // The call view is opened even though the notifier failed, so the agent can still get to the
    // call when no notification appears.
    EXPECT_EQ(added.of<AutoRouteToCallViewEvent>().size(), 1u);
}

// ---- The outgoing road ---------------------------------------------------------

class OutgoingCallFlowTest : public CallPartsTest {
protected:
    Added<OutgoingCallFlow::Event> added;
    std::vector<VoIPError> presented;
    OutgoingCallFlow flow{{.engine = engine,
                           .add = added.port(),
                           .sounds = player,
                           .ticker = ticker,
                           .established = [](const auto&, const std::string&) {},
                           .present = [this](VoIPError e) { presented.push_back(e); }}};
};

// Walks one outgoing call from dialling to the answer. The sounds list is not cleared between the
// steps, so each check of its last entry also shows that the step before it added nothing further.
TEST_F(OutgoingCallFlowTest, TheRingbackPlaysUntilTheFarSidesOwnTonesAreHeard)
{
    auto s = session("out", calls::Direction::Outgoing);
    put(s, ExtendedCallStatuses::init, ExtendedCallTypes::outgoing);
    flow.onState(report(s, CallState::Initiation));
    EXPECT_TRUE(ticker.running());
    EXPECT_EQ(added.of<_OutgoingCallVoIPEvent>().size(), 1u);
    flow.onState(report(s, CallState::Progress, 183)); // a bare 183 says nothing
    EXPECT_TRUE(sounds.empty());
    flow.onState(report(s, CallState::Progress, 180));
    EXPECT_EQ(sounds, (std::vector<std::string>{"play:ringing.mp3:loop"}));
    // Stream says that the far side's media has arrived. It stops our own ringback, which would
    // otherwise sound on top of the tones in that media, and the flow remembers the call id so
    // that later reports do not start the ringback again.
    flow.onState(report(s, CallState::Stream));
    EXPECT_EQ(sounds.back(), "stop");
    EXPECT_TRUE(flow.earlyMediaHeard("out-tag"));
    // The last sound is still the stop from the Stream report. A ringback started again by this
    // second 180 would have added a play entry after it.
    flow.onState(report(s, CallState::Progress, 180)); // the far side's tones play on
    EXPECT_EQ(sounds.back(), "stop");
    flow.forget("out-tag");
    EXPECT_FALSE(flow.earlyMediaHeard("out-tag"));

    // Answered with the call sounds on: the start beep, cut half a second later.
    settings.change([](Settings& s) { s.notificationsAndSoundsSettings.isCallSoundNotificationEnabled = true; });
    flow.onState(report(s, CallState::Confirmed));
    // rfind with a start position of 0 can only match at the beginning, so this asks whether the
    // entry starts with the file name. What the player wrote after the name is left open.
    EXPECT_EQ(sounds.back().rfind("play:beep-start.wav", 0), 0u);
    advance(500ms);
    EXPECT_EQ(sounds.back(), "stop");
    EXPECT_EQ(added.of<_ProgressCallVoIPEvent>().size(), 1u);
}

// Checks the state and the look-up that placed() works out for a dialled number. What is already
// known of the number goes into the row at once, and lookUp names a number only when something is
// still missing; it is empty for the number with a contact.
TEST_F(OutgoingCallFlowTest, APlacedCallTakesTheScreenWithWhatItsNumberIsKnownBy)
{
    struct Case {
        const char* name;
        const char* number;
        std::optional<TelephonyData> known;
        bool spy;
        const char* shownNumber;
        std::optional<std::string> clientId, clientName;
        std::optional<std::string> lookUp;
    };
    // The two entries differ in more than the name: the second also has its last two fields set,
    // the organisation Acme and 77, while the first leaves both empty. That difference is why the
    // first number is still looked up and the second is not.
    TelephonyData named{"c-1", {}, {}, "Client One", {}, {}};
    TelephonyData contact{"c-2", {}, {}, "Client Two", QString("Acme"), 77};
    const Case cases[] = {
        {"an unknown number is looked up", "79001230001", std::nullopt, false, "79001230001", std::nullopt,
         std::nullopt, "79001230001"},
        {"a named client without a contact is looked up", "79001230002", named, false, "79001230002", "c-1",
         "Client One", "79001230002"},
        {"a contact is not looked up again", "79001230003", contact, false, "79001230003", "c-2", "Client Two",
         std::nullopt},
        {"a listen-in call shows the client listened to", "79001230004", std::nullopt, true, "79009998877",
         "spied", std::nullopt, "79009998877"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = VoIPState::initial(*account.user);
        state.activeCall = put(session("before", calls::Direction::Outgoing), ExtendedCallStatuses::progress,
                               ExtendedCallTypes::outgoing);
        put(session("out", calls::Direction::Outgoing), ExtendedCallStatuses::init, ExtendedCallTypes::outgoing);
        // The telephony data is not reset from row to row, so every row uses a number of its own.
        // A shared number would bring the client of an earlier row into a row that expects none.
        if (c.known)
            telephony.setTelephonyData(QString::fromUtf8(c.number), *c.known);
        // In a listen-in call the number dialled and the number shown differ. The call goes to
        // 79001230004, but the row, the client id and the look-up are taken from spyClientId and
        // spyClientNumber in the state, since the agent wants to see the client listened to.
        if (c.spy) {
            state.extendedType = ExtendedCallTypes::deepLinkSpy;
            state.spyClientId = "spied";
            state.spyClientNumber = "79009998877";
        }

        // The result holds both the next state and the number to look up, which allows the
        // decision to be checked by itself. The events that follow from it are checked in the next
        // test through place().
        const auto placed = flow.placed("out-tag", c.number);
        const ExtendedCall* call = placed.next.calls.find("out-tag");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->extendedStatus, ExtendedCallStatuses::init);
        EXPECT_EQ(call->number, c.shownNumber);
        EXPECT_EQ(call->clientId, c.clientId);
        EXPECT_EQ(call->clientName, c.clientName);
        EXPECT_TRUE(placed.next.callingCalls.contains("out-tag"));
        ASSERT_TRUE(placed.next.activeCall.has_value());
        EXPECT_EQ(placed.next.activeCall->id, "out-tag");
        EXPECT_EQ(placed.next.previousActiveCallId, "before-tag");
        EXPECT_EQ(placed.lookUp, c.lookUp);
    }
    // A contact's organisation comes along.
    EXPECT_EQ(flow.placed("out-tag", "79001230003").next.calls.find("out-tag")->organizations,
              std::optional<std::string>("Acme"));
}

TEST_F(OutgoingCallFlowTest, ADialWaitsForTheSipAgentAndAPlacedCallHoldsTheConversation)
{
    // The SIP agent is not ready: the number waits with its client and kind.
    sip.connected = false;
    EXPECT_FALSE(flow.dialRequested({{}, "101", "client-1", ExtendedCallTypes::powerDialer, 7}));
    // The total is checked as well as the kind: while the agent is not connected, the dial must
    // not open the call view or end a listen-in call, since nothing is being placed yet.
    ASSERT_EQ(added.events.size(), 1u);
    const auto waiting = added.of<_SetAwaitedNumberEvent>();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].dial, (AwaitedDial{"101", "client-1", ExtendedCallTypes::powerDialer, 7}));

    // Ready: the call view opens, a listen-in call ends, and a number without
    // a client is learnt from the telephony data.
    sip.connected = true;
    // Two dials that differ in the client: 102 has none, 103 comes with client-3. Only 102
    // therefore asks for client data, while the call view and the end of a listen-in call are
    // expected for both, which gives the counts of 1, 2 and 2 below.
    EXPECT_TRUE(flow.dialRequested({{}, "102", "", ExtendedCallTypes::outgoing, std::nullopt}));
    EXPECT_TRUE(flow.dialRequested({{}, "103", "client-3", ExtendedCallTypes::outgoing, std::nullopt}));
    const auto learnt = added.of<SetClientDataFromTelephonyEvent>();
    ASSERT_EQ(learnt.size(), 1u);
    EXPECT_EQ(learnt[0].number, "102");
    EXPECT_EQ(added.of<CloseCallViewVoIPEvent>().size(), 2u);
    EXPECT_EQ(added.of<EndSpyCallEvent>().size(), 2u);

    // Placed beside a conversation: the conversation is held and the new
    // call is the active one.
    added.events.clear();
    const auto talking = put(session("talk"), ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    state.activeCall = talking;
    put(session("out", calls::Direction::Outgoing), ExtendedCallStatuses::init, ExtendedCallTypes::outgoing);
    // place() returns the next state and adds its wishes as events. The hold carries talk-tag, the
    // call that was active before, and not the id of the new call, which by then is the active
    // one.
    const VoIPState next = flow.place("out-tag", "79001230001");
    ASSERT_TRUE(next.activeCall);
    EXPECT_EQ(next.activeCall->id, "out-tag");
    EXPECT_EQ(next.previousActiveCallId, "talk-tag");
    ASSERT_EQ(added.of<HoldCallControlVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<HoldCallControlVoipEvent>()[0].id, "talk-tag");
    EXPECT_EQ(added.of<AutoRouteToCallViewEvent>().size(), 1u);
    ASSERT_EQ(added.of<_GetCrmDataByNumberVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<_GetCrmDataByNumberVoIPEvent>()[0].number, "79001230001");

    // Placed while the active call still rings: nothing to hold.
    added.events.clear();
    state.activeCall = next.activeCall;
    flow.place("out-tag", "79001230001");
    EXPECT_TRUE(added.of<HoldCallControlVoipEvent>().empty());
}

// One kind of failure report, told apart by its status, by who caused it and by what was being
// dialled. The outcome is a busy event, an error shown to the agent or a plain end with a beep.
TEST_F(OutgoingCallFlowTest, EachEndOfADialledCallGoesItsOwnWay)
{
    struct Case {
        const char* name;
        int status;
        calls::Originator who;
        ExtendedCallTypes dialling;
        bool busy;
        bool spyError;
        // Null means that no sound may be played: the check below turns both a null here and an
        // empty list into an empty string and compares the two.
        const char* lastSound;
    };
    // The first two rows share the status 486 and differ only in the originator. From the far side
    // it means busy; sent by us it is an ordinary end with the end beep. A refused listen-in call
    // also ends, but with an error on screen in place of the beep.
    const std::vector<Case> cases = {
        {"busy far side", 486, calls::Originator::Remote, ExtendedCallTypes::outgoing, true, false, nullptr},
        {"our own 486", 486, calls::Originator::Local, ExtendedCallTypes::outgoing, false, false, "play:beep-end.wav"},
        {"listen-in refused", 404, calls::Originator::Remote, ExtendedCallTypes::deepLinkSpy, false, true, nullptr},
        {"hung up", 0, calls::Originator::Remote, ExtendedCallTypes::outgoing, false, false, "play:beep-end.wav"},
    };
    // Switched on for every row, so that the silence expected in the busy and listen-in rows is
    // the flow's own choice and not the effect of a setting that is off.
    settings.change([](Settings& s) { s.notificationsAndSoundsSettings.isCallSoundNotificationEnabled = true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        added.events.clear();
        presented.clear();
        sounds.clear();
        state.extendedType = c.dialling;
        auto s = session("out", calls::Direction::Outgoing);
        flow.onState(report(s, CallState::Failed, c.status, c.who));
        EXPECT_EQ(added.of<_BusyCallControlVoipEvent>().size(), c.busy ? 1u : 0u);
        // A busy call gets the busy event in place of an end event, never both. An end would take
        // the row out, while the busy handling in the call controls can leave the last call on
        // screen.
        EXPECT_EQ(added.of<_EndCallVoIPEvent>().size(), c.busy ? 0u : 1u);
        EXPECT_EQ(presented.size(), c.spyError ? 1u : 0u);
        EXPECT_EQ(sounds.empty() ? std::string() : sounds.back(), std::string(c.lastSound ? c.lastSound : ""));
    }
}

TEST_F(OutgoingCallFlowTest, AClientIsCalledOnItsNumberAfterItsNameIsKept)
{
    Client client;
    client.fullName = "Anna Client";
    flow.callClient(CallClientVoipEvent{{}, client, ExtendedCallTypes::outgoing, std::nullopt});
    EXPECT_TRUE(added.events.empty()); // no number at all

    flow.callClient(CallClientVoipEvent{{}, client, ExtendedCallTypes::outgoing, std::string("+1 (415) 555-0123")});
    ASSERT_EQ(added.of<CallTheNumberVoipEvent>().size(), 1u);
    const auto dial = added.of<CallTheNumberVoipEvent>()[0];
    // The number is read back from the dial event and not written out again, because the client's
    // number was given with a plus, brackets and spaces. The name must be stored under the very
    // form that is dialled, or the call would later find no name for its number.
    EXPECT_EQ(telephony.getTelephonyData(QString::fromStdString(dial.number)).name.toStdString(), "Anna Client");

    auto placed = flow.dial(dial.number, dial.callType);
    advance(0ms);
    EXPECT_EQ(sip.dialled, std::vector<std::string>{dial.number});
}

// ---- Answer, decline, end ---------------------------------------------------------

class CallControlsTest : public CallPartsTest {
protected:
    Added<CallControls::Event> added;
    std::vector<std::string> holdSent;
    CallControls controls{{.engine = engine,
                           .add = added.port(),
                           .ticker = ticker,
                           .sounds = player,
                           .holdSentIds = [this] { return holdSent; }}};
    // Gives the task its turn without moving the clock and then takes its result, so tests can
    // count exact milliseconds around it. An empty result means that accept or decline did not
    // answer or refuse a session.
    std::optional<ExtendedCall> run(Task<std::optional<ExtendedCall>> task)
    {
        advance(0ms);
        return await(task);
    }
};

// An answer for a call is dropped while five seconds since its last accepted answer have not
// passed, so that a double press does not answer the same session twice. The other call, in
// conversation, is held through an event by the same accept.
TEST_F(CallControlsTest, ASecondAnswerWithinFiveSecondsIsDroppedAndTheOthersCallsAreHeld)
{
    auto talking = session("talk");
    talking->established = true;
    put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    auto ringing = session("ring");
    put(ringing, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);

    auto answered = run(controls.accept("ring-tag"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->id, "ring-tag");
    ASSERT_EQ(ringing->answers.size(), 1u);
    // In WebRTC the relay policy allows only candidates from a TURN server, so the media does not
    // use a direct path. The option has to be passed with the answer, as that is when the
    // connection is set up.
    EXPECT_EQ(ringing->answers[0].mediaOptions["pcConfig"]["iceTransportPolicy"], "relay");
    EXPECT_EQ(notifier.cleared, std::vector<std::string>{"ring-tag"});
    ASSERT_EQ(added.of<HoldCallControlVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<HoldCallControlVoipEvent>()[0].id, "talk-tag");

    // At 4999 ms the second answer is dropped, at 5000 ms the third goes through. The dropped one
    // in between must not start the five seconds anew, or the answer one millisecond later would
    // be dropped too.
    advance(4999ms);
    EXPECT_FALSE(run(controls.accept("ring-tag")));
    EXPECT_EQ(ringing->answers.size(), 1u);
    advance(1ms);
    EXPECT_TRUE(run(controls.accept("ring-tag")));
    EXPECT_EQ(ringing->answers.size(), 2u);

    // A call that left the table is answered again at once once forgotten.
    controls.forget("ring-tag");
    // This follows an accepted answer at the same clock time, so the five seconds have only just
    // begun. It succeeds because forget() cleared the time kept for this id.
    EXPECT_TRUE(run(controls.accept("ring-tag")));
    EXPECT_FALSE(run(controls.accept("gone")));
}

TEST_F(CallControlsTest, ACallInConversationShowsWhatItsNumberIsKnownByAndAListenInStaysMuted)
{
    telephony.setTelephonyData("79001230005", TelephonyData{"c-5", {}, {}, "Client Five", {}, {}});
    struct Case {
        const char* name;
        ExtendedCallTypes type;
        const char* number;
        std::optional<std::string> clientId, clientName;
        bool muted;
    };
    const Case cases[] = {
        {"a known number", ExtendedCallTypes::incoming, "79001230005", "c-5", "Client Five", false},
        {"an unknown number keeps the name it had", ExtendedCallTypes::outgoing, "79001230006", std::nullopt,
         "Earlier", false},
        {"a listen-in call", ExtendedCallTypes::deepLinkSpy, "79001230006", std::nullopt, "Earlier", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = VoIPState::initial(*account.user);
        ExtendedCall ringing = put(session("talk"), ExtendedCallStatuses::connecting, c.type);
        ringing.clientName = "Earlier";
        ringing.clientId = "stale";
        // The name and the client id were set on a copy of the row, so it has to be put back under
        // its id. The value stale is planted to show whether the old client id is replaced.
        state.calls.put(ringing);

        const auto u = controls.inConversation("talk-tag", c.number, 1234);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->extendedStatus, ExtendedCallStatuses::progress);
        EXPECT_EQ(u->number, c.number);
        EXPECT_EQ(u->callStart, 1234);
        // The two fields follow different rules. For an unknown number the client id is emptied,
        // so stale is gone, because it would point to the wrong client; the name is kept, so
        // Earlier remains and the agent still sees something.
        EXPECT_EQ(u->clientId, c.clientId) << "the client id is the number's, not the one before";
        EXPECT_EQ(u->clientName, c.clientName);
        EXPECT_EQ(u->isNativeMuted, c.muted);
    }
    EXPECT_FALSE(controls.inConversation("gone-tag", "79001230005", 1).has_value());
}

// Checks what conversation() does once a call is answered: the call becomes active and leaves the
// calling ones, is unmuted unless it is a listen-in, puts another active call on hold, and asks
// for the caller's data when no name is known.
TEST_F(CallControlsTest, AConversationHoldsTheOtherActiveCallAndLooksUpACallerWithoutAName)
{
    struct Case {
        const char* name;
        ExtendedCallTypes type;
        std::optional<std::string> clientName;
        bool otherActive;
        bool unmuted, held, lookedUp;
    };
    const Case cases[] = {
        {"a call without a name, alone", ExtendedCallTypes::incoming, std::nullopt, false, true, false, true},
        {"a named call beside another", ExtendedCallTypes::outgoing, "Client", true, true, true, false},
        {"a listen-in call stays silent", ExtendedCallTypes::deepLinkSpy, "Client", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        added.events.clear();
        state = VoIPState::initial(*account.user);
        ExtendedCall talk = put(session("talk"), ExtendedCallStatuses::connecting, c.type);
        talk.clientName = c.clientName;
        state.calls.put(talk);
        // The call has to be in callingCalls beforehand. Without this line the later check that it
        // left that table would pass even if nothing had been removed.
        state.callingCalls.put(talk);
        if (c.otherActive)
            state.activeCall = put(session("other"), ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);

        const VoIPState next = controls.conversation("talk-tag", "79001230007", 99);
        ASSERT_TRUE(next.activeCall);
        EXPECT_EQ(next.activeCall->id, "talk-tag");
        EXPECT_EQ(next.activeCall->extendedStatus, ExtendedCallStatuses::progress);
        EXPECT_EQ(next.calls.find("talk-tag")->callStart, 99);
        EXPECT_FALSE(next.callingCalls.contains("talk-tag"));
        EXPECT_EQ(added.of<UnmuteCallControlVoipEvent>().size(), c.unmuted ? 1u : 0u);
        const auto held = added.of<HoldCallControlVoipEvent>();
        EXPECT_EQ(held.size(), c.held ? 1u : 0u);
        if (c.held)
            EXPECT_EQ(held[0].id, "other-tag");
        const auto lookUps = added.of<_GetCrmDataByNumberVoIPEvent>();
        ASSERT_EQ(lookUps.size(), c.lookedUp ? 1u : 0u);
        if (c.lookedUp)
            EXPECT_EQ(lookUps[0].number, "79001230007");
    }
    // A call that left the table changes nothing.
    const VoIPState before = state;
    EXPECT_EQ(controls.conversation("gone-tag", "79001230007", 1), before);
}

// In SIP a 603 Decline speaks for the user everywhere and ends the search for another phone, while
// 486 Busy Here speaks for this one phone only. The wider answer is therefore kept for the agent's
// own no with no conversation going on; the other two rows expect 486.
TEST_F(CallControlsTest, ADeclineSays603OnlyForTheAgentsOwnNoWhileNothingElseGoesOn)
{
    struct Case {
        const char* name;
        bool userInitiated;
        bool talking;
        int status;
    };
    const std::vector<Case> cases = {
        {"the agent's no", true, false, 603},
        {"the engine's rule", false, false, 486},
        {"the agent's no beside a conversation", true, true, 486},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.calls = {};
        if (c.talking)
            put(session("talk"), ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
        auto s = session("ring");
        put(s, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
        auto declined = run(controls.decline("ring-tag", c.userInitiated));
        ASSERT_TRUE(declined);
        EXPECT_EQ(s->terminated, std::vector<int>{c.status});
    }

    // A session that ended already is only taken out of the table.
    added.events.clear();
    // The session of the last row was refused just above, and its row is still in the table. It
    // serves here as the session that has already ended: nothing is sent to it, the result is
    // empty and an end event is added.
    EXPECT_FALSE(run(controls.decline("ring-tag", true)));
    EXPECT_EQ(added.of<_EndCallVoIPEvent>().size(), 1u);
    EXPECT_FALSE(run(controls.decline("gone", true)));
    // Removing the call from the dialer belongs to declined() and not to decline(). The list holds
    // ring-tag exactly once, although decline() ran several times before this line.
    controls.declined(*state.calls.find("ring-tag"));
    EXPECT_EQ(dialer.removed, std::vector<std::string>{"ring-tag"});
}

TEST_F(CallControlsTest, AnEndHangsUpAConversationAndRefusesEverythingElse)
{
    auto talking = session("talk");
    // This flag makes the difference in end(): an established session is hung up, while the
    // ringing one below, which is not established, is refused with 486.
    talking->established = true;
    state.activeCall = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    auto ringing = session("ring");
    put(ringing, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);

    controls.end("talk-tag");
    EXPECT_EQ(talking->hangups, 1);
    state.activeCall = *state.calls.find("ring-tag");
    controls.end("ring-tag");
    EXPECT_EQ(ringing->terminated, std::vector<int>{486});
    controls.end("gone");
    // Both sessions ended: the end only takes them out of the table.
    controls.end("ring-tag");
    controls.endAll();
    EXPECT_EQ(added.of<_EndCallVoIPEvent>().size(), 3u);
    EXPECT_EQ(added.of<EndCallControlVoIPEvent>().size(), 2u);
    // ring-tag was ended twice by its id and once more through endAll(), yet it is taken out of
    // the dialer once.
    EXPECT_EQ(dialer.removed, (std::vector<std::string>{"talk-tag", "ring-tag"}));
}

TEST_F(CallControlsTest, AfterACallLeftTheNextBecomesActiveAndAfterTheLastOneTheClockStops)
{
    auto first = session("a");
    auto second = session("b");
    state.activeCall = put(first, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    // Kept as a copy because the row is taken out of the table further down, while ended() and
    // busy() still need to be given the call they are about.
    const auto secondRow = put(second, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    ticker.start();

    // The engine took the active call out: the other one becomes active.
    state.calls.erase("a-tag");
    // The row has left the table, but state.activeCall still holds its copy. ended() is called in
    // just this situation: it gets the call that is gone and looks for the next active one among
    // the rows that are left.
    auto one = controls.ended(*state.activeCall);
    advance(0ms);
    ASSERT_EQ(added.of<ChangeActiveControlVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<ChangeActiveControlVoipEvent>()[0].id, "b-tag");
    EXPECT_TRUE(ticker.running());
    EXPECT_EQ(notifier.cleared, std::vector<std::string>{"a-tag"});

    // The last one: the clock stops and a waiting deep-link dial is dropped.
    state.calls.erase("b-tag");
    auto two = controls.ended(secondRow);
    advance(0ms);
    EXPECT_FALSE(ticker.running());
    EXPECT_EQ(added.of<_ClearPendingDeepLinkDialVoIPEvent>().size(), 1u);
    EXPECT_EQ(std::count(dialer.removed.begin(), dialer.removed.end(), "b-tag"), 2);

    // A busy far side: the last call stays on screen, another makes the next active.
    EXPECT_TRUE(controls.busy(secondRow));
    put(first, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    EXPECT_FALSE(controls.busy(secondRow));
    EXPECT_EQ(added.of<ChangeActiveControlVoipEvent>().back().id, "a-tag");
    auto tone = controls.busyTone();
    advance(0ms);
    EXPECT_EQ(sounds.back(), "play:busy.wav");
}

// ---- The calls' media -------------------------------------------------------------

class CallMediaTest : public CallPartsTest {
protected:
    Added<CallMedia::Event> added;
    bool open = true;
    InCallHost host;
    // One list shared by all sessions of a test, so the holds and unholds of different calls stand
    // in it in the order they were sent.
    std::shared_ptr<std::vector<std::string>> wire = std::make_shared<std::vector<std::string>>();
    // The media first: the coordinator is made from its ports.
    CallMedia media{{.engine = engine, .open = [this] { return open; }, .add = added.port(), .hold = hold}};
    // The two members need each other. The media is given the coordinator before that one is
    // built, so it may only keep the reference and not use it during construction; the coordinator
    // then calls holdPorts() on the finished media. In the opposite order, that call would reach
    // an object not yet built.
    HoldCoordinator hold{[this] {
        auto p = media.holdPorts();
        // The three callbacks by which the coordinator asks for something further do nothing here,
        // so the wire shows just what the test itself asked for.
        p.holdAgain = p.unholdAgain = p.unholdAnswered = [](const std::string&) {};
        return p;
    }()};

    std::shared_ptr<InCallSession> inCall(const std::string& callId, bool established = true)
    {
        auto s = std::make_shared<InCallSession>(calls::Direction::Incoming, callId, "79001112233", wire);
        s->established = established;
        return s;
    }
};

TEST_F(CallMediaTest, HoldReachesOnlyACallInConversationAndKeyTonesFallBackToInfo)
{
    auto ringing = inCall("ring", false);
    put(ringing, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
    auto talking = inCall("talk");
    state.activeCall = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);

    media.hold("ring-tag");
    media.hold("gone");
    EXPECT_TRUE(wire->empty());
    media.hold("talk-tag");
    EXPECT_EQ(*wire, std::vector<std::string>{"hold:talk"});
    // Hold and unhold are re-INVITEs, and SIP does not let a new one start in a dialog while
    // another is unanswered. The hold is therefore answered before the unhold is asked for.
    talking->answerReinvite();
    media.unhold("talk-tag");
    EXPECT_EQ(wire->back(), "unhold:talk");

    media.sendDtmf("1");
    // Without telephone events, the RTP tones of RFC 4733, the digit has to go as a SIP INFO
    // request. The capability is looked at for each digit: the same call sends 1 one way and 2 the
    // other.
    talking->telephoneEvent = false;
    media.sendDtmf("2");
    EXPECT_EQ(talking->dtmf, (std::vector<std::pair<std::string, calls::DtmfMode>>{
                                 {"1", calls::DtmfMode::Rfc4733}, {"2", calls::DtmfMode::Info}}));
    state.activeCall = *state.calls.find("ring-tag"); // not in conversation: no tones
    media.sendDtmf("3");
    EXPECT_EQ(talking->dtmf.size(), 2u);
}

TEST_F(CallMediaTest, ASwitchHoldsTheConversationAndUnholdsTheNewActiveCall)
{
    EXPECT_FALSE(media.switchTo("gone", true)); // no calls at all
    auto talking = inCall("talk");
    state.activeCall = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);

    // Alone: unheld only when asked.
    EXPECT_TRUE(media.switchTo("talk-tag", false));
    EXPECT_TRUE(added.events.empty());
    EXPECT_TRUE(media.switchTo("talk-tag", true));
    ASSERT_EQ(added.of<UnholdCallControlVoipEvent>().size(), 1u);

    // Among several: the conversation is held, the other one unheld; the
    // active call itself or a call that is gone switch nothing.
    put(inCall("ring", false), ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
    added.events.clear();
    EXPECT_FALSE(media.switchTo("talk-tag", true));
    EXPECT_FALSE(media.switchTo("gone", true));
    EXPECT_TRUE(added.events.empty());
    // The flag is false and the unhold is still expected. It matters only when the call is alone;
    // with several calls a switch unholds the new active one in any case, since the conversation
    // it replaces is put on hold.
    EXPECT_TRUE(media.switchTo("ring-tag", false));
    ASSERT_EQ(added.of<HoldCallControlVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<HoldCallControlVoipEvent>()[0].id, "talk-tag");
    ASSERT_EQ(added.of<UnholdCallControlVoipEvent>().size(), 1u);
    EXPECT_EQ(added.of<UnholdCallControlVoipEvent>()[0].id, "ring-tag");
}

TEST_F(CallMediaTest, TheSessionStandsInForAMicrophoneThatDidNotFollow)
{
    deps.host = &host;
    auto talking = inCall("talk");
    auto row = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    // The row is marked before the microphone is asked, so the call already shows as muted when
    // followMicrophone() runs. That is why a microphone that did not follow has to be made up for
    // afterwards.
    row.isNativeMuted = true;
    state.putCall(row);
    state.activeCall = row;

    // The system microphone mutes: nothing else to do.
    auto ok = media.followMicrophone(row, true);
    advance(0ms);
    EXPECT_EQ(talking->mutes, 0);

    // It did not: the session mutes itself.
    host.micWorks = false;
    auto muted = media.followMicrophone(row, true);
    advance(0ms);
    EXPECT_EQ(talking->mutes, 1);

    // An unmute that did not take shows the call muted again.
    row.isNativeMuted = false;
    // The session can stand in for a failed mute but not for a failed unmute: with the system
    // microphone still muted, nobody would hear the agent. The event with isMuted true therefore
    // sets the mark back to what is really the case.
    state.putCall(row);
    state.activeCall = row;
    auto unmuted = media.followMicrophone(row, false);
    advance(0ms);
    ASSERT_EQ(added.of<_SetNativeMutedToCallVoIPEvent>().size(), 1u);
    EXPECT_TRUE(added.of<_SetNativeMutedToCallVoIPEvent>()[0].isMuted);

    // The engine closed while the microphone answered: nothing more.
    open = false;
    auto late = media.followMicrophone(row, false);
    advance(0ms);
    // The microphone still does not work, so with the engine open this call would have added a
    // second event. The one counted is from the failed unmute above.
    EXPECT_EQ(added.events.size(), 1u);
}

TEST_F(CallMediaTest, AMuteMarkReachesTheMonitorAlwaysAndTheMicrophoneOnlyForTheActiveCall)
{
    InCallAudioMonitor monitor;
    deps.host = &host;
    deps.audioMonitor = &monitor;
    auto talking = inCall("talk");
    auto held = inCall("held");
    const auto active = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    const auto other = put(held, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    state.activeCall = active;

    auto a = media.muteMarked(active, true);
    auto b = media.muteMarked(other, true);
    advance(0ms);
    // The monitor is told by call id and can keep a mark for every call. The microphone is shared
    // by all of them, so muting it for the held call would silence the agent in the active one.
    EXPECT_EQ(monitor.micMuted, (std::vector<std::pair<std::string, bool>>{{"talk-tag", true}, {"held-tag", true}}));
    EXPECT_EQ(host.micMutes, std::vector<bool>{true}) << "a held call's mark waits until it is active";

    // The session's own reports: muted once, however often it reports.
    held->reportEveryMute = true;
    EXPECT_TRUE(media.muteReported("held-tag"));
    EXPECT_TRUE(media.muteReported("held-tag"));
    EXPECT_EQ(held->mutes, 1);
    EXPECT_FALSE(media.muteReported("gone-tag"));

    // The agent's unmute reaches the session.
    EXPECT_TRUE(media.unmute("held-tag", false));
    EXPECT_FALSE(held->muted);
    // An unmute for a call that is no longer there counts as done and returns true, whereas
    // muteReported() returns false for the same id.
    EXPECT_TRUE(media.unmute("gone-tag", true));
}

// ---- Transfers and the link's reports ---------------------------------------------

TEST_F(CallPartsTest, AnAttendedTransferReplacesTheDialledPartyAndABlindOneNamesTheTarget)
{
    appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
    auto wire = std::make_shared<std::vector<std::string>>();
    auto first = std::make_shared<InCallSession>(calls::Direction::Incoming, "first", "79001112233", wire);
    auto second = std::make_shared<InCallSession>(calls::Direction::Outgoing, "second", "79005556677", wire);
    first->established = second->established = true;
    put(first, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
    state.activeCall = put(second, ExtendedCallStatuses::progress, ExtendedCallTypes::outgoing);
    int failures = 0;
    // The ids whose hold is still unanswered, asked for by the tracker through isSettling.
    // first-tag stands in it at the start, so the transfer below has a reason to wait.
    std::set<std::string> settling{"first-tag"};
    TransferTracker tracker{{.hasCall = [this](const std::string& id) { return state.calls.contains(id); },
                             .endCall = [](const std::string&) {},
                             .failed = [&] { ++failures; },
                             .state = [this]() -> const VoIPState& { return state; },
                             .isSettling = [&](const std::string& id) { return settling.contains(id); }}};

    // The REFER waits while a hold of either call is unanswered.
    auto attended = tracker.attended("first-tag");
    advance(200ms);
    EXPECT_TRUE(first->refers.empty());
    settling.clear();
    // Nothing tells the tracker that the hold was answered: the port can only be asked. It has to
    // look again by itself, and 50 ms later it has done so and sent the REFER.
    advance(50ms);
    // The agent dialled the active call: its far side is replaced, and the
    // caller is asked to do it.
    ASSERT_EQ(first->refers.size(), 1u);
    EXPECT_EQ(first->refers[0].target, "79005556677");
    ASSERT_TRUE(first->refers[0].options.replaces);
    // Replaces names the dialog the new call takes over. The caller's side is sent to 79005556677
    // with the call id second, so the dialled party's existing call with the agent is replaced and
    // that party is not simply rung anew.
    EXPECT_EQ(first->refers[0].options.replaces->callId, "second");
    EXPECT_EQ(tracker.pending(), 1u);

    tracker.blind("101");
    ASSERT_EQ(second->refers.size(), 1u);
    EXPECT_EQ(second->refers[0].target, "101");
    // A session that cannot be transferred turns the next blind transfer into a failure reported
    // through the port, and the tracker goes on working.
    second->transferable = false;
    tracker.blind("102");
    EXPECT_EQ(failures, 1);
    // The attended transfer was still pending, and the tracker's ports refer to local variables of
    // this test, so it is closed here while those still exist.
    tracker.close();
}

TEST_F(CallPartsTest, TheSipAgentsReportsReachTheEngineOnlyWhileItIsOpen)
{
    bool open = true;
    int conflicts = 0;
    Added<ConnectionWatch::Event> added;
    ConnectionWatch watch({.registrationDue = [] {},
                           .callsLost = [] {},
                           .open = [&] { return open; },
                           .add = added.port(),
                           .conflict = [&] { ++conflicts; }});
    watch.registrationChanged(calls::RegistrationState::Registered, {});
    // A conflict is reported twice over: through the conflict port and as an ordinary failed
    // status, which is why one conflict and two status events are expected below.
    watch.registrationChanged(calls::RegistrationState::Failed, {ConnectionWatch::kConflict, "Conflict"});
    // Two disconnects are reported and one event is expected. The first is a close from our own
    // side, with code 0, and is no loss of the link; 1006 is WebSocket's code for a connection
    // that broke off without a close frame.
    watch.transportChanged(calls::TransportState::Disconnected, {0, "close by local"});
    watch.transportChanged(calls::TransportState::Disconnected, {1006, "lost"});
    watch.transportChanged(calls::TransportState::Connected, {});
    EXPECT_EQ(conflicts, 1);
    const auto status = added.of<_TransportRegistrationStatusChangedEvent>();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].status, KamailioRegistrationStatus::registered);
    EXPECT_EQ(status[1].status, KamailioRegistrationStatus::failed);
    EXPECT_EQ(added.of<_TransportDisconnectedEvent>().size(), 1u);
    EXPECT_EQ(added.of<_TransportConnectedEvent>().size(), 1u);

    // The open port is asked at every report, so closing takes effect at once. The conflict sent
    // afterwards is the same kind that counted before, yet it reaches neither the events nor the
    // conflict port.
    open = false;
    const auto before = added.events.size();
    watch.transportChanged(calls::TransportState::Connecting, {});
    watch.registrationChanged(calls::RegistrationState::Failed, {ConnectionWatch::kConflict, ""});
    EXPECT_EQ(added.events.size(), before);
    EXPECT_EQ(conflicts, 1);
}

} // namespace
} // namespace tvy::test
