// An AI voice agent call in the running program: "Info" on a demo call of
// the history's AI tab opens its page with the analysis; the call processed
// there with the agent's own reason reaches the bridge, the page closes and
// the AI list, asked again once, no longer holds the client's calls.
#include "whole_program.h"

namespace tvy::test::program {

TEST_F(WholeProgram, AiCallPageShowsTheAnalysisAndProcessesTheCall)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabHistory"));
    ASSERT_TRUE(telvoy().waitForLog({"_onCallHistoryTabChangedEvent: tabIndex:0"}, 20s));

    // Clicks the item until the program logs `expected`.
    const auto clickUntil = [&](const QString& item, const std::string& expected) {
        for (int i = 0; i < 5; ++i) {
            if (!clickItem(item))
                return false;
            if (telvoy().waitForLog({expected}, 2s))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(clickUntil("callHistoryTab2", "_onCallHistoryTabChangedEvent: tabIndex:2")) << "the AI tab was not chosen";
    // The newest demo call, vb-001: a finished analysis.
    ASSERT_TRUE(waitForItemShown("callRow_vb-001", 20s)) << "the AI list does not show the demo calls";
    telvoy().skipLog();
    ASSERT_TRUE(clickUntil("aiInfoButton_vb-001", "_onLoad: uniqueId:vb-001")) << "Info did not open the call's page";
    ASSERT_TRUE(waitForItemShown("aiCallSummaryText", 20s)) << "the analysis is not shown";
    EXPECT_EQ(telvoy().textOf("aiCallSummaryText").value_or(""),
              "The client asked about delivery times and agreed to a call back.");
    EXPECT_TRUE(telvoy().textOf("aiCallNextStepsText").value_or("").startsWith("• Call the client back"));
    EXPECT_TRUE(waitForItemShown("aiCallCaller")) << "the caller's line over the analysis";

    // "Process call", the reason "Other" with the agent's own words.
    bool dialogShown = false;
    for (int i = 0; i < 5 && !dialogShown; ++i) {
        ASSERT_TRUE(clickItem("aiCallProcessButton"));
        dialogShown = waitForItemShown("aiCallReasons", 2s);
    }
    ASSERT_TRUE(dialogShown) << "the process dialog did not open";
    // "Other" from the list of reasons: the list is opened until its row
    // shows and the row clicked until the list is gone (a click on a list
    // still sliding in is lost). The text field takes keys under "Other"
    // only, so the typed text showing there proves the reason too.
    const QString reason = "Wrote to the client on Telegram";
    bool typed = false;
    for (int i = 0; i < 5 && !typed; ++i) {
        if (!telvoy().locate("aiCallReason_3"))
            ASSERT_TRUE(clickItem("aiCallReasons"));
        if (!waitForItemShown("aiCallReason_3", 3s))
            continue;
        ASSERT_TRUE(clickItem("aiCallReason_3"));
        if (!waitForItemGone("aiCallReason_3", 3s))
            continue;
        // The keys go to the focused window: an earlier case's browser
        // page may have taken the focus.
        ASSERT_NO_FATAL_FAILURE(focusWindow());
        ASSERT_TRUE(clickItem("aiCallReasonText"));
        // What an earlier round left in the field is typed over.
        ASSERT_TRUE(desktop().keys({"ctrl+a"}));
        ASSERT_TRUE(desktop().type(reason));
        typed = spinUntil([&] { return telvoy().textOf("aiCallReasonText").value_or("") == reason; }, 3s);
    }
    ASSERT_TRUE(typed) << "the reason text was not typed under Other: "
                       << telvoy().textOf("aiCallReasonText").value_or("").toStdString();
    const int refreshes = telvoy().countLog("_onCallHistoryRefreshAiVoiceAgentEvent");
    ASSERT_TRUE(clickItem("aiCallProcessConfirm"));
    ASSERT_TRUE(telvoy().waitForLog({"_onProcessCall: uniqueId:vb-001"}, 20s));

    // The bridge got the check: the call and the client's other finished
    // calls of the first page, the agent's user id and the typed reason.
    QString check;
    ASSERT_TRUE(spinUntil([&] {
        for (const QString& r : stack().requests())
            if (r.startsWith("POST ") && r.contains("/calls/check "))
                check = r;
        return !check.isEmpty();
    }, 20s)) << "no check reached the bridge";
    EXPECT_TRUE(check.contains(R"("uniqueIds":["vb-001","vb-006","vb-011","vb-016"])")) << check.toStdString();
    EXPECT_TRUE(check.contains(R"("reason":"Wrote to the client on Telegram")")) << check.toStdString();

    // The page closed; the list was asked again once and lost the processed calls.
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("aiCallProcessButton").has_value(); }, 20s))
        << "the page did not close";
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("callRow_vb-001").has_value(); }, 20s))
        << "the processed call is still listed";
    EXPECT_TRUE(waitForItemShown("callRow_vb-002")) << "the other calls stay";
    EXPECT_EQ(telvoy().countLog("_onCallHistoryRefreshAiVoiceAgentEvent"), refreshes + 1);
}

} // namespace tvy::test::program
