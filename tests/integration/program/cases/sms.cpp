// The SMS chat in the running program: the demo client with no SMS dialog is
// written to from the contact book; with two numbers to send from, the first
// message asks for one, starts the dialog on the platform with that number,
// the text and its provider, and the new dialog shows in "My chats". The demo
// SMS dialog, opened from the list, takes an SMS, calls the client from its
// menu (the call screen shows over the chat until the call ends) and is
// ended through the question that asks first.
#include "whole_program.h"

namespace tvy::test::program {

TEST_F(WholeProgram, SmsChatStartsADialogFromTheContactBook)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto mine = [&] { return lastLoggedNumber("rows shown: mine "); };
    ASSERT_TRUE(spinUntil([&] { return mine() >= 0; }, 30s)) << "the dialog list did not load";
    const int before = mine();

    ASSERT_TRUE(clickItem("tabContacts"));
    std::size_t searched = 0;
    ASSERT_NO_FATAL_FAILURE(searchClients("Pavlo", searched));
    ASSERT_TRUE(waitForItemShown("clientRow_18", 20s)) << "the demo client was not found";
    // The row opens its actions.
    // A row stays open while the list lives: tap its header only while shut.
    if (!telvoy().locate("clientMessage"))
        ASSERT_TRUE(clickItem("clientRow_18/tileHeader"));
    ASSERT_TRUE(waitForItemShown("clientMessage")) << "the row's actions did not open";
    ASSERT_TRUE(clickItem("clientMessage"));

    // No open SMS dialog with the number: the empty chat opens.
    ASSERT_TRUE(waitForItemShown("SMSMessengerDialogChatView", 20s)) << "the SMS chat did not open";
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the SMS chat did not load";
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("composerField", "Your parcel has arrived"));
    const int looked = int(rpcCalls("findOpenSmsDialogsByPhone").size());
    ASSERT_TRUE(desktop().keys({"Return"}));

    // Two numbers to send from: the sheet asks; the own number is the first.
    ASSERT_TRUE(waitForItemShown("smsNumberSheet")) << "no number sheet";
    ASSERT_TRUE(clickItem("smsNumberRow0"));
    EXPECT_TRUE(spinUntil([&] {
        return rpcCallsWith("initiateNewSmsDialogByManager",
                            {R"("from":"+14155550100")", R"("transport":"telnyx")", "Your parcel has arrived"}) > 0;
    }, 20s)) << "the dialog was not started from the chosen number";
    // The new dialog is found by the number and shown.
    EXPECT_TRUE(spinUntil([&] { return int(rpcCalls("findOpenSmsDialogsByPhone").size()) > looked; }, 20s))
        << "the new dialog was not looked up by the number";
    EXPECT_TRUE(spinUntil([&] { return mine() == before + 1; }, 30s))
        << "the new dialog is not in My chats: " << before << " / " << mine();

    // The header lays itself out anew once the dialog started (its number
    // bar goes): the click waits for the button to hold still.
    ASSERT_TRUE(clickItem("smsBackButton"));
    ASSERT_TRUE(waitForItemShown("corePage")) << "the back button did not leave the chat";
}

TEST_F(WholeProgram, SmsChatFromTheListSendsCallsAndEndsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto mine = [&] { return lastLoggedNumber("rows shown: mine "); };
    // The messages the SMS chat shows of the demo dialog, by its last showing.
    const auto shownInChat = [&] { return lastLoggedNumber("messages shown: ", 0, ", dialog d-106"); };
    ASSERT_TRUE(spinUntil([&] { return mine() >= 0; }, 30s)) << "the dialog list did not load";
    ASSERT_TRUE(clickItem("tabMessengers"));
    // The SMS dialogs alone, so that the demo one is in sight: the platform
    // is asked for the channel's dialogs ("all" asks with no channel), and
    // the list shows its old rows while it loads, then the channel's: the
    // demo's SMS dialog d-106 and no chat of a messenger (d-102 to d-105),
    // or those again.
    const auto asked = [&](const std::string& channel) {
        int n = 0;
        for (const QJsonObject& body : rpcCalls("getOpenedDialogsByManagerPaginated")) {
            const QJsonValue chosen = body.value("params").toObject().value("channel");
            n += channel == "all" ? chosen.isUndefined() : chosen == QString::fromStdString(channel);
        }
        return n;
    };
    const auto chatsShown = [&] {
        for (const char* chat : {"dialogTile_d-102", "dialogTile_d-103", "dialogTile_d-104", "dialogTile_d-105"})
            if (telvoy().locate(chat))
                return true;
        return false;
    };
    const auto showChannel = [&](const char* entry, const std::string& channel) {
        const int before = asked(channel);
        const bool chosen = clickItem("channelTrigger") && clickItem(entry) &&
                            spinUntil([&] { return asked(channel) > before; }, 20s);
        const bool listed = channel == "sms" ? spinUntil([&] { return !chatsShown() && telvoy().locate("dialogTile_d-106"); }, 20s)
                                             : spinUntil(chatsShown, 20s);
        return chosen && listed &&
               spinUntil([&] { return !telvoy().locate("channelAll") && !telvoy().locate("channelSms"); }, 10s);
    };
    ASSERT_TRUE(showChannel("channelSms", "sms")) << "the SMS channel was not chosen";
    const int before = mine();
    ASSERT_TRUE(clickItem("dialogTile_d-106"));
    ASSERT_TRUE(waitForItemShown("SMSMessengerDialogChatView", 20s)) << "the SMS chat did not open";
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the SMS chat did not load";
    ASSERT_TRUE(spinUntil([&] { return shownInChat() > 0; }, 20s)) << "the history is not shown";
    const int history = shownInChat();

    // An SMS, sent with Enter into the dialog with this chat's session; the
    // platform's echo of it does not show it twice.
    const QString text = "See you at 11:00 then";
    const int sends = rpcCallsWith("sendMessage", {"d-106", "dialogSessionId", text});
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("composerField", text));
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(spinUntil([&] { return rpcCallsWith("sendMessage", {"d-106", "dialogSessionId", text}) > sends; }, 20s))
        << "the SMS was not sent";
    // The platform echoes it on its event channel as it takes it; the echo
    // changes nothing on the screen (that is the point): the text shows once.
    EXPECT_TRUE(eventChannelOpen()) << "no echo came back: the event channel is closed";
    EXPECT_TRUE(showsOnceInTheChat(text)) << "the chat shows: " << telvoy().textsOf("messageText").join(" | ").toStdString();
    EXPECT_TRUE(spinUntil([&] { return shownInChat() == history + 1; }, 20s))
        << "the chat shows " << shownInChat() << " messages after " << history;
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not come back after the send";
    EXPECT_EQ(shownInChat(), history + 1);

    // "Call" in the menu dials the client and shows the call screen over the
    // chat; Kamailio knows no one there, the call ends and the chat is back.
    ASSERT_TRUE(clickItem("smsMenuButton"));
    ASSERT_TRUE(telvoy().waitReady("dialogAction_call")) << "the menu did not open";
    EXPECT_TRUE(waitForItemShown("dialogAction_transfer_dialog")) << "no transfer in an open dialog's menu";
    const int refused = kamailioRefusalsOf("14155550123");
    ASSERT_GE(refused, 0) << "no log of Kamailio";
    ASSERT_TRUE(clickItem("dialogAction_call"));
    // Kamailio refuses the number at once and names it; the ended call's
    // screen stays some seconds before it closes itself.
    EXPECT_TRUE(waitForItemShown("callView")) << "the call screen did not open";
    ASSERT_TRUE(spinUntil([&] { return kamailioRefusalsOf("14155550123") > refused; }, 20s))
        << "\"Call\" placed no call: Kamailio got none to the client's number";
    ASSERT_TRUE(spinUntil([&] { return !telvoy().locate("callView") && telvoy().locate("smsCloseDialog"); }, 20s))
        << "the call screen did not leave for the SMS chat";

    // Ending the dialog asks first; "Yes" closes it on the platform and takes
    // it off "My chats".
    ASSERT_TRUE(clickItem("smsCloseDialog"));
    ASSERT_TRUE(telvoy().waitReady("endConversationConfirm")) << "the end alert did not open";
    EXPECT_EQ(telvoy().textOf("endConversationTitle"), "Are you sure you want to end the conversation?");
    ASSERT_TRUE(clickItem("endConversationConfirm"));
    EXPECT_TRUE(spinUntil([&] { return rpcCallsWith("closeDialog", {"d-106"}) > 0; }, 20s))
        << "the platform was not asked to close d-106";
    EXPECT_TRUE(spinUntil([&] { return mine() == before - 1; }, 30s))
        << "the dialog stayed in My chats: " << before << " / " << mine();
    EXPECT_TRUE(waitForItemShown("messengerView")) << "not back on the dialog list";
    EXPECT_TRUE(showChannel("channelAll", "all")) << "every channel was not chosen again";
}

} // namespace tvy::test::program
