// Which call bars show for a call table, and the height they take, on the
// main page (the conversation's bar shown) and in the call screen's header.

#include "bloc/core/call_bar_rules.h"

#include "call_bars_fixture.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

struct BarsCase {
    const char* table;
    bool showActiveCallBar;
    const char* bars; // a(ctive) c(alling) w(aiting) r(ow), in that order
    double height;
    const char* rowCall = "";
};

std::string barsText(const CallBarsShown& s)
{
    return std::string(s.activeBar ? "a" : "") + (s.callingBar ? "c" : "") + (s.waitingBar ? "w" : "") +
           (s.singleRow ? "r" : "");
}

TEST(CallBarRules, BarsAndHeightFollowTheCallTable)
{
    const BarsCase cases[] = {
        {"", true, "", 0},
        // One call ringing in: its bar on the main page, nothing on the call
        // screen before it scrolls (nothing talks yet).
        {"*1:iC", true, "c", 60},
        {"*1:iC", false, "", 0},
        // An outgoing call being placed shows on the main page only.
        {"*1:oI", true, "c", 60},
        {"*1:oI", false, "", 0},
        // A conversation alone: its bar on the main page, none on the screen.
        {"*1:iP", true, "a", 60},
        {"*1:iP", false, "", 0},
        // Talking and a second call ringing in: both on the main page; the
        // call screen shows the ringing one.
        {"*1:oP 2:iC", true, "ac", 120},
        {"*1:oP 2:iC", false, "c", 60},
        // A call being placed while another rings: two being set up.
        {"*1:oC 2:iC", false, "w", 60},
        // The call screen after its call ended, a new one ringing in.
        {"*1:oE 2:iC", false, "c", 60},
        // Talking with one held call: the held call's row.
        {"*1:iP 2:oPh", true, "ar", 120, "2"},
        {"*1:iP 2:oPh", false, "r", 60, "2"},
        // An ended call beside the active one lists no row.
        {"*1:iP 2:oE", true, "a", 60},
        // Three calls, or two ringing: only the count besides the active bar.
        {"*1:iP 2:oPh 3:iPh", true, "aw", 120},
        {"*1:iP 2:iC 3:iC", true, "aw", 120},
        {"1:iC 2:iC", true, "w", 60},
        {"*1:iP 2:oPh 3:iC", false, "w", 60},
        // An active call in init shows no conversation bar.
        {"*1:oI 2:iPh", true, "c", 60},
    };
    for (const auto& c : cases) {
        const VoIPState s = stateOf(c.table);
        const CallBarsShown shown = callBarsShown(s, c.showActiveCallBar);
        EXPECT_EQ(barsText(shown), c.bars) << c.table << " main page " << c.showActiveCallBar;
        EXPECT_EQ(coreWaitingCallListCallBarPreferredHeight(s, c.showActiveCallBar), c.height) << c.table;
        EXPECT_EQ(shown.rowCallId.value_or(""), c.rowCall) << c.table;
    }
}

TEST(CallBarRules, WaitingCountIsUnansweredPlusHeld)
{
    const std::pair<const char*, int> cases[] = {
        {"*1:iP", 0},
        {"*1:iP 2:iC", 1},
        {"*1:iP 2:oPh 3:iC", 2},
        {"*1:iP 2:oPh 3:iPh 4:iC 5:oI", 4},
    };
    for (const auto& [table, count] : cases)
        EXPECT_EQ(waitingCallsCount(stateOf(table)), count) << table;
}

TEST(CallBarRules, AutoRouteOnlyForCallsPlacedHereOrWantedIncoming)
{
    struct Case {
        const char* table;
        bool requested, expand, due;
    };
    const Case cases[] = {
        {"*1:oI", true, false, true},  {"*1:oC", true, false, true}, {"*1:oP", true, false, true},
        {"*1:iC", true, false, false}, {"*1:iC", true, true, true},  {"*1:oC", false, true, false},
        {"*1:oE", true, true, false},  {"*1:pC", true, true, false}, {"*1:sP", true, true, false},
        {"1:oC", true, true, false}, // no active call
    };
    for (const auto& c : cases) {
        VoIPState s = stateOf(c.table);
        s.isAutoRouteToCallView = c.requested;
        EXPECT_EQ(isAutoRouteDue(s, c.expand), c.due) << c.table << " requested " << c.requested;
    }
}

TEST(CallBarRules, RowPhaseByKindAndStatus)
{
    const std::pair<const char*, CallRowPhase> cases[] = {
        {"1:iC", CallRowPhase::Incoming}, {"1:iI", CallRowPhase::Incoming}, {"1:oC", CallRowPhase::Calling},
        {"1:oP", CallRowPhase::Duration}, {"1:iP", CallRowPhase::Duration}, {"1:pC", CallRowPhase::Duration},
    };
    for (const auto& [table, phase] : cases)
        EXPECT_EQ(callRowPhase(stateOf(table).calls.first()), phase) << table;
    EXPECT_EQ(callRowPhase(nullptr), CallRowPhase::None);
}

// Each bar names a call after its client, else its CRM data, else its own
// fallback: the calling bar the number, the active bar and the rows the
// telephony data's name (which is the number where the data names nobody).
TEST(CallBarRules, NamesFallBackByPlace)
{
    using P = CallBarPlace;
    struct Case {
        const char* tag;
        std::optional<std::string> clientName, crmName;
        const char* number;
        const char* telephonyName;
        const char* active;
        const char* calling;
        const char* row;
    };
    const Case cases[] = {
        {"client", "Marta Levchenko", "Olena", "+380445551234", "Anna Koval", "Marta Levchenko", "Marta Levchenko",
         "Marta Levchenko"},
        {"clientTrimmed", " tel: Marta ", {}, "+380445551234", "380445551234", "Marta", "Marta", "Marta"},
        {"numberAsClientGivesWayToCrm", "TEL: +380 44 555 12 34", "Olena", "+380445551234", "380445551234", "Olena",
         "Olena", "Olena"},
        {"crmOnly", {}, "Olena", "+380445551234", "Anna Koval", "Olena", "Olena", "Olena"},
        {"telephonyName", {}, {}, "+380445551234", "Anna Koval", "Anna Koval", "+380 44 555 1234", "Anna Koval"},
        {"numberAsClientGivesWayToTelephony", "+380 44 555 12 34", {}, "+380445551234", "Anna Koval", "Anna Koval",
         "+380 44 555 1234", "Anna Koval"},
        {"nothing", {}, {}, "+380445551234", "380445551234", "+380 44 555 1234", "+380 44 555 1234",
         "+380 44 555 1234"},
        {"sipName", {}, {}, "1002", "Anna Koval", "Anna Koval", "1002", "Anna Koval"},
        {"noNumber", {}, {}, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        ExtendedCall call;
        call.number = c.number;
        call.clientName = c.clientName;
        if (c.crmName) {
            CRMCallData crm;
            crm.firstName = *c.crmName;
            call.crmCallData = crm;
        }
        const QString stored = QString::fromUtf8(c.telephonyName);
        EXPECT_EQ(callBarName(call, P::Active, stored).toStdString(), c.active) << c.tag;
        EXPECT_EQ(callBarName(call, P::Calling, stored).toStdString(), c.calling) << c.tag;
        EXPECT_EQ(callBarName(call, P::Row, stored).toStdString(), c.row) << c.tag;
    }
}

} // namespace
} // namespace tvy::test
