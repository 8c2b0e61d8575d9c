// The SMS chat's own parts: the numbers a manager may send from and where
// the composer's text goes, and the chat items the view draws.
#include "bloc/sms_messenger_dialog_chat/sms_chat_items.h"
#include "bloc/sms_messenger_dialog_chat/sms_sender_numbers.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::test {
namespace {

using Kind = SmsSenderNumbers::Choice::Kind;

SMSMessengerNumber senderNumber(std::string alias, bool own, bool free)
{
    return SMSMessengerNumber{std::move(alias), "smsfly", own, free};
}

std::vector<std::string> aliasesOf(const std::vector<SMSMessengerNumber>& numbers)
{
    std::vector<std::string> out;
    for (const auto& n : numbers)
        out.push_back(n.nAlias);
    return out;
}

MessengerDialogChat dialogFrom(std::optional<std::string> smsNumber)
{
    MessengerDialogChat chat;
    chat.smsNumber = std::move(smsNumber);
    return chat;
}

TEST(SmsSenderNumbersTest, LoadsTheProjectsNumbersWithATurboSenderAsItsOwnAndKeepsTheOwnAndFreeOnesAvailable)
{
    std::vector<std::int64_t> asked;
    bool fails = false;
    SmsSenderNumbers numbers([&](std::int64_t projectId) -> Task<std::vector<SMSMessengerNumber>> {
        asked.push_back(projectId);
        if (fails)
            throw std::runtime_error("offline");
        co_return std::vector{senderNumber("+1-own", true, false), senderNumber("+1-taken", false, false),
                              senderNumber("+1-free", false, true)};
    });

    const auto plain = await(numbers.load(7, std::nullopt));
    EXPECT_EQ(aliasesOf(plain.all), (std::vector<std::string>{"+1-own", "+1-taken", "+1-free"}));
    EXPECT_EQ(aliasesOf(plain.available), (std::vector<std::string>{"+1-own", "+1-free"}));

    const auto turbo = await(numbers.load(7, SMSMessengerIntegration{"turbosms", "TurboBot"}));
    ASSERT_EQ(turbo.all.size(), 4u);
    EXPECT_EQ(turbo.all.back(), (SMSMessengerNumber{"TurboBot", "turbosms", true, false}));
    EXPECT_EQ(turbo.available.back(), turbo.all.back());
    EXPECT_EQ(asked, (std::vector<std::int64_t>{7, 7}));

    fails = true;
    EXPECT_THROW(await(numbers.load(7, std::nullopt)), std::runtime_error);

    // The turbo integration among the enabled ones; its sender joins the
    // numbers of a dialog found after a start from it, no other one does.
    EXPECT_EQ(SmsSenderNumbers::turboOf({{"smsfly", "Fly"}, {"turbosms", "TurboBot"}, {"turbosms", "Second"}}),
              (SMSMessengerIntegration{"turbosms", "TurboBot"}));
    EXPECT_EQ(SmsSenderNumbers::turboOf({{"smsfly", "Fly"}}), std::nullopt);
    SmsSenderNumbers::Numbers found;
    SmsSenderNumbers::joinSender(found, "smsfly", std::string("+1-fly"));
    SmsSenderNumbers::joinSender(found, "turbosms", std::nullopt);
    EXPECT_TRUE(found.all.empty());
    SmsSenderNumbers::joinSender(found, "turbosms", std::string("TurboBot"));
    EXPECT_EQ(aliasesOf(found.all), std::vector<std::string>{"TurboBot"});
    EXPECT_EQ(found.available, found.all);

    const QVariantList rows = SmsSenderNumbers::list({senderNumber("+1-own", true, false)});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value("alias").toString(), "+1-own");
    EXPECT_EQ(rows[0].toMap().value("integration").toString(), "smsfly");
}

TEST(SmsSenderNumbersTest, TheComposersTextGoesIntoTheDialogWhileItsNumberIsTheProjectsElseANewDialogStarts)
{
    const auto own = senderNumber("+1-own", true, false);
    const auto free = senderNumber("+1-free", false, true);
    const auto taken = senderNumber("+1-taken", false, false);
    const struct {
        const char* name;
        std::optional<MessengerDialogChat> dialog;
        std::vector<SMSMessengerNumber> all;
        std::vector<SMSMessengerNumber> available;
        Kind kind;
        std::string from;
    } cases[] = {
        {"the dialog's number is the project's", dialogFrom("+1-taken"), {own, taken}, {own}, Kind::IntoDialog, ""},
        {"the dialog's number is gone", dialogFrom("+1-gone"), {own}, {own}, Kind::ChooseNumber, ""},
        {"a dialog without a number", dialogFrom(std::nullopt), {own}, {own}, Kind::ChooseNumber, ""},
        {"no dialog, one available number", std::nullopt, {own, taken}, {own}, Kind::NewDialog, "+1-own"},
        {"no dialog, several available numbers", std::nullopt, {own, free}, {own, free}, Kind::ChooseNumber, ""},
        {"no dialog, no available number", std::nullopt, {taken}, {}, Kind::NoNumbers, ""},
        {"a gone number and none available", dialogFrom("+1-gone"), {taken}, {}, Kind::NoNumbers, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = SmsSenderNumbers::choose(c.dialog, c.all, c.available);
        EXPECT_EQ(choice.kind, c.kind);
        if (c.kind == Kind::NewDialog)
            EXPECT_EQ(choice.from.nAlias, c.from);
    }
}

TEST(SmsChatItemsTest, DrawsEachMessageByItsDirectionAndHandsTheViewOnlyAChangedDialog)
{
    const ChatUser manager{"k-1", "Manager"};
    const ChatUser client{"d-1", "Client"};
    MessengerDialogChatMessage fromManager;
    fromManager.id = "m-2";
    fromManager.text = "<b>hello</b>";
    fromManager.direction = MessengerDialogChatMessageDirection::fromManager;
    MessengerDialogChatMessage fromClient;
    fromClient.id = "m-1";
    fromClient.text = "hi";
    fromClient.direction = MessengerDialogChatMessageDirection::fromClient;
    MessengerDialogChatMessage event;
    event.id = "e-1";
    event.dialogEvent = MessengerDialogChatEvent{};
    MessengerDialogChat dialog;
    dialog.messages = {fromManager, fromClient, event};

    const auto items = SmsChatItems::itemsOf(dialog, manager, client);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, "m-2");
    EXPECT_EQ(items[0].text, "<b>hello</b>") << "the text as it came, drawn as plain text by the view";
    EXPECT_EQ(items[0].author, manager);
    EXPECT_EQ(items[1].author, client);
    EXPECT_EQ(items[2].author, manager);
    EXPECT_TRUE(items[2].isDialogEvent());

    SmsChatItems shown;
    EXPECT_FALSE(shown.show(std::nullopt, manager, client)) << "nothing loaded, nothing to hand over";
    EXPECT_TRUE(shown.show(dialog, manager, client));
    EXPECT_EQ(shown.model()->rowCount(), 3);
    EXPECT_FALSE(shown.show(dialog, manager, client)) << "the same dialog again";
    MessengerDialogChat newer = dialog;
    newer.messages.erase(newer.messages.begin());
    EXPECT_TRUE(shown.show(newer, manager, client));
    EXPECT_EQ(shown.model()->rowCount(), 2);
}

} // namespace
} // namespace tvy::test
