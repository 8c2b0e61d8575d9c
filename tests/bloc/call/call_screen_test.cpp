#include "base/broadcast.h"
#include "bloc/call/audio_stats_overlay.h"
#include "bloc/call/call_screen.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_state.h"
#include "call_screen_events.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace tvy {
namespace {

ExtendedCall callOf(ExtendedCallStatuses status, ExtendedCallTypes type, std::string id = "c1")
{
    ExtendedCall c;
    c.id = std::move(id);
    c.extendedStatus = status;
    c.extendedType = type;
    c.number = "+380 (44) 555-12-34";
    return c;
}

struct Screen {
    VoIPStateView view;
    std::vector<std::string> events;
    CallScreen screen{view, [this](const CallScreenEvent& e) { events.push_back(test::describe(e)); }};

    void show(const std::optional<ExtendedCall>& call, User user = {})
    {
        VoIPState s;
        s.user = std::move(user);
        if (call) {
            s.calls.put(*call);
            s.activeCall = call;
        }
        view.update(s);
    }
};

using S = ExtendedCallStatuses;
using T = ExtendedCallTypes;
using Events = std::vector<std::string>;

struct HangUpCase {
    const char* tag;
    S status;
    T type;
    Events events;
};

class CallScreenHangUp : public testing::TestWithParam<HangUpCase> {};

// A call not yet in the table of sessions is declined (it leaves the table
// at once); one the far side is reaching is ended; a ringing one declined.
TEST_P(CallScreenHangUp, EndsTheCallTheWayItsStatusNeeds)
{
    Screen s;
    s.show(callOf(GetParam().status, GetParam().type));
    s.screen.hangUp();
    EXPECT_EQ(s.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CallScreenHangUp,
    testing::Values(HangUpCase{"outgoingInit", S::init, T::outgoing, {"Decline(c1,true)"}},
                    HangUpCase{"outgoingConnecting", S::connecting, T::outgoing, {"End(c1,false)"}},
                    HangUpCase{"powerDialerConnecting", S::connecting, T::powerDialer, {"End(c1,false)"}},
                    HangUpCase{"ringingIn", S::connecting, T::incoming, {"Decline(c1,true)"}},
                    HangUpCase{"incomingInit", S::init, T::incoming, {"Decline(c1,true)"}},
                    HangUpCase{"connected", S::progress, T::incoming, {"End(c1,false)"}},
                    HangUpCase{"listenIn", S::progress, T::deepLinkSpy, {"End(c1,false)"}}),
    [](const auto& info) { return info.param.tag; });

TEST(CallScreen, MuteAndPauseNeverLeaveACallHeldAndMutedAtOnce)
{
    Screen s;
    s.show(callOf(S::progress, T::incoming));
    s.screen.mute();
    s.screen.unmute();
    s.screen.pause();
    s.screen.play();
    s.screen.pickUp();
    s.screen.transfer(" 1003 ");
    s.screen.transfer("  ");
    s.screen.sendTones("12#");
    s.screen.cancelClose();
    EXPECT_EQ(s.events, (Events{"Unhold(c1)", "Mute(c1,false)", "Unmute(c1,false)", "Unmute(c1,false)", "Hold(c1)",
                                "Unhold(c1)", "Accept(c1,true)", "BlindTransfer(1003,false)", "DTMF(12#)",
                                "CloseCallView(false)"}));
}

TEST(CallScreen, WithoutACallOnlyTheCloseRequestGoesOut)
{
    Screen s;
    s.show(std::nullopt);
    s.screen.pickUp();
    s.screen.hangUp();
    s.screen.mute();
    s.screen.pause();
    s.screen.cancelClose();
    EXPECT_EQ(s.events, (Events{"CloseCallView(false)"}));
    EXPECT_EQ(s.screen.status(), CallScreen::Status::None);
    EXPECT_EQ(s.screen.name(), "");
    EXPECT_EQ(s.screen.durationText(), "");
    EXPECT_FALSE(s.screen.powerDialerHeader());
}

struct CategoryCase {
    const char* tag;
    S status;
    T type;
    std::optional<std::string> reportsUniqueId;
    std::optional<std::string> expected;
};

class CategoryCallId : public testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryCallId, OnlyAConnectedCallWithAKnownReportsIdHasOne)
{
    ExtendedCall call = callOf(GetParam().status, GetParam().type);
    call.reportsUniqueId = GetParam().reportsUniqueId;
    EXPECT_EQ(categoryCallIdOf(call), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CategoryCallId,
    testing::Values(CategoryCase{"connected", S::progress, T::incoming, "u-1", "u-1"},
                    CategoryCase{"powerDialer", S::progress, T::powerDialer, "u-1", "u-1"},
                    CategoryCase{"listenIn", S::progress, T::deepLinkSpy, "u-1", std::nullopt},
                    CategoryCase{"ringing", S::connecting, T::incoming, "u-1", std::nullopt},
                    CategoryCase{"ended", S::ended, T::incoming, "u-1", std::nullopt},
                    CategoryCase{"idNotYetKnown", S::progress, T::outgoing, std::nullopt, std::nullopt},
                    CategoryCase{"emptyId", S::progress, T::outgoing, "", std::nullopt}),
    [](const auto& info) { return info.param.tag; });

TEST(CallScreen, ShowsTheCallsPartiesNameAndClientIdsByTheirRules)
{
    Screen s;
    ExtendedCall call = callOf(S::progress, T::outgoing);
    call.from = "1001";
    call.to = "+380445551234";
    call.clientId = "g-77";
    call.contactId = 42;
    User user;
    user.host = "demo line";
    user.campaignsHasNumbersForPowerDialer = true;
    user.hasAccessToPowerDialer = true;
    s.show(call, user);
    EXPECT_EQ(s.screen.fromShown(), "") << "an internal line of 5 characters or fewer is not shown";
    EXPECT_NE(s.screen.toShown(), "");
    EXPECT_TRUE(s.screen.hasTo());
    EXPECT_EQ(s.screen.host(), "demo line");
    EXPECT_EQ(s.screen.contactId(), "42");
    EXPECT_EQ(s.screen.smsClientId(), "g-77");
    EXPECT_TRUE(s.screen.powerDialerHeader());
    EXPECT_EQ(s.screen.statusText(), "Progress");

    // A short internal number files nothing under a visitor's client id.
    call.number = "103";
    s.show(call, user);
    EXPECT_EQ(s.screen.smsClientId(), "");
    EXPECT_EQ(clientIdForNumber("+380 44 555", "g-1"), "g-1");
    EXPECT_EQ(clientIdForNumber("1 0 3 4", "g-1"), "");

    // Listen-in: no power-dialer header whatever the agent's flags.
    call.extendedType = T::deepLinkSpy;
    s.show(call, user);
    EXPECT_FALSE(s.screen.powerDialerHeader());
    EXPECT_TRUE(s.screen.listenIn());
}

struct NameCase {
    const char* tag;
    std::optional<std::string> clientName;
    std::optional<std::string> crmName;
    QString shown;
};

class CallScreenName : public testing::TestWithParam<NameCase> {};

// The call's client name, then the name its CRM data gives, then the number;
// a name that is only the number written another way names nobody, as in
// the call history.
TEST_P(CallScreenName, NamesTheCallAsTheHistoryNamesItsRow)
{
    Screen s;
    ExtendedCall call = callOf(S::progress, T::incoming);
    call.clientName = GetParam().clientName;
    if (GetParam().crmName) {
        CRMCallData crm;
        crm.firstName = *GetParam().crmName;
        call.crmCallData = crm;
    }
    s.show(call);
    EXPECT_EQ(s.screen.name(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CallScreenName,
    testing::Values(NameCase{"clientName", "Marta Levchenko", "Olena", "Marta Levchenko"},
                    NameCase{"clientNameTrimmed", " tel: Marta ", std::nullopt, "Marta"},
                    NameCase{"numberAsClientNameGivesWayToCrm", "TEL: +380 44 555 12 34", "Olena", "Olena"},
                    NameCase{"numberAsClientNameGivesTheNumber", "0445551234", std::nullopt, "+380 44 555 1234"},
                    NameCase{"otherDigitsAreAName", "12399", std::nullopt, "12399"},
                    NameCase{"crmOnly", std::nullopt, "Olena", "Olena"},
                    NameCase{"nothing", std::nullopt, std::nullopt, "+380 44 555 1234"}),
    [](const auto& info) { return info.param.tag; });

// The CRM panel starts from what the call carries.
TEST(CallScreen, HandsTheCallsCrmDataToThePanel)
{
    Screen s;
    ExtendedCall call = callOf(S::progress, T::incoming);
    s.show(call);
    EXPECT_FALSE(s.screen.crmCallData().isValid());
    CRMCallData crm;
    crm.firstName = "Olena";
    crm.lead = "https://crm.example/lead/1";
    call.crmCallData = crm;
    s.show(call);
    ASSERT_TRUE(s.screen.crmCallData().canConvert<CRMCallData>());
    EXPECT_EQ(s.screen.crmCallData().value<CRMCallData>(), crm);
}

TEST(CallScreen, CopiesThePlusAndTheDigitsOfTheNumber)
{
    Screen s;
    s.show(callOf(S::progress, T::incoming));
    EXPECT_EQ(s.screen.copyNumber(), "+380445551234");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+380445551234");
}

TEST(CallScreen, TheAutoAnswerRingBelongsToTheCallItAnswers)
{
    Screen s;
    VoIPState st;
    const ExtendedCall call = callOf(S::connecting, T::incoming);
    st.calls.put(call);
    st.activeCall = call;
    st.autoAnswerCallId = "other";
    st.autoAnswerProgress = 0.5;
    s.view.update(st);
    EXPECT_FALSE(s.screen.autoAnswerProgress().isValid());
    st.autoAnswerCallId = "c1";
    s.view.update(st);
    EXPECT_DOUBLE_EQ(s.screen.autoAnswerProgress().toDouble(), 0.5);
}

// ---- The statistics overlay

const AudioStatsRow* rowOf(const std::vector<AudioStatsRow>& rows, const QString& label)
{
    for (const auto& r : rows)
        if (r.kind == AudioStatsRow::Kind::Row && r.label == label)
            return &r;
    return nullptr;
}

TEST(AudioStatsRows, BeforeTheFirstPollThePanelWaits)
{
    const auto rows = audioStatsRows(AudioSwitches{true, false, true}, std::nullopt, std::nullopt);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].kind, AudioStatsRow::Kind::Title);
    EXPECT_EQ(rows[0].value, "AUDIO STATS (DEBUG)");
    EXPECT_EQ(rows[1], (AudioStatsRow{AudioStatsRow::Kind::Row, "AGC", "on", false, {}}));
    EXPECT_EQ(rows[2], (AudioStatsRow{AudioStatsRow::Kind::Row, "NS", "OFF", true, {}}));
    EXPECT_EQ(rows[4].kind, AudioStatsRow::Kind::Line);
    EXPECT_EQ(rows[5], (AudioStatsRow{AudioStatsRow::Kind::Row, "Status", "waiting...", false, {}}));
}

struct MarkCase {
    const char* tag;
    std::function<void(AudioStats&, IcePairStats&)> set;
    const char* label;
    const char* value; // "" when the row is absent
    bool warn;
};

class AudioStatsMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(AudioStatsMarks, MarksEachValueOutOfBounds)
{
    AudioStats stats;
    IcePairStats pair;
    stats.packetsReceived = 1000;
    GetParam().set(stats, pair);
    const auto rows = audioStatsRows({}, stats, pair);
    const AudioStatsRow* row = rowOf(rows, GetParam().label);
    if (std::string(GetParam().value).empty()) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value, GetParam().value);
    EXPECT_EQ(row->warn, GetParam().warn);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, AudioStatsMarks,
    testing::Values(
        MarkCase{"micAtTheLimit", [](AudioStats& s, IcePairStats&) { s.localAudioLevel = 0.01; }, "Mic level", "0.010", true},
        MarkCase{"micAbove", [](AudioStats& s, IcePairStats&) { s.localAudioLevel = 0.011; }, "Mic level", "0.011", false},
        MarkCase{"remoteLossAtFive", [](AudioStats& s, IcePairStats&) { s.remoteFractionLost = 0.05; }, "Out loss", "5.0%", true},
        MarkCase{"remoteLossBelow", [](AudioStats& s, IcePairStats&) { s.remoteFractionLost = 0.049; }, "Out loss", "4.9%", false},
        MarkCase{"jitterAtTheLimit", [](AudioStats& s, IcePairStats&) { s.jitter = 0.02; }, "Jitter", "20.0 ms", false},
        MarkCase{"jitterAbove", [](AudioStats& s, IcePairStats&) { s.jitter = 0.021; }, "Jitter", "21.0 ms", true},
        MarkCase{"noPackets", [](AudioStats& s, IcePairStats&) { s.packetsReceived = 0; }, "Packet loss", "0.0% (0 lost)", false},
        MarkCase{"lossAboveTwo", [](AudioStats& s, IcePairStats&) { s.packetsReceived = 97; s.packetsLost = 3; }, "Packet loss", "3.0% (3 lost)", true},
        MarkCase{"rtt", [](AudioStats& s, IcePairStats&) { s.roundTripTime = 0.31; }, "RTT", "310 ms", true},
        MarkCase{"noEchoData", [](AudioStats&, IcePairStats&) {}, "AEC", "✗ no data", true},
        MarkCase{"echoData", [](AudioStats& s, IcePairStats&) { s.echoReturnLoss = 12.34; }, "AEC", "✓ active (12.3 dB)", false},
        MarkCase{"ipv6", [](AudioStats&, IcePairStats& p) { p.localIp = "fe80::1"; }, "IP version", "IPv6", true},
        MarkCase{"ipv4", [](AudioStats&, IcePairStats& p) { p.localIp = "10.0.0.2"; }, "IP version", "IPv4", false},
        MarkCase{"noAddress", [](AudioStats&, IcePairStats&) {}, "IP version", "", false},
        MarkCase{"deadSocket", [](AudioStats&, IcePairStats& p) { p.possibleDeadSocket = true; }, "Pair sent", "0 B", true},
        MarkCase{"switched", [](AudioStats&, IcePairStats& p) { p.pairSwitched = true; }, "ICE pair", "SWITCHED", true}),
    [](const auto& info) { return info.param.tag; });

TEST(AudioStatsOverlayModel, ShowsOnlyTheActiveCallsValuesAndListensOnlyWhileShown)
{
    Broadcast<AudioStats> stats;
    Broadcast<IcePairStats> pairs;
    AudioStatsOverlayModel model(stats, pairs, [] { return AudioSwitches{}; });
    EXPECT_EQ(stats.subscriberCount(), 0u) << "nothing listens before the panel shows";
    model.setCallId("a");
    model.setActive(true);
    EXPECT_EQ(stats.subscriberCount(), 1u);

    const auto status = [&] {
        for (const QVariant& v : model.rows()) {
            const auto m = v.toMap();
            if (m.value("label") == "Status" || m.value("label") == "Recv packets")
                return m.value("value").toString();
        }
        return QString();
    };
    AudioStats other;
    other.callId = "b";
    other.packetsReceived = 7;
    stats.add(other);
    EXPECT_EQ(status(), "waiting...") << "another call's values are not the active call's";
    AudioStats mine;
    mine.callId = "a";
    mine.packetsReceived = 3;
    stats.add(mine);
    EXPECT_EQ(status(), "3");
    stats.add(other);
    EXPECT_EQ(status(), "3");
    model.setCallId("b");
    EXPECT_EQ(status(), "7");

    model.setActive(false);
    EXPECT_EQ(stats.subscriberCount(), 0u);
    EXPECT_EQ(pairs.subscriberCount(), 0u);
}

} // namespace
} // namespace tvy
