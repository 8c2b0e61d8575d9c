// The call card in the running program: "Details" on a demo call of the
// history opens its card; a category and a comment saved there reach the
// platform and are on the card when it is opened again.
#include "whole_program.h"

namespace tvy::test::program {

TEST_F(WholeProgram, CallCardFromTheHistorySavesACategoryAndAComment)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabHistory"));
    ASSERT_TRUE(waitForItemShown("historyContent", 20s)) << "the history did not open";

    // The newest own call of the demo (my-1, with a category and a comment).
    const auto openCard = [&] {
        // Back from the card, the page slides out over the history, whose
        // row shows open until the history is in place again with its rows
        // shut: look at the row once it is.
        if (!telvoy().waitReady("callRow_index-0/tileHeader", 20s))
            return false;
        if (!telvoy().locate("tileDetailsButton") && !clickItem("callRow_index-0/tileHeader", 20s))
            return false;
        return clickItem("tileDetailsButton") && waitForItemShown("cardName", 20s);
    };
    ASSERT_TRUE(openCard()) << "Details did not open the card";
    ASSERT_TRUE(clickItem("cardCategoriesTab"));
    ASSERT_TRUE(waitForItemShown("saveCategoriesButton"));
    ASSERT_TRUE(waitForItemShown("categoryChip_Sales")) << "the card's own categories";

    // One more category, chosen from the menu.
    ASSERT_NO_FATAL_FAILURE(saveCategoryOnTheCard("Support"));
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().contains("setCategoryToCallForTVY"); }, 20s));

    // A comment.
    ASSERT_TRUE(clickItem("cardCommentField"));
    ASSERT_TRUE(desktop().type("Wants a discount"));
    ASSERT_TRUE(clickItem("saveCommentButton"));
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().contains("saveCallCommentForTVY"); }, 20s));
    EXPECT_TRUE(waitForItemShown("commentTile_1", 20s)) << "the saved comment is not listed";

    // Read again from the platform: both are on the card.
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(openCard()) << "the card did not open again";
    ASSERT_TRUE(clickItem("cardCategoriesTab"));
    // Three categories now: two chips and "+1" until the menu opens.
    ASSERT_TRUE(waitForItemShown("categoryMoreChip", 20s)) << "the saved category did not come back";
    ASSERT_TRUE(clickItem("categoryMoreChip"));
    EXPECT_TRUE(waitForItemShown("categoryChip_Support")) << "the saved category did not come back";
    ASSERT_TRUE(clickItem("categoryField")); // closes the menu
    EXPECT_TRUE(waitForItemShown("commentTile_1", 20s)) << "the saved comment did not come back";
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("historyContent"));
}

} // namespace tvy::test::program
