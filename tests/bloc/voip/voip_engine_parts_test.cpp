// The parts that turn what happens around the engine into its events and
// states: the requests that wait for the link or the call, the engine's own
// watch and clock, the reports of the platform's MESSAGEs and the far party
// after a transfer; each on the fake clock without the engine.

#include "bloc/voip/awaited_requests.h"
#include "bloc/voip/call_message_router.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/transfer_tracker.h"
#include "call_parts_fixture.h"

namespace tvy::test {
namespace {

ExtendedCall call(const std::string& id, const std::string& number, ExtendedCallStatuses status)
{
    ExtendedCall c;
    c.id = id;
    c.number = number;
    c.extendedStatus = status;
    return c;
}

// ---- Requests that wait ---------------------------------------------------------

class AwaitedRequestsTest : public CallPartsTest {
protected:
    Added<AwaitedRequests::Event> added;
    bool sipConnected = true;
    AwaitedRequests awaited{{.add = added.port(), .sipConnected = [this] { return sipConnected; }}};
    std::vector<std::string> dialled() const
    {
        std::vector<std::string> out;
        for (const auto& e : added.of<CallTheNumberVoipEvent>())
            out.push_back(e.number + ":" + e.clientId + ":" + toString(e.callType));
        return out;
    }
};

TEST_F(AwaitedRequestsTest, ANumberIsDialledAtOnceWhileTheLinkIsUpElseOnceItComesUp)
{
    struct Case {
        const char* name;
        KamailioTransportStatus link;
        bool sipConnected;
        bool waits;
    };
    const Case cases[] = {
        {"link and agent up", KamailioTransportStatus::connected, true, false},
        {"link up, agent not", KamailioTransportStatus::connected, false, true},
        {"link connecting", KamailioTransportStatus::connecting, true, true},
        {"link down", KamailioTransportStatus::disconnected, true, true},
    };
    const AwaitedDial dial{"101", "client-9", ExtendedCallTypes::powerDialer, 42};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        added.events.clear();
        state.kamailioTransportStatus = c.link;
        sipConnected = c.sipConnected;
        const auto next = awaited.dial(state, dial);
        EXPECT_EQ(next.has_value(), c.waits);
        if (!c.waits) {
            EXPECT_EQ(dialled(), std::vector<std::string>{"101:client-9:powerDialer"});
            EXPECT_EQ(added.of<CallTheNumberVoipEvent>()[0].campaignRowId, 42);
            continue;
        }
        EXPECT_TRUE(added.events.empty());
        EXPECT_EQ(next->awaitedNumber, dial);
        // The link comes up: the waiting number goes out, with its kind and
        // campaign row, and waits no longer.
        const auto up = awaited.linkUp(*next);
        ASSERT_TRUE(up);
        EXPECT_FALSE(up->awaitedNumber);
        EXPECT_EQ(dialled(), std::vector<std::string>{"101:client-9:powerDialer"});
        EXPECT_EQ(added.of<CallTheNumberVoipEvent>()[0].campaignRowId, 42);
    }
    // Nothing waits: the link coming up changes nothing.
    added.events.clear();
    EXPECT_FALSE(awaited.linkUp(state));
    EXPECT_TRUE(added.events.empty());
}

TEST_F(AwaitedRequestsTest, ThePlatformScreensRequestsActOnARingingCallAndWaitForOneThatHasNotCome)
{
    state.callingCalls.put(call("ringing", "79001112233", ExtendedCallStatuses::init));

    // Answer: the call view opens either way.
    EXPECT_FALSE(awaited.accept(state, "ringing"));
    ASSERT_EQ(added.of<AcceptCallControlVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<AcceptCallControlVoIPEvent>()[0].id, "ringing");
    EXPECT_FALSE(added.of<AcceptCallControlVoIPEvent>()[0].userInitiated);
    state.awaitedIOSDeclineCallId = "later";
    const auto accept = awaited.accept(state, "later");
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->awaitedCallId, "later");
    EXPECT_FALSE(accept->awaitedIOSDeclineCallId) << "an answer overrides a refusal waiting for the same call";
    EXPECT_EQ(added.of<AcceptCallControlVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<AutoRouteToCallViewEvent>().size(), 2u);

    // Refuse.
    state.awaitedIOSDeclineCallId.reset();
    EXPECT_FALSE(awaited.decline(state, "ringing"));
    ASSERT_EQ(added.of<DeclineCallControlVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<DeclineCallControlVoIPEvent>()[0].id, "ringing");
    const auto decline = awaited.decline(state, "later");
    ASSERT_TRUE(decline);
    EXPECT_EQ(decline->awaitedIOSDeclineCallId, "later");
    EXPECT_EQ(added.of<DeclineCallControlVoIPEvent>().size(), 1u);

    // Dial: at once on a link that is up, else once it comes up.
    state.kamailioTransportStatus = KamailioTransportStatus::connected;
    EXPECT_FALSE(awaited.call(state, "101"));
    EXPECT_EQ(dialled(), std::vector<std::string>{"101::outgoing"});
    state.kamailioTransportStatus = KamailioTransportStatus::disconnected;
    const auto dial = awaited.call(state, "102");
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->awaitedIOSDirection, "102");
    EXPECT_EQ(dialled().size(), 1u);

    // Both a direction and a number wait: both go out once the link is up.
    VoIPState both = *dial;
    both.awaitedNumber = AwaitedDial{"103", "c-3", ExtendedCallTypes::outgoing, std::nullopt};
    const auto up = awaited.linkUp(both);
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->awaitedIOSDirection);
    EXPECT_FALSE(up->awaitedNumber);
    EXPECT_EQ(dialled(), (std::vector<std::string>{"101::outgoing", "102::outgoing", "103:c-3:outgoing"}));

    // Carried out: what waited is forgotten, and a refused call is no longer
    // being set up.
    const VoIPState refused = AwaitedRequests::refused(*decline, "ringing");
    EXPECT_FALSE(refused.awaitedIOSDeclineCallId);
    EXPECT_FALSE(refused.callingCalls.contains("ringing"));
    EXPECT_FALSE(AwaitedRequests::answered(*accept).awaitedCallId);
}

// ---- The engine's watch and clock ---------------------------------------------------

TEST_F(CallPartsTest, TheEnginesWatchReconnectsOnlyAStillFailedRegistrationAndEndsCallsLostWithTheLink)
{
    bool registered = false, open = true;
    int told = 0;
    Added<ConnectionWatch::Event> added;
    ConnectionWatch watch([&] { return registered; }, [&] { return open; }, added.port(), [] {}, [&] { ++told; });

    watch.registrationChanged(calls::RegistrationState::Failed, {503, "Service Unavailable"});
    advance(ConnectionWatch::kRegistrationRetry);
    EXPECT_EQ(added.of<ReconnectVoIPEvent>().size(), 1u);
    // It came back meanwhile: no reconnect.
    watch.registrationFailed(503);
    registered = true;
    advance(ConnectionWatch::kRegistrationRetry);
    EXPECT_EQ(added.of<ReconnectVoIPEvent>().size(), 1u);

    // Each failed attempt to connect again reports the link down once more:
    // the grace still ends ten seconds after the loss.
    watch.transportDown(true);
    advance(ConnectionWatch::kCallsGrace - 4s);
    watch.transportDown(true);
    advance(4s);
    EXPECT_EQ(added.of<EndAllCallsVoIPEvent>().size(), 1u);
    EXPECT_EQ(told, 1) << "the agent was not told why the calls ended";

    // Closed engine: the timers that fire add nothing.
    registered = false;
    watch.registrationFailed(503);
    watch.transportDown(true);
    open = false;
    advance(ConnectionWatch::kRegistrationRetry);
    EXPECT_EQ(added.of<ReconnectVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<EndAllCallsVoIPEvent>().size(), 1u);
    EXPECT_EQ(told, 1);
}

TEST_F(CallPartsTest, TheEnginesClockAddsItsEventsAndFollowsOnlyTheActiveCallOfARunningCampaign)
{
    struct Case {
        const char* name;
        bool running;
        std::optional<ExtendedCall> active;
        std::optional<CallTicker::DialerCall> expected;
    };
    auto typed = [](ExtendedCall c, ExtendedCallTypes type) {
        c.extendedType = type;
        return c;
    };
    const Case cases[] = {
        {"no campaign", false, call("c1", "101", ExtendedCallStatuses::init), std::nullopt},
        {"no active call", true, std::nullopt, std::nullopt},
        {"dialled, ringing", true, typed(call("c1", "101", ExtendedCallStatuses::init), ExtendedCallTypes::outgoing),
         CallTicker::DialerCall{"c1", true, true}},
        {"connecting", true, typed(call("c1", "101", ExtendedCallStatuses::connecting), ExtendedCallTypes::incoming),
         CallTicker::DialerCall{"c1", false, true}},
        {"answered", true, typed(call("c1", "101", ExtendedCallStatuses::progress), ExtendedCallTypes::outgoing),
         CallTicker::DialerCall{"c1", true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialer.running = c.running;
        state.activeCall = c.active;
        const auto got = CallTicker::dialerCallOf(state, &dialer);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->id, c.expected->id);
            EXPECT_EQ(got->outgoing, c.expected->outgoing);
            EXPECT_EQ(got->ringing, c.expected->ringing);
        }
    }
    EXPECT_FALSE(CallTicker::dialerCallOf(state, nullptr));

    // A campaign call that rings past the dialing time is ended; the view
    // closes after the stop.
    Added<CallTicker::Event> added;
    CallTicker clock2([] { return 2; }, [] { return CallTicker::DialerCall{"c1", false, true}; }, added.port());
    clock2.start();
    advance(3s);
    EXPECT_EQ(added.of<_TickCallVoipEvent>().size(), 2u) << "the tick that rings out ends the ticks";
    EXPECT_FALSE(clock2.running());
    ASSERT_EQ(added.of<EndCallControlVoIPEvent>().size(), 1u);
    EXPECT_EQ(added.of<EndCallControlVoIPEvent>()[0].id, "c1");
    clock2.stop();
    advance(CallTicker::kCloseCallViewDelay);
    ASSERT_EQ(added.of<CloseCallViewVoIPEvent>().size(), 1u);
    EXPECT_TRUE(added.of<CloseCallViewVoIPEvent>()[0].isCloseCallView);
    clock2.close();
}

// ---- What the platform's MESSAGEs and a transfer change ----------------------------------

TEST_F(CallPartsTest, AMessagesReportChangesOnlyTheCallWithItsSipCallId)
{
    CallMap calls;
    auto a = call("a", "101", ExtendedCallStatuses::progress);
    a.sipCallId = "sip-a";
    auto b = call("b", "102", ExtendedCallStatuses::progress);
    b.sipCallId = "sip-b";
    calls.put(a);
    calls.put(b);

    const auto scheme = CallMessageRouter::withForwardingScheme(calls, {{}, "sip-b", "queue 1 → agent"});
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->id, "b");
    EXPECT_EQ(scheme->forwardingScheme, "queue 1 → agent");
    EXPECT_EQ(scheme->number, "102");
    const auto reports = CallMessageRouter::withReportsUniqueId(calls, {{}, "sip-a", "1700000000.42"});
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->id, "a");
    EXPECT_EQ(reports->reportsUniqueId, "1700000000.42");

    EXPECT_FALSE(CallMessageRouter::withForwardingScheme(calls, {{}, "sip-gone", "x"}));
    EXPECT_FALSE(CallMessageRouter::withReportsUniqueId(calls, {{}, "", "1"}));
}

TEST_F(CallPartsTest, AfterATransferTheActiveCallShowsTheNewPartyWithoutWhatWasKnownOfTheOne)
{
    TransferTracker tracker({.hasCall = [](const std::string&) { return true; },
                             .endCall = [](const std::string&) {},
                             .failed = [] {},
                             .state = [this]() -> const VoIPState& { return state; }});
    auto active = call("a", "101", ExtendedCallStatuses::progress);
    active.clientName = "Old client";
    active.clientId = "client-1";
    active.crmCallData = CRMCallData{};
    state.calls.put(active);
    state.activeCall = active;

    const auto moved = tracker.partyAfterTransfer({{}, "101", "202", "101", "client-2"});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, "a");
    EXPECT_EQ(moved->number, "202");
    EXPECT_FALSE(moved->clientName);
    EXPECT_FALSE(moved->crmCallData);
    EXPECT_EQ(moved->extendedStatus, ExtendedCallStatuses::progress);

    // Another number than the active call's, or the active call gone from the table.
    EXPECT_FALSE(tracker.partyAfterTransfer({{}, "999", "202", "999", ""}));
    state.calls.erase("a");
    EXPECT_FALSE(tracker.partyAfterTransfer({{}, "101", "202", "101", ""}));
    tracker.close();
}

} // namespace
} // namespace tvy::test
