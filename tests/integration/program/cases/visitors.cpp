// The visitors on the demo project's website and their insight, in the
// running program against the local stack's demo scenario.
#include "whole_program.h"

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// The "Clients on site" tab lists the demo visitors in the service's order;
// "Vistrel info" opens the insight with the visitor's visits, from a row's
// contact actions and from the page of the demo client behind that visitor.
TEST_F(WholeProgram, ListsTheVisitorsOnTheSiteAndOpensTheirInsight)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabClientsOnSite"));
    ASSERT_TRUE(waitForItemShown("visitorRow_2", 20s)) << "the demo visitors are not listed";
    EXPECT_EQ(telvoy().textOf("visitorTitle_0"), QString("Pavlo Demchenko"));
    EXPECT_EQ(telvoy().textOf("visitorTitle_2"), QString("Olena"));

    // The visitor's insight: three visits and two top pages on the page,
    // in sight or further down.
    const auto shownOnThePage = [&](const QString& objectName) { return telvoy().textsOf(objectName).size(); };
    const auto visitsShown = [&] {
        return shownOnThePage("vistrelSession_2") == 1 && shownOnThePage("vistrelSession_3") == 0 &&
               shownOnThePage("vistrelTopPage") == 2;
    };
    const auto openedTheInsight = [&] {
        ASSERT_TRUE(waitForItemShown("vistrelInfoPage")) << "the insight page did not open";
        ASSERT_TRUE(spinUntil(visitsShown, 20s))
            << "the visitor's visits were not loaded: the page shows visit 3 "
            << shownOnThePage("vistrelSession_2") << " times, " << shownOnThePage("vistrelTopPage") << " top pages";
        ASSERT_TRUE(waitForItemShown("vistrelCurrentPage")) << "the insight is not shown";
    };

    // From the row of the visitor who is a demo client. The row opens its
    // actions with an animation, which the tap on them waits for.
    if (!telvoy().locate("menuTileVistrelInfo"))
        ASSERT_TRUE(clickItem("visitorRow_0/tileHeader"));
    ASSERT_TRUE(clickItem("menuTileVistrelInfo")) << "the row did not open its actions";
    ASSERT_NO_FATAL_FAILURE(openedTheInsight());
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("visitorRow_0"));

    // From the demo client's page in the contact book.
    ASSERT_NO_FATAL_FAILURE(openClientPage("Demchenko"));
    ASSERT_TRUE(clickItem("vistrelButton"));
    ASSERT_NO_FATAL_FAILURE(openedTheInsight());

    // Back to the contact book, its search cleared.
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("ContactPageClientView"));
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(spinUntil([&] { return telvoy().locate("clientsSearch").has_value(); }, 10s));
    ASSERT_TRUE(clickItem("clientsSearch"));
    ASSERT_TRUE(desktop().keys({"ctrl+a", "BackSpace"}));
}

} // namespace
} // namespace tvy::test::program
