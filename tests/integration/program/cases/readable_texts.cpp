// Texts as a person reads them: English words where a text is looked up by a
// key. The cases go on from the program the call history's tooltip case
// started, in English.
#include "whole_program.h"

namespace tvy::test::program {
namespace {

// The auto-answer page and an empty dialog list read English words where
// their texts' sources are keys ("timeout_between_calls_in_seconds",
// "empty_messengers"), as the call history's tooltip did at the start.
TEST_F(WholeProgram, ReadsEnglishWordsWhereATextsSourceIsAKey)
{
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    ASSERT_TRUE(clickItem("autoAnswerEntry"));
    ASSERT_TRUE(telvoy().waitReady("autoAnswerSettingsPage")) << "the auto-answer page did not open";
    const std::optional<ShownText> label = telvoy().reading("timeoutBetweenCallsLabel");
    ASSERT_TRUE(label) << "no pause between calls on the page";
    EXPECT_EQ(label->text.toStdString(), "Timeout between calls in seconds");
    ASSERT_NO_FATAL_FAILURE(escapeFrom("autoAnswerSettingsPage"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));

    // The closed dialogs of the SMS channel: the demo has none.
    ASSERT_TRUE(clickItem("tabMessengers"));
    ASSERT_TRUE(clickItem("tabClosed"));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("channelTrigger", "channelSms"));
    const QString empty = "emptyMessengers/emptyPageText";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf(empty) == QString("No dialogs here yet"); }, 20s))
        << "the empty list reads " << telvoy().textOf(empty).value_or("nothing").toStdString();
    // Every channel and the agent's own dialogs again, for the cases after.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("channelTrigger", "channelAll"));
    ASSERT_TRUE(clickItem("tabMine"));
    ASSERT_TRUE(clickItem("tabDialer"));
}

} // namespace
} // namespace tvy::test::program
