// The tooltips of the call history's rows: made only while the pointer is
// over what they explain, and then shown as the user sees them.
#include "whole_program.h"

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// No tooltip shows while the pointer is away; over a call's type icon, the
// call's outcome shows in English words ("Failed", "No answer"), not as the
// platform's value ("FAILED", "NO ANSWER") that is its translation's key, and
// it goes when the pointer leaves.
TEST_F(WholeProgram, ShowsACallsOutcomeOverItsTypeIcon)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    focusWindow();
    ASSERT_TRUE(clickItem("tabHistory"));
    const std::optional<QRect> icon = waitForItem("typeIcon", 20s);
    ASSERT_TRUE(icon) << "no row of the history showed";
    // The pointer leaves the tab it clicked, whose own tooltip may show.
    ASSERT_TRUE(desktop().xdotool({"mousemove", "5", "5"}));
    EXPECT_TRUE(waitForItemGone("plainToolTipText")) << "a tooltip before any hover";

    ASSERT_TRUE(desktop().xdotool({"mousemove", QString::number(icon->center().x()), QString::number(icon->center().y())}));
    ASSERT_TRUE(waitForItemShown("plainToolTipText")) << "no tooltip over the icon";
    const std::optional<QString> text = telvoy().textOf("plainToolTipText");
    ASSERT_TRUE(text);
    const QStringList outcomes{"Answered", "Busy", "Failed", "No answer", "Handled", "Repeated"};
    EXPECT_TRUE(outcomes.contains(*text)) << text->toStdString();

    ASSERT_TRUE(desktop().xdotool({"mousemove", "5", "5"}));
    EXPECT_TRUE(waitForItemGone("plainToolTipText")) << "the tooltip stayed after the pointer left";
    ASSERT_TRUE(clickItem("tabDialer"));
}

} // namespace
} // namespace tvy::test::program
