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
    ASSERT_TRUE(clickItem("clientRow_18"));
    ASSERT_TRUE(waitForItemShown("clientMessage")) << "the row's actions did not open";
    ASSERT_TRUE(clickItem("clientMessage"));

    // No open SMS dialog with the number: the empty chat opens.
    ASSERT_TRUE(telvoy().waitForLog({"openSmsMessengerDialog: request"}));
    ASSERT_TRUE(waitForItemShown("SMSMessengerDialogChatView", 20s)) << "the SMS chat did not open";
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the SMS chat did not load";
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_TRUE(desktop().type("Your parcel has arrived"));
    ASSERT_TRUE(desktop().keys({"Return"}));

    // Two numbers to send from: the sheet asks; the own number is the first.
    ASSERT_TRUE(waitForItemShown("smsNumberSheet")) << "no number sheet";
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("smsNumberRow0"));
    EXPECT_TRUE(telvoy().waitForLog({"initiateSmsDialog", "from:+14155550100", "transport:telnyx"}, 20s))
        << "the dialog was not started from the chosen number";
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().contains("initiateNewSmsDialogByManager"); }, 20s));
    // The new dialog is found by the number and shown.
    EXPECT_TRUE(telvoy().waitForLog({"findOpenSmsDialogsByPhone"}, 20s));
    EXPECT_TRUE(spinUntil([&] { return mine() == before + 1; }, 30s))
        << "the new dialog is not in My chats: " << before << " / " << mine();

    // The header lays itself out anew once the dialog started (its number
    // bar goes): a click during that may land beside the button.
    bool back = false;
    for (int i = 0; i < 3 && !back; ++i) {
        ASSERT_TRUE(clickItem("smsBackButton"));
        back = waitForItemShown("corePage", 5s);
    }
    ASSERT_TRUE(back) << "the back button did not leave the chat";
}

TEST_F(WholeProgram, SmsChatFromTheListSendsCallsAndEndsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto mine = [&] { return lastLoggedNumber("rows shown: mine "); };
    // The messages the SMS chat shows of the demo dialog, by its last showing.
    const auto shownInChat = [&] { return lastLoggedNumber("messages shown: ", 0, ", dialog d-106"); };
    ASSERT_TRUE(spinUntil([&] { return mine() >= 0; }, 30s)) << "the dialog list did not load";
    ASSERT_TRUE(clickItem("tabMessengers"));
    // The SMS dialogs alone, so that the demo one is in sight. The list
    // shows its old rows while it loads, then the channel's.
    const auto showChannel = [&](const char* entry, const std::string& channel) {
        bool chosen = false;
        for (int i = 0; i < 5 && !chosen; ++i) {
            telvoy().skipLog();
            if (!clickItem("channelTrigger") || !waitForItemShown(entry, 2s))
                continue;
            // Where the menu stops once it has opened.
            std::optional<QRect> at;
            spinUntil([&] {
                const auto now = telvoy().locate(entry);
                const bool still = now && at && *now == *at;
                at = now;
                return still;
            }, 2s);
            chosen = clickItem(entry) && telvoy().waitForLog({"_loadOpenedDialogs channel:" + channel}, 2s).has_value();
        }
        return chosen && telvoy().waitForLog({"rows shown: mine "}, 20s) &&
               telvoy().waitForLog({"rows shown: mine "}, 20s) &&
               spinUntil([&] { return !telvoy().locate("channelAll") && !telvoy().locate("channelSms"); }, 10s);
    };
    ASSERT_TRUE(showChannel("channelSms", "sms")) << "the SMS channel was not chosen";
    const int before = mine();
    ASSERT_TRUE(clickItem("dialogTile_d-106"));
    ASSERT_TRUE(telvoy().waitForLog({"_openMessengerDialogChat dialogId:d-106", "isSms:true", "canSendMessages:true"}));
    ASSERT_TRUE(waitForItemShown("SMSMessengerDialogChatView", 20s)) << "the SMS chat did not open";
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the SMS chat did not load";
    ASSERT_TRUE(spinUntil([&] { return shownInChat() > 0; }, 20s)) << "the history is not shown";
    const int history = shownInChat();

    // An SMS, sent with Enter into the dialog with this chat's session; the
    // platform's echo of it does not show it twice.
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_TRUE(desktop().type("See you at 11:00 then"));
    telvoy().skipLog();
    ASSERT_TRUE(desktop().keys({"Return"}));
    const auto sent = telvoy().waitForLog({"sendMessage", "d-106", "dialogSessionId"});
    ASSERT_TRUE(sent) << "the SMS was not sent";
    EXPECT_TRUE(stack().rpcMethods().contains("sendMessage"));
    EXPECT_TRUE(telvoy().waitForLog({"_onSMSMessengerChatMessageWSSEvent"}, 20s)) << "no echo came back";
    EXPECT_TRUE(spinUntil([&] { return shownInChat() == history + 1; }, 20s))
        << "the chat shows " << shownInChat() << " messages after " << history;
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not come back after the send";
    EXPECT_EQ(shownInChat(), history + 1);

    // "Call" in the menu dials the client and shows the call screen over the
    // chat; Kamailio knows no one there, the call ends and the chat is back.
    bool menuOpened = false;
    for (int i = 0; i < 5 && !menuOpened; ++i) {
        ASSERT_TRUE(clickItem("smsMenuButton"));
        menuOpened = waitForItemShown("dialogAction_call", 2s);
    }
    ASSERT_TRUE(menuOpened) << "the menu did not open";
    EXPECT_TRUE(waitForItemShown("dialogAction_transfer_dialog")) << "no transfer in an open dialog's menu";
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("dialogAction_call"));
    ASSERT_TRUE(telvoy().waitForLog({"_outgoingCall:", "14155550123"})) << "\"Call\" placed no call";
    EXPECT_TRUE(telvoy().waitForLog({"_coreChangeCurrentPage: CallView"})) << "the call screen did not open";
    ASSERT_TRUE(telvoy().waitForLog({"_endCallVoIPEvent: no calls left"}, 20s)) << "the call did not end";
    ASSERT_TRUE(spinUntil([&] { return !telvoy().locate("callView") && telvoy().locate("smsCloseDialog"); }, 20s))
        << "the call screen did not leave for the SMS chat";

    // Ending the dialog asks first; "Yes" closes it on the platform and takes
    // it off "My chats".
    bool asked = false;
    for (int i = 0; i < 5 && !asked; ++i) {
        ASSERT_TRUE(clickItem("smsCloseDialog"));
        asked = waitForItemShown("endConversationConfirm", 2s);
    }
    ASSERT_TRUE(asked) << "the end alert did not open";
    EXPECT_EQ(telvoy().textOf("endConversationTitle"), "Are you sure you want to end the conversation?");
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("endConversationConfirm"));
    EXPECT_TRUE(telvoy().waitForLog({"_closeDialog dialogId:d-106"}, 20s));
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().contains("closeDialog"); }, 20s));
    EXPECT_TRUE(spinUntil([&] { return mine() == before - 1; }, 30s))
        << "the dialog stayed in My chats: " << before << " / " << mine();
    EXPECT_TRUE(waitForItemShown("messengerView")) << "not back on the dialog list";
    EXPECT_TRUE(showChannel("channelAll", "all")) << "every channel was not chosen again";
}

} // namespace tvy::test::program
