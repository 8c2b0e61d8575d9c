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
    ASSERT_TRUE(waitForItemShown("historyContent", 20s)) << "the history did not open";

    ASSERT_TRUE(clickItem("callHistoryTab2"));
    // The newest demo call, vb-001: a finished analysis.
    ASSERT_TRUE(waitForItemShown("callRow_vb-001", 20s)) << "the AI list does not show the demo calls";
    ASSERT_TRUE(clickItem("aiInfoButton_vb-001"));
    ASSERT_TRUE(waitForItemShown("aiCallSummaryText", 20s)) << "Info did not open the call's page with its analysis";
    EXPECT_EQ(telvoy().textOf("aiCallSummaryText").value_or(""),
              "The client asked about delivery times and agreed to a call back.");
    EXPECT_TRUE(telvoy().textOf("aiCallNextStepsText").value_or("").startsWith("• Call the client back"));
    EXPECT_TRUE(waitForItemShown("aiCallCaller")) << "the caller's line over the analysis";

    // "Process call", the reason "Other" with the agent's own words.
    ASSERT_TRUE(clickItem("aiCallProcessButton"));
    ASSERT_TRUE(telvoy().waitReady("aiCallReasons")) << "the process dialog did not open";
    // "Other" from the list of reasons. The text field takes keys under
    // "Other" only, so the typed text showing there proves the reason too.
    const QString reason = "Wrote to the client on Telegram";
    ASSERT_TRUE(clickItem("aiCallReasons"));
    ASSERT_TRUE(clickItem("aiCallReason_3")) << "the list of reasons did not open";
    ASSERT_TRUE(waitForItemGone("aiCallReason_3")) << "the list of reasons did not close";
    // The keys go to the focused window: an earlier case's browser page may
    // have taken the focus.
    ASSERT_NO_FATAL_FAILURE(focusWindow());
    ASSERT_NO_FATAL_FAILURE(retype("aiCallReasonText", reason));
    const int refreshes = telvoy().countLog("_onCallHistoryRefreshAiVoiceAgentEvent");
    ASSERT_TRUE(clickItem("aiCallProcessConfirm"));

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
