#include "bloc/voip/voip_bloc.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/event_loop.h"
#include "support/scoped_translator.h"
#include "fake_engine_fixture.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;

class VoIPBlocTest : public FakeEngineTest {
protected:
    void make()
    {
        account.user->appStatus = status;
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, &dialer, nullptr,
                                               std::make_unique<FakeSoundOutput>(sounds)});
        ASSERT_TRUE(gateway.started);
    }

    std::shared_ptr<FakeSession> incoming(const std::string& callId, const std::string& from = "79001112233")
    {
        auto s = std::make_shared<FakeSession>(calls::Direction::Incoming, callId, from);
        s->news = &gateway.agentNews;
        return s;
    }
    std::shared_ptr<FakeSession> ring(const std::string& callId, const std::string& from = "79001112233")
    {
        auto s = incoming(callId, from);
        s->report(CallState::Initiation);
        settle();
        return s;
    }
    // An incoming call answered and in conversation.
    std::shared_ptr<FakeSession> talk(const std::string& callId)
    {
        auto s = ring(callId);
        s->report(CallState::Confirmed);
        settle();
        return s;
    }
    std::string id(const std::shared_ptr<FakeSession>& s) { return bloc->idOfSession(s.get()).value_or(s->id()); }

    TelephonyDataStoreRepository telephony;
    AppStatus status = AppStatus::online();
};

TEST_F(VoIPBlocTest, IncomingCallRingsWithNotificationAndTicker)
{
    make();
    telephony.setTelephonyData("79001112233", TelephonyData{"c1", "", "", "Anna", {}, 4});
    auto s = ring("call-1");
    const auto* c = call("call-1-tag");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->extendedStatus, ExtendedCallStatuses::connecting);
    EXPECT_EQ(c->extendedType, ExtendedCallTypes::incoming);
    EXPECT_EQ(c->clientName, "Anna");
    EXPECT_EQ(bloc->state().activeCall->id, "call-1-tag");
    EXPECT_TRUE(bloc->state().callingCalls.contains("call-1-tag"));
    EXPECT_EQ(sounds, (std::vector<std::string>{"play:ringtone.mp3:loop"}));
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].title, "Incoming call from Anna");
    EXPECT_EQ(gateway.prefetches, 1);
    EXPECT_TRUE(bloc->isTickerRunning());
    const auto before = bloc->state().activeCallsSessionTime;
    clock.advance(1s);
    processEvents();
    EXPECT_GT(bloc->state().activeCallsSessionTime, before);

    // The caller gives up: the table empties, the ringtone stops 500 ms later,
    // the ticker stops and the call screen closes 3 s after.
    s->report(CallState::Failed, 487);
    settle();
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_EQ(bloc->state().activeCall->extendedStatus, ExtendedCallStatuses::ended);
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    clock.advance(500ms);
    EXPECT_EQ(sounds.back(), "stop");
    EXPECT_FALSE(bloc->isTickerRunning());
    clock.advance(3s);
    processEvents();
    EXPECT_TRUE(bloc->state().isCloseCallView);
}

TEST_F(VoIPBlocTest, IncomingCallTitleSpeaksTheProgramsLanguage)
{
    make();
    test::ScopedTranslator uk({{"VoIPBloc", "Incoming call from", "Вхідний дзвінок від"}});
    ring("call-1", "79001112234");
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].title, "Вхідний дзвінок від 79001112234");
}

TEST_F(VoIPBlocTest, DeclineTable)
{
    struct Case {
        const char* name;
        AppStatus status;
        const char* xCallback;
        bool acceptCallbackInDnd;
        bool declineInbound;
        bool isPriority;
        bool dialerRuns;
        bool talking; // a call in conversation before the new one
        bool rings;
    } cases[] = {
        {"online", AppStatus::online(), nullptr, false, false, false, false, false, true},
        {"dnd", AppStatus::dnd(), nullptr, true, false, false, false, false, false},
        {"dnd callback allowed", AppStatus::dnd(), "true", true, false, false, false, false, true},
        {"dnd callback not allowed", AppStatus::dnd(), "true", false, false, false, false, false, false},
        {"dnd other header value", AppStatus::dnd1h(), "1", true, false, false, false, false, false},
        {"declineInbound idle", AppStatus::online(), nullptr, false, true, false, false, false, true},
        {"declineInbound talking", AppStatus::online(), nullptr, false, true, false, false, true, false},
        {"talking without declineInbound", AppStatus::online(), nullptr, false, false, false, false, true, true},
        {"priority dialer stopped", AppStatus::online(), nullptr, false, false, true, false, false, true},
        {"priority dialer runs", AppStatus::online(), nullptr, false, false, true, true, false, false},
        {"both, dialer stopped, idle", AppStatus::online(), nullptr, false, true, true, false, false, true},
        {"both, dialer stopped, talking", AppStatus::online(), nullptr, false, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        sounds.clear();
        notifier.shown.clear();
        SetUp();
        status = c.status;
        settings.change([&](Settings& s) {
            s.voIPSettings.acceptCallbackInDnd = c.acceptCallbackInDnd;
            s.powerDialerSettings.isPriority = c.isPriority;
        });
        dialer.running = c.dialerRuns;
        make();
        std::shared_ptr<FakeSession> first;
        if (c.talking) {
            // The first call comes in while declining is off.
            const auto decline = settings.value().voIPSettings.declineInbound;
            const auto app = bloc->state().user.appStatus;
            (void)app;
            first = talk("first");
            settings.change([&](Settings& s) { s.voIPSettings.declineInbound = decline; });
        }
        settings.change([&](Settings& s) { s.voIPSettings.declineInbound = c.declineInbound; });
        auto s = incoming("new");
        if (c.xCallback)
            s->header("X-Callback", c.xCallback);
        s->report(CallState::Initiation);
        settle();
        if (c.rings) {
            EXPECT_TRUE(s->terminated.empty());
            ASSERT_NE(call("new-tag"), nullptr);
            EXPECT_EQ(call("new-tag")->extendedStatus, ExtendedCallStatuses::connecting);
        } else {
            // The engine's own declines are always 486, and the call leaves.
            EXPECT_EQ(s->terminated, std::vector<int>{486});
            EXPECT_EQ(call("new-tag"), nullptr);
            EXPECT_FALSE(bloc->state().callingCalls.contains("new-tag"));
        }
    }
}

TEST_F(VoIPBlocTest, SixthCallRingsSeventhIsDeclined)
{
    make();
    std::vector<std::shared_ptr<FakeSession>> sessions;
    for (int i = 0; i < 6; ++i)
        sessions.push_back(ring("c" + std::to_string(i)));
    EXPECT_EQ(bloc->state().calls.size(), 6u);
    for (const auto& s : sessions)
        EXPECT_TRUE(s->terminated.empty());
    auto seventh = ring("c6");
    EXPECT_EQ(seventh->terminated, std::vector<int>{486});
    EXPECT_EQ(bloc->state().calls.size(), 6u);
    // A second ringing call does not take the active call from the first.
    EXPECT_EQ(bloc->state().activeCall->id, "c0-tag");
}

TEST_F(VoIPBlocTest, DeclineStatus603OnlyForTheAgentWithNothingInConversation)
{
    make();
    auto only = ring("only");
    // The notification's Decline button.
    notifier.shown.at(0).onDecline();
    settle();
    EXPECT_EQ(only->terminated, std::vector<int>{603});
    EXPECT_TRUE(bloc->state().calls.empty());

    auto talking = talk("talking");
    auto second = ring("second");
    bloc->add(DeclineCallControlVoIPEvent{{{}, "second-tag"}, true});
    settle();
    EXPECT_EQ(second->terminated, std::vector<int>{486});
    EXPECT_TRUE(call("talking-tag"));
    EXPECT_TRUE(talking->terminated.empty());
    // The conversation is the active call again, so ending "the active
    // call" ends it and not the declined one.
    ASSERT_TRUE(bloc->state().activeCall);
    EXPECT_EQ(bloc->state().activeCall->id, "talking-tag");
}

TEST_F(VoIPBlocTest, AcceptIsThrottledForFiveSecondsAndUsesTheTurnConfig)
{
    make();
    auto s = ring("a");
    bloc->add(AcceptCallControlVoIPEvent{{{}, "a-tag"}, true});
    settle();
    ASSERT_EQ(s->answers.size(), 1u);
    EXPECT_EQ(s->answers[0].mediaOptions["pcConfig"]["iceTransportPolicy"], "relay");
    EXPECT_TRUE(s->answers[0].mediaOptions.contains("mediaConstraints"));
    clock.advance(4900ms);
    bloc->add(AcceptCallControlVoIPEvent{{{}, "a-tag"}, false});
    settle();
    EXPECT_EQ(s->answers.size(), 1u);
    clock.advance(100ms);
    bloc->add(AcceptCallControlVoIPEvent{{{}, "a-tag"}, false});
    settle();
    EXPECT_EQ(s->answers.size(), 2u);

    EXPECT_TRUE(CallControls::shouldThrottleAcceptCall(SteadyTime{} + 1s, SteadyTime{} + 5999ms));
    EXPECT_FALSE(CallControls::shouldThrottleAcceptCall(SteadyTime{} + 1s, SteadyTime{} + 6s));
    EXPECT_FALSE(CallControls::shouldThrottleAcceptCall(std::nullopt, SteadyTime{}));
    EXPECT_EQ(CallControls::callIdsToHoldOnAccept("x", {"p", "x", "q", "r"}, {"q"}, "p"),
              (std::vector<std::string>{"p", "r"}));
}

TEST_F(VoIPBlocTest, ConfirmedCallStopsTheRingtoneAndBecomesTheConversation)
{
    make();
    auto s = talk("t");
    EXPECT_EQ(sounds.back(), "stop");
    EXPECT_EQ(call("t-tag")->extendedStatus, ExtendedCallStatuses::progress);
    EXPECT_EQ(bloc->state().activeCall->id, "t-tag");
    EXPECT_FALSE(bloc->state().callingCalls.contains("t-tag"));
    // Ending a call in conversation hangs it up.
    bloc->add(EndCallControlVoIPEvent{{{}, "t-tag"}, false});
    settle();
    EXPECT_EQ(s->hangups, 1);
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_EQ(bloc->state().lastEndedConversationCallId, "t-tag");
}

TEST_F(VoIPBlocTest, EndAllEndsEveryCall)
{
    make();
    auto a = talk("a");
    auto b = ring("b");
    bloc->add(EndAllCallsVoIPEvent{});
    settle();
    EXPECT_EQ(a->hangups, 1);
    EXPECT_EQ(b->hangups + int(b->terminated.size()), 1);
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_TRUE(bloc->state().callingCalls.empty());
    EXPECT_FALSE(bloc->isTickerRunning());
    EXPECT_EQ(sounds.back(), "stop");
}

TEST_F(VoIPBlocTest, RegistrationRules)
{
    make();
    // 409: signed out, no retry.
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Failed, {409, "Conflict"});
    settle();
    EXPECT_EQ(account.conflictLogouts, 1);
    EXPECT_EQ(bloc->state().kamailioRegistrationStatus, KamailioRegistrationStatus::failed);
    clock.advance(61s);
    settle();
    EXPECT_EQ(gateway.reconnects, 0);

    // Another failure retries after 60 s while still unregistered.
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Failed, {503, "Service Unavailable"});
    clock.advance(59s);
    settle();
    EXPECT_EQ(gateway.reconnects, 0);
    clock.advance(1s);
    settle();
    EXPECT_EQ(gateway.reconnects, 1);

    // Registered in between: the timer is cancelled.
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Failed, {});
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Registered, {200, "OK"});
    settle();
    EXPECT_EQ(bloc->state().kamailioRegistrationStatus, KamailioRegistrationStatus::registered);
    clock.advance(60s);
    settle();
    EXPECT_EQ(gateway.reconnects, 1);
    // Registered again before the timer fired: skipped.
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Failed, {});
    gateway.registered = true;
    clock.advance(60s);
    settle();
    EXPECT_EQ(gateway.reconnects, 1);
    EXPECT_EQ(account.conflictLogouts, 1);
}

TEST_F(VoIPBlocTest, TransportLossEndsCallsAfterTenSeconds)
{
    make();
    QObject context;
    std::vector<VoIPError> told;
    bloc->onPresentation(&context, [&](const VoIPPresentationEvent& e) { told.push_back(e.error); });
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Connected, {});
    settle();
    EXPECT_EQ(bloc->state().kamailioTransportStatus, KamailioTransportStatus::connected);
    auto a = talk("a");
    // A close the engine caused itself changes nothing.
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Disconnected, {0, "close by local"});
    settle();
    EXPECT_EQ(bloc->state().kamailioTransportStatus, KamailioTransportStatus::connected);

    // A short loss is survived.
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Disconnected, {0, "network"});
    settle();
    EXPECT_EQ(bloc->state().kamailioTransportStatus, KamailioTransportStatus::disconnected);
    clock.advance(9s);
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Connected, {});
    settle();
    clock.advance(5s);
    settle();
    EXPECT_EQ(a->hangups, 0);

    emit gateway.agentNews.transportStateChanged(calls::TransportState::Disconnected, {0, "network"});
    settle();
    clock.advance(9999ms);
    settle();
    EXPECT_EQ(a->hangups, 0);
    EXPECT_TRUE(told.empty()) << "the agent was told of a loss that the calls survived";
    clock.advance(1ms);
    settle();
    EXPECT_EQ(a->hangups, 1);
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_EQ(told, std::vector<VoIPError>{VoIPError::callsLostWithLink});
}

TEST_F(VoIPBlocTest, NumberDialledWhileTransportIsDownWaitsAndKeepsItsKind)
{
    make();
    gateway.connected = false;
    bloc->add(CallTheNumberVoipEvent{{}, "79005556677", "client-7", ExtendedCallTypes::powerDialer, 31});
    settle();
    EXPECT_TRUE(gateway.dialled.empty());
    ASSERT_TRUE(bloc->state().awaitedNumber);
    EXPECT_EQ(*bloc->state().awaitedNumber,
              (AwaitedDial{"79005556677", "client-7", ExtendedCallTypes::powerDialer, 31}));

    gateway.connected = true;
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Connected, {});
    settle();
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Connected, {});
    settle();
    EXPECT_EQ(gateway.dialled, std::vector<std::string>{"79005556677"});
    EXPECT_FALSE(bloc->state().awaitedNumber);
    EXPECT_EQ(bloc->state().extendedType, ExtendedCallTypes::powerDialer);
    EXPECT_EQ(bloc->state().campaignRowId, 31);
}

TEST_F(VoIPBlocTest, OutgoingCallSoundsAndBusy)
{
    make();
    bloc->add(CallTheNumberVoipEvent{{}, "79005556677", "", ExtendedCallTypes::outgoing, std::nullopt});
    settle();
    ASSERT_EQ(gateway.dialled.size(), 1u);
    auto s = std::make_shared<FakeSession>(calls::Direction::Outgoing, "out", "79005556677");
    s->news = &gateway.agentNews;
    s->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("out-tag"));
    EXPECT_EQ(call("out-tag")->extendedStatus, ExtendedCallStatuses::init);
    EXPECT_EQ(call("out-tag")->extendedType, ExtendedCallTypes::outgoing);
    EXPECT_EQ(bloc->state().activeCall->id, "out-tag");
    s->report(CallState::Progress, 180);
    settle();
    EXPECT_EQ(sounds.back(), "play:ringing.mp3:loop");
    // The ringback goes on through a 183 until the far side's early media
    // is heard; a later 180 does not start it over that media.
    s->report(CallState::Progress, 183);
    settle();
    EXPECT_EQ(sounds.back(), "play:ringing.mp3:loop");
    s->report(CallState::Stream);
    settle();
    EXPECT_EQ(sounds.back(), "stop");
    const auto played = sounds.size();
    s->report(CallState::Progress, 180);
    settle();
    EXPECT_EQ(sounds.size(), played);
    // A remote 486 is busy, not an end.
    s->report(CallState::Failed, 486);
    settle();
    EXPECT_EQ(sounds.back(), "play:busy.wav");
    EXPECT_TRUE(bloc->state().calls.empty());
}

TEST_F(VoIPBlocTest, PowerDialerCallThatRingsTooLongIsEnded)
{
    settings.change([](Settings& s) { s.powerDialerSettings.dialingDuration = "3"; });
    dialer.running = true;
    make();
    bloc->add(CallTheNumberVoipEvent{{}, "79005556677", "", ExtendedCallTypes::powerDialer, std::nullopt});
    settle();
    auto s = std::make_shared<FakeSession>(calls::Direction::Outgoing, "pd", "79005556677");
    s->news = &gateway.agentNews;
    s->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("pd-tag"));
    EXPECT_EQ(call("pd-tag")->extendedType, ExtendedCallTypes::powerDialer);
    // Ticks 0..2 pass; tick 3 (4 s after the start) ends the unanswered call.
    clock.advance(3s);
    settle();
    EXPECT_TRUE(s->terminated.empty());
    clock.advance(1s);
    settle();
    EXPECT_EQ(s->terminated, std::vector<int>{486});
    EXPECT_TRUE(bloc->state().calls.empty());

    // A call the agent dialled by hand never reaches the limit.
    bloc->add(CallTheNumberVoipEvent{{}, "79005556678", "", ExtendedCallTypes::outgoing, std::nullopt});
    settle();
    auto manual = std::make_shared<FakeSession>(calls::Direction::Outgoing, "manual", "79005556678");
    manual->news = &gateway.agentNews;
    manual->report(CallState::Initiation);
    settle();
    clock.advance(10s);
    settle();
    EXPECT_TRUE(manual->terminated.empty());
    EXPECT_TRUE(call("manual-tag"));
}

TEST_F(VoIPBlocTest, RepeatedUniqueIdDoesNotTakeOverTheCallHoldingIt)
{
    make();
    auto first = incoming("sip-1");
    first->header("X-Uniqueid", "U-1");
    first->report(CallState::Initiation);
    settle();
    auto second = incoming("sip-2");
    second->header("X-Uniqueid", "U-1");
    second->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("U-1"));
    EXPECT_EQ(call("U-1")->call, first);
    EXPECT_EQ(call("U-1")->reportsUniqueId, "U-1");
    ASSERT_TRUE(call("sip-2-tag"));
    EXPECT_EQ(call("sip-2-tag")->call, second);
    // The second one's end leaves the first alone.
    second->report(CallState::Failed, 487);
    settle();
    EXPECT_TRUE(call("U-1"));
    EXPECT_FALSE(call("sip-2-tag"));
}

TEST_F(VoIPBlocTest, StaleSoundStopNeverSilencesANewerRingingCall)
{
    make();
    auto a = ring("a");
    a->report(CallState::Failed, 487); // stop scheduled 500 ms later
    settle();
    clock.advance(100ms);
    auto b = ring("b");
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    clock.advance(1s);
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    ASSERT_TRUE(call("b-tag"));
}

TEST_F(VoIPBlocTest, NotificationFailureDoesNotStopTheCall)
{
    notifier.fail = true;
    make();
    auto s = ring("n");
    ASSERT_TRUE(call("n-tag"));
    EXPECT_EQ(call("n-tag")->extendedStatus, ExtendedCallStatuses::connecting);
    EXPECT_EQ(bloc->state().activeCall->id, "n-tag");
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
}

TEST_F(VoIPBlocTest, StateQueries)
{
    VoIPState st;
    EXPECT_FALSE(st.disableOutgoingCall());
    for (int i = 0; i < 4; ++i) {
        ExtendedCall c;
        c.id = std::to_string(i);
        st.calls.put(c);
    }
    EXPECT_FALSE(st.disableOutgoingCall());
    ExtendedCall fifth;
    fifth.id = "5";
    fifth.extendedStatus = ExtendedCallStatuses::connecting;
    st.calls.put(fifth);
    EXPECT_TRUE(st.disableOutgoingCall());
    EXPECT_EQ(st.getWaitingCalls().size(), 1u);
    EXPECT_EQ(st.getProgressCall()->id, "0");
    auto other = st;
    other.autoAnswerProgress = 0.5;
    EXPECT_TRUE(st.didOnlyAutoAnswerFieldsChange(other));
    other.calls.erase("0");
    EXPECT_FALSE(st.didOnlyAutoAnswerFieldsChange(other));

    FakeClock c;
    setClock(&c);
    ExtendedCall call;
    EXPECT_EQ(call.durationSeconds(), 0);
    call.callStart = std::chrono::duration_cast<std::chrono::milliseconds>(c.systemNow().time_since_epoch()).count();
    c.advance(1499ms);
    EXPECT_EQ(call.durationSeconds(), 1);
    c.advance(1ms);
    EXPECT_EQ(call.durationSeconds(), 2);
    setClock(nullptr);
}

} // namespace
} // namespace tvy::test

namespace tvy::test {
namespace {

// A client is called on the number given, else on its first phone, dialled in
// the engine's form, with its name known to the telephony data first; a
// client without a phone dials nothing.
TEST_F(VoIPBlocTest, CallClientDialsTheClientsNumberUnderItsName)
{
    make();
    auto phone = [](std::int64_t id, const std::string& value) {
        ClientContact c;
        c.id = id;
        c.type = ClientContactType::phone;
        c.name = "work";
        c.value = value;
        return c;
    };
    Client client;
    client.id = 17;
    client.fullName = "Marta Levchenko";
    client.googleClientId = "GA1.2.3";
    client.contactDirections.phones = {phone(1, "+38 (044) 555-12-34"), phone(2, "+380445550000")};
    Organization acme;
    acme.name = "Acme";
    client.organizations.items = {acme};

    struct Case {
        std::optional<std::string> number;
        std::string dialled;
    } cases[] = {
        {std::nullopt, "+380445551234"},   // the first phone, cleaned
        {"+380445550000", "+380445550000"}, // the given one
        {"alice", "alice"},                 // a SIP name stays as it is
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        bloc->add(CallClientVoipEvent{{}, client, ExtendedCallTypes::outgoing, c.number});
        settle();
        expected.push_back(c.dialled);
        EXPECT_EQ(gateway.dialled, expected);
        const auto data = telephony.getTelephonyData(QString::fromStdString(c.dialled));
        EXPECT_EQ(data.name, "Marta Levchenko") << c.dialled;
        EXPECT_EQ(data.contactId, 17);
        EXPECT_EQ(data.organizations, "Acme");
    }

    Client nobody = client;
    nobody.contactDirections = {};
    bloc->add(CallClientVoipEvent{{}, nobody, ExtendedCallTypes::outgoing, std::nullopt});
    settle();
    EXPECT_EQ(gateway.dialled.size(), expected.size());
}

} // namespace
} // namespace tvy::test
