// The engine's in-call audio and its link to the server, each a part on the
// fake clock without the rest of the engine: what the in-call audio events
// ask of the sessions and the microphone and what they say the call table and
// the call screen's clock show, and the link's status with the watch of lost
// calls. The engine's state is the fixture's; the engine's own mapping of
// these events is in voip_bloc_test.

#include "bloc/voip/call_audio.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/sip_link.h"
#include "call_parts_fixture.h"

#include <memory>

namespace tvy::test::engine_handlers {
namespace {

class CallAudioTest : public CallPartsTest {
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
    }
    void TearDown() override
    {
        processEvents();
        CallPartsTest::TearDown();
    }
    std::shared_ptr<InCallSession> inCall(const std::string& callId, bool established = true)
    {
        auto s = std::make_shared<InCallSession>(calls::Direction::Incoming, callId, "79001112233", wire);
        s->established = established;
        return s;
    }
    // What the engine does with a mark: the call into the table, then the
    // monitor and the microphone follow.
    void mark(const _SetNativeMutedToCallVoIPEvent& event)
    {
        if (const auto marked = part.marked(event)) {
            state.putCall(*marked);
            kept.push_back(part.followMark(*marked, event.isMuted));
        }
        advance(0ms);
    }
    // What the engine does with a switch: the state shown, then the
    // microphone follows. False when nothing switched.
    bool switchTo(const ChangeActiveControlVoipEvent& event)
    {
        auto next = part.switched(event);
        if (next) {
            state = std::move(*next);
            part.followSwitch();
        }
        advance(0ms);
        return next.has_value();
    }
    const ExtendedCall& row(const std::string& id) const { return *state.calls.find(id); }

    InCallHost host;
    InCallAudioMonitor monitor;
    std::shared_ptr<std::vector<std::string>> wire = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<InCallSession> talking;
    std::shared_ptr<InCallSession> ringing;
    std::vector<CallAudio::Event> added;
    std::vector<Task<void>> kept;
    VoIPEngineView view{deps, [this]() -> const VoIPState& { return state; }};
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
    CallAudio part{{.tag = "VoIPBloc",
                    .state = [this]() -> const VoIPState& { return state; },
                    .add = [this](CallAudio::Event e) { added.push_back(std::move(e)); },
                    .media = media,
                    .keep = [this](Task<void> t) { kept.push_back(std::move(t)); }}};
};

TEST_F(CallAudioTest, TheAgentsMuteMarksTheCallAndStampsTheScreenWhileTheMicrophoneFollows)
{
    // The agent's mute and unmute each ask for the call's mark and stamp the
    // call screen's clock at once.
    EXPECT_TRUE(part.mute(MuteCallControlVoipEvent{{{}, "talk-tag"}, false}));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(std::get<_SetNativeMutedToCallVoIPEvent>(added[0]).isMuted);

    // The mark goes into the table and the active call, the monitor hears of
    // it and the system microphone follows the active call.
    mark(std::get<_SetNativeMutedToCallVoIPEvent>(added[0]));
    EXPECT_TRUE(row("talk-tag").isNativeMuted);
    EXPECT_TRUE(state.activeCall->isNativeMuted);
    EXPECT_EQ(monitor.micMuted, (std::vector<std::pair<std::string, bool>>{{"talk-tag", true}}));
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});

    // A held call's mark waits for it to become active; a call that is gone
    // changes nothing.
    mark(_SetNativeMutedToCallVoIPEvent{{{}, "ring-tag"}, true});
    EXPECT_TRUE(row("ring-tag").isNativeMuted);
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});
    EXPECT_FALSE(part.marked(_SetNativeMutedToCallVoIPEvent{{{}, "gone-tag"}, false}));
    EXPECT_EQ(monitor.micMuted.size(), 2u);

    // Unmute reaches the session and asks for the mark to go.
    talking->muted = true;
    EXPECT_TRUE(part.unmute(UnmuteCallControlVoipEvent{{{}, "talk-tag"}, false}));
    EXPECT_FALSE(talking->muted);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_FALSE(std::get<_SetNativeMutedToCallVoIPEvent>(added[1]).isMuted);
}

TEST_F(CallAudioTest, ASessionsMuteReportStampsTheScreenOnlyForACallWithASession)
{
    struct Case {
        const char* name;
        std::function<bool(CallAudio&)> report;
        bool stamped;
        int sessionMutes;
    };
    const std::vector<Case> cases{
        {"muted, own call", [](CallAudio& a) { return a.muteReported(_MuteCallVoipEvent{{{}, "talk-tag", ""}}); },
         true, 1},
        {"muted, gone call", [](CallAudio& a) { return a.muteReported(_MuteCallVoipEvent{{{}, "gone-tag", ""}}); },
         false, 0},
        {"unmuted, own call",
         [](CallAudio& a) { return a.unmuteReported(_UnmuteCallVoipEvent{{{}, "talk-tag", ""}}); }, true, 0},
        {"unmuted, gone call",
         [](CallAudio& a) { return a.unmuteReported(_UnmuteCallVoipEvent{{{}, "gone-tag", ""}}); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talking->muted = false;
        talking->mutes = 0;
        EXPECT_EQ(c.report(part), c.stamped);
        EXPECT_EQ(talking->mutes, c.sessionMutes);
        EXPECT_TRUE(added.empty()) << "a report is not the agent's mark";
    }
}

TEST_F(CallAudioTest, HoldAndKeyTonesReachTheSessionAndASwitchFollowsTheNewActiveCall)
{
    part.hold(HoldCallControlVoipEvent{{{}, "talk-tag"}});
    EXPECT_EQ(*wire, std::vector<std::string>{"hold:talk"});
    talking->answerReinvite();
    part.unhold(UnholdCallControlVoipEvent{{{}, "talk-tag"}});
    EXPECT_EQ(wire->back(), "unhold:talk");
    part.sendDtmf(SendDTMFVoipEvent{{}, "5"});
    ASSERT_EQ(talking->dtmf.size(), 1u);
    EXPECT_EQ(talking->dtmf[0].first, "5");

    // Nothing to switch to: the table stays.
    const VoIPState before = state;
    EXPECT_FALSE(switchTo(ChangeActiveControlVoipEvent{{{}, "gone-tag"}, true}));
    EXPECT_FALSE(switchTo(ChangeActiveControlVoipEvent{{{}, "talk-tag"}, true}));
    EXPECT_EQ(state, before);
    EXPECT_TRUE(kept.empty());

    // To a call that is not in conversation: it becomes the active one, the
    // conversation is held, the microphone is left alone.
    EXPECT_TRUE(switchTo(ChangeActiveControlVoipEvent{{{}, "ring-tag"}, false}));
    EXPECT_EQ(state.activeCall->id, "ring-tag");
    EXPECT_EQ(state.previousActiveCallId, "talk-tag");
    EXPECT_TRUE(kept.empty());
    ASSERT_EQ(mediaAdded.size(), 2u);
    for (const CallMedia::Event& e : mediaAdded)
        if (const auto* held = std::get_if<HoldCallControlVoipEvent>(&e))
            EXPECT_EQ(held->id, "talk-tag");
        else
            EXPECT_EQ(std::get<UnholdCallControlVoipEvent>(e).id, "ring-tag");

    // Back to the conversation, marked muted: the microphone follows its mark.
    ExtendedCall marked = row("talk-tag");
    marked.isNativeMuted = true;
    state.putCall(marked);
    EXPECT_TRUE(switchTo(ChangeActiveControlVoipEvent{{{}, "talk-tag"}, false}));
    EXPECT_EQ(state.activeCall->id, "talk-tag");
    ASSERT_EQ(kept.size(), 1u);
    advance(0ms);
    EXPECT_EQ(host.micMutes, std::vector<bool>{true});
}

// ---- The link to the server ----------------------------------------------------

class SipLinkTest : public CallPartsTest {
protected:
    void TearDown() override
    {
        watch.close();
        processEvents();
        CallPartsTest::TearDown();
    }

    int callsLost = 0;
    int reconnects = 0;
    ConnectionWatch watch{{.registrationDue = [] {},
                           .callsLost = [this] { ++callsLost; },
                           .open = [] { return true; },
                           .add = [](ConnectionWatch::Event) {},
                           .conflict = [] {}}};
    SipLink link{{.tag = "VoIPBloc", .connection = watch, .reconnect = [this] { ++reconnects; }}};
};

TEST_F(SipLinkTest, TheLinksStatusShowsAndItsComingUpOrDownActsOnWhatWaitsForIt)
{
    // Each report shows; the registration's status stands on its own.
    const struct {
        const char* name;
        std::function<void()> report;
        KamailioTransportStatus shown;
    } reports[] = {
        {"connecting", [this] { link.connecting(); }, KamailioTransportStatus::connecting},
        {"disconnected", [this] { link.disconnected(false); }, KamailioTransportStatus::disconnected},
        {"connected", [this] { link.connected(); }, KamailioTransportStatus::connected},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.name);
        r.report();
        EXPECT_EQ(link.transport(), r.shown);
    }
    link.registrationChanged(KamailioRegistrationStatus::registered);
    EXPECT_EQ(link.registration(), KamailioRegistrationStatus::registered);
    EXPECT_EQ(link.transport(), KamailioTransportStatus::connected);
    VoIPState shown;
    link.showIn(shown);
    EXPECT_EQ(shown.kamailioTransportStatus, KamailioTransportStatus::connected);
    EXPECT_EQ(shown.kamailioRegistrationStatus, KamailioRegistrationStatus::registered);
    link.reconnect();
    EXPECT_EQ(reconnects, 1);

    // Down without calls: nothing is lost. Down with a call: lost once the
    // grace is over, unless the link comes back first.
    link.disconnected(false);
    advance(ConnectionWatch::kCallsGrace + 1s);
    EXPECT_EQ(callsLost, 0);
    link.disconnected(true);
    advance(ConnectionWatch::kCallsGrace - 1s);
    link.connected();
    advance(5s);
    EXPECT_EQ(callsLost, 0);
    link.disconnected(true);
    advance(ConnectionWatch::kCallsGrace);
    EXPECT_EQ(callsLost, 1);
}

} // namespace
} // namespace tvy::test::engine_handlers
