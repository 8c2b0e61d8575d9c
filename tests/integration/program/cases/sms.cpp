// The SMS chat in the running program: the demo client with no SMS dialog is
// written to from the contact book; with two numbers to send from, the first
// message asks for one, starts the dialog on the platform with that number,
// the text and its provider, and the new dialog shows in "My chats".
#include "whole_program.h"

namespace tvy::test::program {

TEST_F(WholeProgram, SmsChatStartsADialogFromTheContactBook)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto mine = [&] {
        const auto& log = telvoy().log();
        for (auto line = log.rbegin(); line != log.rend(); ++line)
            if (const auto at = line->find("rows shown: mine "); at != std::string::npos)
                return std::atoi(line->c_str() + at + 17);
        return -1;
    };
    ASSERT_TRUE(spinUntil([&] { return mine() >= 0; }, 30s)) << "the dialog list did not load";
    const int before = mine();

    ASSERT_TRUE(clickItem("tabContacts"));
    ASSERT_TRUE(clickItem("clientsSearch"));
    ASSERT_TRUE(desktop().keys({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(desktop().type("Pavlo"));
    ASSERT_TRUE(telvoy().waitForLog({"_onContactBookClientsSearchEvent. Search: Pavlo"}));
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

    ASSERT_TRUE(clickItem("smsBackButton"));
    ASSERT_TRUE(waitForItemShown("corePage"));
}

} // namespace tvy::test::program
