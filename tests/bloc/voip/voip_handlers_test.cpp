// The engine's handler parts behind a bare controller on the fake clock,
// without the rest of the engine: the in-call audio events (the call table,
// the call screen's clock and the sessions and microphone they reach) and the
// link to the server (its status in the state, the watch of lost calls and
// the requests that waited for the link).

#include "bloc/bloc/bloc.h"
#include "bloc/voip/call_audio_handlers.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/sip_link_handlers.h"
#include "call_parts_fixture.h"

#include <memory>

namespace tvy::test::engine_handlers {
namespace {

// A controller of the engine's state that hands a part's events to it and
// records what the part adds.
class AudioRig : public Bloc<VoIPState, VoIPPresentationEvent> {
public:
    explicit AudioRig(VoIPState initial) : Bloc(std::move(initial))
    {
        on<Seed>([](const Seed& s, Emitter<VoIPState>& emitter) { emitter(s.state); });
    }
    template <class... Es, class Part>
    void route(Part& part)
    {
        (on<Es>([&part](const Es& e, Emitter<VoIPState>& emitter) { return part.handle(e, emitter); }), ...);
    }
    // A table the engine made elsewhere.
    struct Seed {
        VoIPState state;
    };
    void seed(VoIPState next) { add(Seed{std::move(next)}); }
    std::vector<CallAudioHandlers::Event> added;
    std::vector<Task<void>> kept;
};

class CallAudioHandlersTest : public CallPartsTest {
protected:
    void SetUp() override
    {
        CallPartsTest::SetUp();
        deps.host = &host;
        deps.audioMonitor = &monitor;
        talking = inCall("talk");
        state.activeCall = put(talking, ExtendedCallStatuses::progress, ExtendedCallTypes::incoming);
        ringing = inCall("ring", false);
        put(ringing, ExtendedCallStatuses::connecting, ExtendedCallTypes::incoming);
        rig = std::make_unique<AudioRig>(state);
        part = std::make_unique<CallAudioHandlers>(CallAudioHandlers::Ports{
            .tag = "VoIPBloc",
            .state = [this]() -> const VoIPState& { return rig->state(); },
            .add = [this](CallAudioHandlers::Event e) { rig->added.push_back(std::move(e)); },
            .media = media,
            .keep = [this](Task<void> t) { rig->kept.push_back(std::move(t)); }});
        rig->route<HoldCallControlVoipEvent, UnholdCallControlVoipEvent, MuteCallControlVoipEvent,
                   UnmuteCallControlVoipEvent, _SetNativeMutedToCallVoIPEvent, _MuteCallVoipEvent,
                   _UnmuteCallVoipEvent, SendDTMFVoipEvent, ChangeActiveControlVoipEvent>(*part);
    }
    void TearDown() override
    {
        auto done = rig->close();
        processEvents();
        part.reset();
        rig.reset();
        CallPartsTest::TearDown();
    }
    std::shared_ptr<InCallSession> inCall(const std::string& callId, bool established = true)
    {
        auto s = std::make_shared<InCallSession>(calls::Direction::Incoming, callId, "79001112233", wire);
        s->established = established;
        return s;
    }
    template <class E>
    void run(E event)
    {
        rig->add(std::move(event));
        advance(0ms);
    }
    // The wall clock in the engine's milliseconds.
    std::int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.systemNow().time_since_epoch()).count();
    }
    const ExtendedCall& row(const std::string& id) const { return *rig->state().calls.find(id); }

    InCallHost host;
    InCallAudioMonitor monitor;
    std::shared_ptr<std::vector<std::string>> wire = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<InCallSession> talking;
    std::shared_ptr<InCallSession> ringing;
    std::unique_ptr<AudioRig> rig;
    VoIPEngineView view{deps, [this]() -> const VoIPState& { return rig->state(); }};
    std::vector<CallMedia::Event> mediaAdded;
    CallMedia media{{.engine = view,
                     .open = [] { return true; },
                     .add = [this](CallMedia::Event e) { mediaAdded.push_back(std::move(e)); },
                     .hold = hold}};
    HoldCoordinator hold{[this] {
        auto p = media.holdPorts();
        p.holdAgain = p.unholdAgain = p.unholdAnswered = [](const std::string&) {};
        return p;
    }()};
    std::unique_ptr<CallAudioHandlers> part;
};

TEST_F(CallAudioHandlersTest, TheAgentsMuteMarksTheCallAndStampsTheScreenWhileTheMicrophoneFollows)
{
    // The agent's mute and unmute each ask for the call's mark and stamp the
    // call screen's clock at once.
    clock.advance(5s);
    run(MuteCallControlVoipEvent{{{}, "talk-tag"}, false});
    EXPECT_EQ(rig->state().activeCallsSessionTime, nowMs());
    ASSERT_EQ(rig->added.size(), 1u);
    EXPECT_TRUE(std::get<_SetNativeMutedToCallVoIPEvent>(rig->added[0]).isMuted);

    // The mark goes into the table and the active call, the monitor hears of
    // it and the system microphone follows the active call.
    run(std::get<_SetNativeMutedToCallVoIPEvent>(rig->added[0]));
    EXPECT_TRUE(row("talk-tag").isNativeMuted);
    EXPECT_TRUE(rig->state().activeCall->isNativeMuted);
    EXPECT_EQ(monitor.micMuted, (std::vector<std::pair<std::string, bool>>{{"talk-tag", true}}));
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});

    // A held call's mark waits for it to become active; a call that is gone
    // changes nothing.
    run(_SetNativeMutedToCallVoIPEvent{{{}, "ring-tag"}, true});
    EXPECT_TRUE(row("ring-tag").isNativeMuted);
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});
    const VoIPState before = rig->state();
    run(_SetNativeMutedToCallVoIPEvent{{{}, "gone-tag"}, false});
    EXPECT_EQ(rig->state(), before);
    EXPECT_EQ(monitor.micMuted.size(), 2u);

    // Unmute reaches the session and asks for the mark to go.
    talking->muted = true;
    clock.advance(3s);
    run(UnmuteCallControlVoipEvent{{{}, "talk-tag"}, false});
    EXPECT_FALSE(talking->muted);
    EXPECT_EQ(rig->state().activeCallsSessionTime, nowMs());
    ASSERT_EQ(rig->added.size(), 2u);
    EXPECT_FALSE(std::get<_SetNativeMutedToCallVoIPEvent>(rig->added[1]).isMuted);
}

TEST_F(CallAudioHandlersTest, ASessionsMuteReportStampsTheScreenOnlyForACallWithASession)
{
    struct Case {
        const char* name;
        std::function<void(AudioRig&)> report;
        bool stamped;
        int sessionMutes;
    };
    const std::vector<Case> cases{
        {"muted, own call", [](AudioRig& r) { r.add(_MuteCallVoipEvent{{{}, "talk-tag", ""}}); }, true, 1},
        {"muted, gone call", [](AudioRig& r) { r.add(_MuteCallVoipEvent{{{}, "gone-tag", ""}}); }, false, 0},
        {"unmuted, own call", [](AudioRig& r) { r.add(_UnmuteCallVoipEvent{{{}, "talk-tag", ""}}); }, true, 0},
        {"unmuted, gone call", [](AudioRig& r) { r.add(_UnmuteCallVoipEvent{{{}, "gone-tag", ""}}); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talking->muted = false;
        talking->mutes = 0;
        clock.advance(1s);
        const std::int64_t before = rig->state().activeCallsSessionTime;
        c.report(*rig);
        advance(0ms);
        EXPECT_EQ(rig->state().activeCallsSessionTime, c.stamped ? nowMs() : before);
        EXPECT_EQ(talking->mutes, c.sessionMutes);
        EXPECT_TRUE(rig->added.empty()) << "a report is not the agent's mark";
    }
}

TEST_F(CallAudioHandlersTest, HoldAndKeyTonesReachTheSessionAndASwitchFollowsTheNewActiveCall)
{
    run(HoldCallControlVoipEvent{{{}, "talk-tag"}});
    EXPECT_EQ(*wire, std::vector<std::string>{"hold:talk"});
    talking->answerReinvite();
    run(UnholdCallControlVoipEvent{{{}, "talk-tag"}});
    EXPECT_EQ(wire->back(), "unhold:talk");
    run(SendDTMFVoipEvent{{}, "5"});
    ASSERT_EQ(talking->dtmf.size(), 1u);
    EXPECT_EQ(talking->dtmf[0].first, "5");

    // Nothing to switch to: the table stays.
    const VoIPState before = rig->state();
    run(ChangeActiveControlVoipEvent{{{}, "gone-tag"}, true});
    run(ChangeActiveControlVoipEvent{{{}, "talk-tag"}, true});
    EXPECT_EQ(rig->state(), before);
    EXPECT_TRUE(rig->kept.empty());

    // To a call that is not in conversation: it becomes the active one, the
    // conversation is held, the microphone is left alone.
    run(ChangeActiveControlVoipEvent{{{}, "ring-tag"}, false});
    EXPECT_EQ(rig->state().activeCall->id, "ring-tag");
    EXPECT_EQ(rig->state().previousActiveCallId, "talk-tag");
    EXPECT_TRUE(rig->kept.empty());
    ASSERT_EQ(mediaAdded.size(), 2u);
    for (const CallMedia::Event& e : mediaAdded)
        if (const auto* held = std::get_if<HoldCallControlVoipEvent>(&e))
            EXPECT_EQ(held->id, "talk-tag");
        else
            EXPECT_EQ(std::get<UnholdCallControlVoipEvent>(e).id, "ring-tag");

    // Back to the conversation, marked muted: the microphone follows its mark.
    ExtendedCall marked = row("talk-tag");
    marked.isNativeMuted = true;
    VoIPState seeded = rig->state();
    seeded.putCall(marked);
    rig->seed(seeded);
    advance(0ms);
    run(ChangeActiveControlVoipEvent{{{}, "talk-tag"}, false});
    EXPECT_EQ(rig->state().activeCall->id, "talk-tag");
    ASSERT_EQ(rig->kept.size(), 1u);
    advance(0ms);
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});
}

// ---- The link to the server ----------------------------------------------------

class SipLinkHandlersTest : public CallPartsTest {
protected:
    void SetUp() override
    {
        CallPartsTest::SetUp();
        rig = std::make_unique<AudioRig>(state);
        rig->route<_TransportConnectingEvent, _TransportConnectedEvent, _TransportDisconnectedEvent,
                   _TransportRegistrationStatusChangedEvent, ReconnectVoIPEvent>(part);
    }
    void TearDown() override
    {
        watch.close();
        auto done = rig->close();
        processEvents();
        rig.reset();
        CallPartsTest::TearDown();
    }
    template <class E>
    void run(E event)
    {
        rig->add(std::move(event));
        advance(0ms);
    }
    KamailioTransportStatus link() const { return rig->state().kamailioTransportStatus; }

    std::unique_ptr<AudioRig> rig;
    int callsLost = 0;
    int reconnects = 0;
    std::vector<AwaitedRequests::Event> dialled;
    ConnectionWatch watch{{.registrationDue = [] {},
                           .callsLost = [this] { ++callsLost; },
                           .open = [] { return true; },
                           .add = [](ConnectionWatch::Event) {},
                           .conflict = [] {}}};
    AwaitedRequests awaited{{.add = [this](AwaitedRequests::Event e) { dialled.push_back(std::move(e)); },
                             .sipConnected = [] { return true; }}};
    SipLinkHandlers part{{.tag = "VoIPBloc",
                          .state = [this]() -> const VoIPState& { return rig->state(); },
                          .connection = watch,
                          .awaited = awaited,
                          .reconnect = [this] { ++reconnects; }}};
};

TEST_F(SipLinkHandlersTest, TheLinksStatusShowsAndItsComingUpOrDownActsOnWhatWaitsForIt)
{
    // Each report shows; the registration's status stands on its own.
    const struct {
        const char* name;
        std::function<void()> report;
        KamailioTransportStatus shown;
    } reports[] = {
        {"connecting", [this] { run(_TransportConnectingEvent{}); }, KamailioTransportStatus::connecting},
        {"disconnected", [this] { run(_TransportDisconnectedEvent{}); }, KamailioTransportStatus::disconnected},
        {"connected", [this] { run(_TransportConnectedEvent{}); }, KamailioTransportStatus::connected},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.name);
        r.report();
        EXPECT_EQ(link(), r.shown);
    }
    run(_TransportRegistrationStatusChangedEvent{{}, KamailioRegistrationStatus::registered});
    EXPECT_EQ(rig->state().kamailioRegistrationStatus, KamailioRegistrationStatus::registered);
    EXPECT_EQ(link(), KamailioTransportStatus::connected);
    run(ReconnectVoIPEvent{});
    EXPECT_EQ(reconnects, 1);

    // Down without calls: nothing is lost. Down with a call: lost once the
    // grace is over, unless the link comes back first.
    run(_TransportDisconnectedEvent{});
    advance(ConnectionWatch::kCallsGrace + 1s);
    EXPECT_EQ(callsLost, 0);
    VoIPState withCall = rig->state();
    ExtendedCall call;
    call.id = "talk-tag";
    withCall.calls.put(call);
    rig->seed(withCall);
    run(_TransportDisconnectedEvent{});
    advance(ConnectionWatch::kCallsGrace - 1s);
    run(_TransportConnectedEvent{});
    advance(5s);
    EXPECT_EQ(callsLost, 0);
    run(_TransportDisconnectedEvent{});
    advance(ConnectionWatch::kCallsGrace);
    EXPECT_EQ(callsLost, 1);

    // A number dialled while the link was down goes out when it comes up,
    // and waits no longer.
    VoIPState waiting = rig->state();
    waiting.awaitedNumber = AwaitedDial{"101", "client-9", ExtendedCallTypes::outgoing, std::nullopt};
    rig->seed(waiting);
    run(_TransportConnectedEvent{});
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_EQ(std::get<CallTheNumberVoipEvent>(dialled[0]).number, "101");
    EXPECT_FALSE(rig->state().awaitedNumber);
    run(_TransportConnectedEvent{});
    EXPECT_EQ(dialled.size(), 1u);
}

} // namespace
} // namespace tvy::test::engine_handlers
