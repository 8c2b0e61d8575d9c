// The header of a dialog chat in the running program: who holds a
// colleague's dialog, and the client a contact form made from the chat.
#include "whole_program.h"

#include <algorithm>

namespace tvy::test::program {

// Anna Koval's open Telegram dialog, opened from "All", is read-only for the
// agent: its header names her as the manager, and the transfer sheet knows
// she holds it (her row cannot take it, the agent's own row can).
TEST_F(WholeProgram, ChatOfAColleaguesDialogNamesItsHolder)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabMessengers"));
    ASSERT_TRUE(clickItem("tabAll", 20s));
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-107", "dialogListView", false))
        << "d-107 is not listed under \"All\"";
    ASSERT_TRUE(clickItem("dialogTile_d-107"));
    ASSERT_TRUE(waitForItemShown("chatMoreButton", 20s)) << "the chat did not open";
    EXPECT_FALSE(telvoy().locate("composerField")) << "a read-only chat offers the composer";
    EXPECT_EQ(telvoy().textOf("assignedManagerName").value_or("").toStdString(), "Anna Koval")
        << "the header does not name the holder";

    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("chatMoreButton", "dialogAction_transfer_dialog"));
    const QString holder = "employeeRow_1002/transferDialogButton";
    const QString self = "employeeRow_1001/transferDialogButton";
    ASSERT_TRUE(waitForItemShown(holder, 20s)) << "the sheet does not list Anna Koval";
    ASSERT_TRUE(waitForItemShown(self, 20s)) << "the sheet does not list the agent";
    EXPECT_EQ(telvoy().isEnabled(holder), std::optional(false)) << "the holder may take her own dialog";
    EXPECT_EQ(telvoy().isEnabled(self), std::optional(true));
}

// "Create contact" in Petr Novak's Viber chat opens the form with his name
// and number; saved under a new name, the platform holds the client and the
// chat's header shows that name at once, without leaving the chat.
TEST_F(WholeProgram, ClientMadeFromAChatShowsInItsHeader)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabMessengers"));
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-102", "dialogListView", false))
        << "d-102 is not listed";
    ASSERT_TRUE(clickItem("dialogTile_d-102"));
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not open for writing";
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("chatTitle") == QString("Petr Novak"); }, 20s))
        << "the header reads " << telvoy().textOf("chatTitle").value_or("").toStdString();

    const auto created = [&] {
        const QStringList requests = stack().requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const QString& r) { return r.startsWith("POST /rest/miniCRM/contacts "); });
    };
    const auto before = created();
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("chatMoreButton", "dialogAction_add_contact"));
    ASSERT_TRUE(telvoy().waitReady("fullNameField", 20s)) << "the form did not open";
    ASSERT_NO_FATAL_FAILURE(retype("fullNameField", "Petr Novak Logistics"));
    ASSERT_TRUE(clickItem("saveContact"));
    ASSERT_TRUE(spinUntil([&] { return created() > before; }, 20s)) << "the form was not saved: the platform made no client";

    // Only the form closes; the chat under it names the new client.
    ASSERT_TRUE(waitForItemGone("saveContact", 20s)) << "the form stayed";
    EXPECT_TRUE(waitForItemShown("chatMoreButton", 20s)) << "the chat did not come back";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("chatTitle") == QString("Petr Novak Logistics"); }, 20s))
        << "the header reads " << telvoy().textOf("chatTitle").value_or("").toStdString();
}

} // namespace tvy::test::program
