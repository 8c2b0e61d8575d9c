// The dialog chat in the running program: a demo Telegram dialog opened from
// the list takes a text, which the platform gets with this chat's session;
// ending the conversation closes the dialog on the platform and takes it off
// "My chats".
#include "whole_program.h"

namespace tvy::test::program {

TEST_F(WholeProgram, ChatSendsATextAndEndsTheConversation)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto shown = [&] { return lastLogged("rows shown: mine "); };
    ASSERT_TRUE(spinUntil([&] { return shown().find("mine ") != std::string::npos; }, 30s)) << shown();
    const std::string before = shown().substr(0, shown().find(','));
    ASSERT_TRUE(clickItem("tabMessengers"));
    // The bars above "My chats" and dialogs taken earlier may have pushed
    // its row below the window's edge.
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-101", "dialogListView", false)) << "d-101 is not listed";
    ASSERT_TRUE(clickItem("dialogTile_d-101"));
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not open for writing";

    // A text, sent with Enter: the platform gets it for this dialog, with
    // the chat's session.
    const QString text = "Your order is on its way";
    const auto sends = [&] { return rpcCallsWith("sendMessage", {"d-101", "dialogSessionId", text}); };
    const int sent = sends();
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("composerField", text));
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(spinUntil([&] { return sends() > sent; }, 20s)) << "the text was not sent";
    // The platform echoes it on its event channel as it takes it: the chat,
    // which shows the text already, shows it once still.
    EXPECT_TRUE(eventChannelOpen()) << "no echo came back: the event channel is closed";
    EXPECT_TRUE(showsOnceInTheChat(text)) << "the chat shows: " << telvoy().textsOf("messageText").join(" | ").toStdString();

    // Ending it: the question, then the dialog goes.
    ASSERT_TRUE(clickItem("closeDialogButton"));
    ASSERT_TRUE(waitForItemShown("endConversationAlert"));
    EXPECT_EQ(telvoy().textOf("endConversationTitle"), "Are you sure you want to end the conversation?");
    ASSERT_TRUE(clickItem("endConversationConfirm"));
    EXPECT_TRUE(spinUntil([&] { return rpcCallsWith("closeDialog", {"d-101"}) > 0; }, 20s))
        << "the platform was not asked to close d-101";
    EXPECT_TRUE(spinUntil([&] { return shown().substr(0, shown().find(',')) != before; }, 20s))
        << "the dialog stayed in My chats: " << before << " / " << shown();
}

} // namespace tvy::test::program
