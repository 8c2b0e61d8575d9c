// The SMS chat controller over the fake platform's messenger and a fake
// clock: the SMS-integration check, the numbers, finding the open dialog,
// starting a dialog at the first message, sending and its reload, the
// mapped server errors, the call limit, real-time events and drafts.
#include "sms_chat_fixture.h"

#include "bloc/sms_messenger_dialog_chat/sms_chat_screens.h"

#include "support/captured_log.h"

#include <QCoreApplication>
#include <QPointer>

#include <set>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using Status = SMSMessengerDialogChatBloc::Status;
using Sending = SMSMessengerDialogChatBloc::Sending;
using json = nlohmann::ordered_json;

// The condition never holds, so the wait runs its full 50 ms. Tests call it before checking that
// something did not happen, where there is no state to wait for, and to let a posted event be
// handled before the fake clock moves.
void settle()
{
    spinUntil([] { return false; }, 50ms);
}

// A dialog with more history than one page holds.
json longHistory()
{
    json scene = SmsChatFixture::scenario();
    scene["dialogs"][0]["generatedMessages"] = 60;
    return scene;
}

// Keeps the order of the list, so a comparison with the result checks the order of the numbers as
// well as their presence.
std::vector<std::string> aliases(const std::vector<SMSMessengerNumber>& numbers)
{
    std::vector<std::string> out;
    for (const auto& n : numbers)
        out.push_back(n.nAlias);
    return out;
}

TEST(SMSMessengerDialogChatBlocTest, WithoutAnSmsIntegrationTheChatSaysSoAndAsksNoNumbers)
{
    json scene = SmsChatFixture::scenario();
    // An enabled messenger channel and a disabled SMS provider do not count.
    scene["integrations"] = json::array({SmsChatFixture::integration("telegram", "@bot"),
                                         SmsChatFixture::integration("didww", "DIDWW", false)});
    SmsChatFixture f(scene);
    auto bloc = f.settled();
    EXPECT_EQ(bloc->status(), Status::Disabled);
    // A count of zero proves something only after a wrongly started request has had time to
    // arrive.
    settle();
    EXPECT_EQ(f.calls("getNumbersForSms"), 0u);
    EXPECT_EQ(f.calls("findOpenSmsDialogsByPhone"), 0u);
}

TEST(SMSMessengerDialogChatBlocTest, FindsTheOpenDialogByPhoneAndLoadsItsHistory)
{
    json scene = SmsChatFixture::scenario();
    // Three open dialogs with the phone: the first is taken, with a warning.
    scene["dialogs"].push_back(SmsChatFixture::smsDialog("sms-b", SmsChatFixture::kPhone, "+14155550101"));
    scene["dialogs"].push_back(SmsChatFixture::smsDialog("sms-c", SmsChatFixture::kPhone, "+14155550101"));
    SmsChatFixture f(scene);
    Client client;
    client.id = 42;
    client.fullName = "Olena Kovalenko";
    f.clients.client = client;
    // The capture has to be running before the chat is opened, because the warning is logged while
    // the dialog is looked up.
    CapturedLog log;
    auto bloc = f.settled();
    ASSERT_EQ(bloc->status(), Status::Loaded);
    log.stop();
    EXPECT_TRUE(log.contains("multiple SMS dialogs found for phone, using first match"));

    const auto& s = SmsChatFixture::state(*bloc);
    EXPECT_EQ(s.dialogId, "sms-a");
    ASSERT_TRUE(s.dialog);
    EXPECT_EQ(s.dialog->smsNumber, std::optional<std::string>("+14155550100"));
    EXPECT_EQ(s.manager, (ChatUser{"k-1001", "Manager"}));
    // Own and free numbers are available; the third is not.
    EXPECT_EQ(aliases(s.smsNumbers), (std::vector<std::string>{"+14155550100", "+14155550101", "+14155550199"}));
    // The number ending in 0199 is neither own nor free, so it stays in the full list but is not
    // offered for sending.
    EXPECT_EQ(aliases(s.availableSmsNumbers), (std::vector<std::string>{"+14155550100", "+14155550101"}));
    EXPECT_EQ(bloc->clientName(), "Olena Kovalenko");
    EXPECT_EQ(f.clients.asked, (std::vector<std::string>{SmsChatFixture::kPhone}));
    // The history is drawn newest first, the manager's message as his own.
    ASSERT_EQ(bloc->items()->rowCount(), 2);
    EXPECT_EQ(bloc->items()->data(bloc->items()->index(0), ChatItemsModel::TextRole).toString(), "Thanks!");
    EXPECT_FALSE(bloc->items()->data(bloc->items()->index(0), ChatItemsModel::IsOwnRole).toBool());
    EXPECT_TRUE(bloc->items()->data(bloc->items()->index(1), ChatItemsModel::IsOwnRole).toBool());
}

TEST(SMSMessengerDialogChatBlocTest, AFailingClientLookupStillLoadsTheChat)
{
    SmsChatFixture f;
    // The failed lookup costs the chat nothing but the client's name: the dialog is still found
    // and the status is Loaded, not Error.
    f.clients.fail = true;
    auto bloc = f.settled();
    ASSERT_EQ(bloc->status(), Status::Loaded);
    EXPECT_EQ(bloc->dialogId(), "sms-a");
    EXPECT_EQ(bloc->clientName(), "");
}

// The menu's visitor insight asks with the dialog's own phone; a transfer
// hands the dialog on from its assigned manager, else from the manager who
// writes in it, else from no one.
TEST(SMSMessengerDialogChatBlocTest, TheMenuActionsTakeTheDialogsPhoneAndWhomATransferComesFrom)
{
    struct Case {
        const char* name;
        std::string phone;
        bool canSend;
        std::optional<MessengerDialogAssignedManager> assigned;
        QString dialogPhone;
        QString transferFrom;
    };
    // The assigned manager wins even where the user may not write. With nobody assigned, the
    // writing user k-1001 is taken, and a reader gives an empty id. The last row shows that the
    // phone comes from the dialog and not from the number the chat was opened with: without a
    // dialog it is empty, though a writer can still be named.
    const Case cases[] = {
        {"assigned", SmsChatFixture::kPhone, false, MessengerDialogAssignedManager{"k-2001", "Olena Koval"},
         SmsChatFixture::kPhone, "k-2001"},
        {"writer", SmsChatFixture::kPhone, true, std::nullopt, SmsChatFixture::kPhone, "k-1001"},
        {"reader", SmsChatFixture::kPhone, false, std::nullopt, SmsChatFixture::kPhone, ""},
        {"no dialog", SmsChatFixture::kNoDialogPhone, true, std::nullopt, "", "k-1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmsChatFixture f;
        auto bloc = f.settled(c.phone, std::nullopt, c.canSend, false, c.assigned);
        ASSERT_EQ(bloc->status(), Status::Loaded);
        EXPECT_EQ(bloc->dialogPhone(), c.dialogPhone);
        EXPECT_EQ(bloc->transferManagerId(), c.transferFrom);
    }
}

TEST(SMSMessengerDialogChatBlocTest, TheFirstMessageStartsADialogFromTheNumberOrAsksForOne)
{
    struct Row {
        const char* tag;
        json numbers;
        Sending outcome;
    };
    // The outcome follows from how many numbers are available. In the first row one of two is own,
    // so it is used without a question; the scenario offers two, so the user has to choose; in the
    // last row the only number is neither own nor free, so nothing can be sent.
    const std::vector<Row> rows{
        {"one own number", json::array({SmsChatFixture::number("+14155550100", "telnyx", true, false),
                                        SmsChatFixture::number("+14155550199", "telnyx", false, false)}),
         Sending::Started},
        {"two available", SmsChatFixture::scenario()["smsNumbers"], Sending::ChooseNumber},
        {"none available", json::array({SmsChatFixture::number("+14155550199", "telnyx", false, false)}),
         Sending::NoNumbers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        json scene = SmsChatFixture::scenario();
        scene["smsNumbers"] = row.numbers;
        SmsChatFixture f(scene);
        auto bloc = f.settled(SmsChatFixture::kNoDialogPhone);
        ASSERT_EQ(bloc->status(), Status::Loaded);
        EXPECT_FALSE(bloc->hasDialog());
        EXPECT_EQ(bloc->dialogId(), "");
        // With no dialog there is no client to take an id from, so the state holds a fixed
        // stand-by user with the id "id" and no name.
        EXPECT_EQ(SmsChatFixture::state(*bloc).clientUser, (ChatUser{"id", ""}));

        EXPECT_EQ(bloc->submit("Hello from Telvoy"), row.outcome);
        if (row.outcome == Sending::Started) {
            // Started means that the request is on its way, not that the dialog exists, so the
            // test waits for the dialog before it reads the number and the history.
            ASSERT_TRUE(spinUntil([&] { return bloc->hasDialog(); }));
            const json p = f.lastParams("initiateNewSmsDialogByManager");
            EXPECT_EQ(p["from"], "+14155550100");
            EXPECT_EQ(p["to"], "+380509998877");
            EXPECT_EQ(p["text"], "Hello from Telvoy");
            EXPECT_EQ(p["transport"], "telnyx");
            // The new dialog is found by phone and shows the first message.
            EXPECT_EQ(bloc->smsNumber(), "+14155550100");
            EXPECT_EQ(bloc->items()->data(bloc->items()->index(0), ChatItemsModel::TextRole).toString(),
                      "Hello from Telvoy");
        } else {
            // Neither of the other outcomes may reach the server, and a stray request would need a
            // moment to show up in the count.
            settle();
            EXPECT_EQ(f.calls("initiateNewSmsDialogByManager"), 0u);
        }
        // A choice of number raises no alert, since the caller goes on with startFrom; having no
        // number at all is a dead end and has to be told to the user.
        if (row.outcome == Sending::NoNumbers)
            EXPECT_EQ(f.alerts, (std::vector<QString>{"No available numbers for sending SMS. Contact your administrator"}));
        else
            EXPECT_TRUE(f.alerts.empty());
    }
}

TEST(SMSMessengerDialogChatBlocTest, ADialogWhoseNumberIsGoneStartsANewDialogFromTheChosenNumber)
{
    json scene = SmsChatFixture::scenario();
    // The dialog's number ends in 0777 and is not among the scenario's numbers, so the dialog can
    // be shown but not written through. Two other numbers are available, hence ChooseNumber and
    // not Started.
    scene["dialogs"] = json::array({SmsChatFixture::smsDialog("sms-old", SmsChatFixture::kPhone, "+14155550777")});
    SmsChatFixture f(scene);
    auto bloc = f.settled();
    ASSERT_TRUE(bloc->hasDialog());
    EXPECT_EQ(bloc->submit("Are you there?"), Sending::ChooseNumber);
    // The text is handed over again, as submit sent nothing when it answered ChooseNumber.
    bloc->startFrom("+14155550101", "telnyx", "Are you there?");
    ASSERT_TRUE(spinUntil([&] { return f.calls("initiateNewSmsDialogByManager") == 1u; }));
    // The message has to travel with the new dialog's request; a sendMessage here would mean that
    // it also went to the old dialog.
    EXPECT_EQ(f.calls("sendMessage"), 0u);
    EXPECT_EQ(f.lastParams("initiateNewSmsDialogByManager")["from"], "+14155550101");
    ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
}

TEST(SMSMessengerDialogChatBlocTest, TurbosmsAddsItsBotNumberAsOwn)
{
    json scene = SmsChatFixture::scenario();
    scene["integrations"].push_back(SmsChatFixture::integration("turbosms", "TurboBot"));
    // With the project's own list empty, the one number left can come only from the turbosms
    // integration, whose name serves as the alias.
    scene["smsNumbers"] = json::array();
    SmsChatFixture f(scene);
    auto bloc = f.settled(SmsChatFixture::kNoDialogPhone);
    ASSERT_EQ(bloc->status(), Status::Loaded);
    const auto& s = SmsChatFixture::state(*bloc);
    ASSERT_EQ(s.smsNumbers.size(), 1u);
    EXPECT_EQ(s.smsNumbers[0], (SMSMessengerNumber{"TurboBot", "turbosms", true, false}));
    // An own number is available by that fact alone, so both lists hold the same single entry.
    EXPECT_EQ(s.availableSmsNumbers, s.smsNumbers);
    // The only number: the first message goes out through turbosms at once.
    EXPECT_EQ(bloc->submit("Hi"), Sending::Started);
    ASSERT_TRUE(spinUntil([&] { return f.calls("initiateNewSmsDialogByManager") == 1u; }));
    EXPECT_EQ(f.lastParams("initiateNewSmsDialogByManager")["transport"], "turbosms");
}

TEST(SMSMessengerDialogChatBlocTest, SendingGoesThroughTheDialogAndReloadsWithoutAnEcho)
{
    SmsChatFixture f;
    auto bloc = f.settled();
    ASSERT_EQ(bloc->status(), Status::Loaded);
    // No listener hears the echo: the chat still leaves the loading state.
    f.events.listeners.clear();
    EXPECT_EQ(bloc->submit("See you at 10"), Sending::Sent);
    ASSERT_TRUE(spinUntil([&] { return f.calls("sendMessage") == 1u; }));
    const json p = f.lastParams("sendMessage");
    EXPECT_EQ(p["dialogId"], "sms-a");
    EXPECT_EQ(p["msg"], "See you at 10");
    EXPECT_EQ(p["dialogSessionId"], bloc->dialogSessionId());
    // The status was Loaded before the send too, so it proves nothing by itself. The newest row
    // has to carry the sent text before the reload counts as done.
    ASSERT_TRUE(spinUntil([&] {
        return bloc->status() == Status::Loaded &&
               bloc->items()->data(bloc->items()->index(0), ChatItemsModel::TextRole).toString() == "See you at 10";
    }));
    // Two messages of the scenario and the sent one make three; a fourth row would mean that the
    // message was shown twice.
    EXPECT_EQ(bloc->items()->rowCount(), 3);
    EXPECT_TRUE(f.alerts.empty());
}

TEST(SMSMessengerDialogChatBlocTest, AFalseSendAnswerReloadsAndAlertsOnce)
{
    SmsChatFixture f;
    auto bloc = f.settled();
    // The call itself succeeds and answers false, which is a different path from a server error:
    // the chat alerts but ends up Loaded and keeps its dialog.
    f.crm.fake.rpc("ketu", "sendMessage", [](const json&) { return json(false); });
    // Two state changes before the send.
    bloc->changeText("Hel");
    bloc->changeText("Hello");
    bloc->submit("Hello");
    ASSERT_TRUE(spinUntil([&] { return !f.alerts.empty() && bloc->status() == Status::Loaded; }));
    // A second alert could come late, after the reload, so the exact comparison waits for it.
    settle();
    EXPECT_EQ(f.alerts, (std::vector<QString>{"Failed to send message"}));
    EXPECT_EQ(bloc->dialogId(), "sms-a");
}

TEST(SMSMessengerDialogChatBlocTest, ServerErrorsOfSendingAreMappedWithTheirSupportLink)
{
    SmsChatFixture f;
    // The loop runs over the mapper's own table, so an entry added there is tested here without a
    // new case.
    for (const auto& [server, mapped] : ErrorMapper::errorMap()) {
        SCOPED_TRACE(server);
        // The fixture and its records are shared by the chats of this loop, so they are emptied
        // for index 0 to belong to the current text.
        f.alerts.clear();
        f.links.clear();
        f.messenger.failWith("sendMessage", -32000, server);
        // A chat of its own per text: a reload still running could replace
        // the error with its loaded state.
        auto bloc = f.settled();
        bloc->submit("text");
        ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Error; }));
        EXPECT_EQ(bloc->errorMessage().toStdString(), mapped.message);
        EXPECT_EQ(bloc->errorHasSupportLink(), mapped.withSupportLink);
        ASSERT_EQ(f.alerts.size(), 1u);
        EXPECT_EQ(f.alerts[0].toStdString(), mapped.message);
        // The two lists run side by side: links[0] tells whether the alert in alerts[0] came with
        // the support link.
        EXPECT_EQ(f.links[0], mapped.withSupportLink);
    }
    // Pins the size of the table, because the loop above would pass just as well over a table that
    // had lost an entry.
    EXPECT_EQ(ErrorMapper::errorMap().size(), 10u);
    // Starting a dialog maps the same way; an unknown text is shown as it is.
    f.messenger.failWith("initiateNewSmsDialogByManager", -32000, "Text too long");
    auto fresh = f.settled(SmsChatFixture::kNoDialogPhone);
    // Called directly, startFrom skips the choice that submit would ask for with two numbers
    // available.
    fresh->startFrom("+14155550100", "telnyx", "x");
    ASSERT_TRUE(spinUntil([&] { return fresh->status() == Status::Error; }));
    EXPECT_EQ(fresh->errorMessage(), "Maximum SMS message length reached.");
    EXPECT_FALSE(fresh->errorHasSupportLink());
}

TEST(SMSMessengerDialogChatBlocTest, ACallIsRefusedAtFiveCalls)
{
    SmsChatFixture f;
    auto bloc = f.settled();
    // The values sit around the limit: at 4 the call is dialled and no alert is raised, at 5
    // nothing is dialled and one alert appears, and 6 shows that the refusal is not tied to
    // exactly 5.
    for (int count : {0, 4, 5, 6}) {
        SCOPED_TRACE(count);
        f.callCount = count;
        f.alerts.clear();
        f.dialled.clear();
        const bool placed = bloc->call();
        EXPECT_EQ(placed, count < 5);
        EXPECT_EQ(f.dialled.size(), count < 5 ? 1u : 0u);
        EXPECT_EQ(f.alerts.size(), count < 5 ? 0u : 1u);
        if (count >= 5)
            EXPECT_EQ(f.alerts[0], "You have reached maximum active calls");
    }
}

TEST(SMSMessengerDialogChatBlocTest, RealTimeEventsOfItsDialogReloadOrAddOnce)
{
    SmsChatFixture f;
    auto bloc = f.settled();
    ASSERT_EQ(f.events.listeners.size(), 1u);
    auto listener = f.events.listeners.front();
    // A load asks for the integrations, so this count serves as the number of loads: unchanged
    // means the event was ignored, one more means a single reload.
    const auto loads = [&] { return f.calls("getActiveIntegrations"); };
    const std::size_t before = loads();

    // Another dialog's message is ignored.
    MessengerDialogChatMessage text;
    text.id = "m-x";
    text.text = "hi";
    listener->onChatMessage(MessengerWSSDialogChat{"sms-other", "", 0, {text}});
    settle();
    EXPECT_EQ(loads(), before);

    // A message of its own dialog reloads it.
    f.messenger.clientWrites("sms-a", "Where are you?");
    listener->onChatMessage(MessengerWSSDialogChat{"sms-a", "", 0, {text}});
    ASSERT_TRUE(spinUntil([&] {
        return loads() == before + 1 && bloc->status() == Status::Loaded &&
               bloc->items()->data(bloc->items()->index(0), ChatItemsModel::TextRole).toString() == "Where are you?";
    }));

    // A dialog event is put in front once.
    MessengerDialogChatMessage event = text;
    // A set dialogEvent makes this an event and not a message, so it goes straight into the loaded
    // history. It gets an id of its own because the id is what the checks below look for.
    event.id = "ev-1";
    event.dialogEvent = MessengerDialogChatEvent{};
    listener->onChatMessage(MessengerWSSDialogChat{"sms-a", "", 0, {event}});
    ASSERT_TRUE(spinUntil([&] { return SmsChatFixture::state(*bloc).dialog->messages.front().id == "ev-1"; }));
    const std::size_t count = SmsChatFixture::state(*bloc).dialog->messages.size();
    // The same event arrives again, as a real-time channel may deliver twice; the size taken
    // before must not grow.
    listener->onChatMessage(MessengerWSSDialogChat{"sms-a", "", 0, {event}});
    settle();
    EXPECT_EQ(SmsChatFixture::state(*bloc).dialog->messages.size(), count);
    EXPECT_TRUE(bloc->items()->data(bloc->items()->index(0), ChatItemsModel::KindRole).toInt() ==
                int(ChatItemsModel::Kind::DialogEvent));
}

TEST(SMSMessengerDialogChatBlocTest, PagingFetchesOlderMessagesAndSkipsAnOnlyEventHistory)
{
    SmsChatFixture f(longHistory());
    auto bloc = f.settled();
    // The size after the first load is the mark to compare with, since isLazyLoading alone could
    // be false simply because the paging has not begun.
    const std::size_t first = SmsChatFixture::state(*bloc).dialog->messages.size();
    ASSERT_TRUE(bloc->canLoadEarlier());
    bloc->loadEarlier();
    ASSERT_TRUE(spinUntil([&] {
        return !bloc->isLazyLoading() && SmsChatFixture::state(*bloc).dialog->messages.size() > first;
    }));

    // A history of dialog events only: nothing to page from.
    json events = SmsChatFixture::scenario();
    // The single entry records a manager taking the dialog from the queue. It fills the history
    // without giving a message whose place could mark where the next page starts.
    events["dialogs"][0]["messages"] =
        json::array({json{{"event", "take_from_queue"}, {"manager", "k-1001"}}});
    SmsChatFixture g(events);
    auto only = g.settled();
    ASSERT_EQ(only->status(), Status::Loaded);
    // Started after the load, so a matching line can come only from the paging request below.
    CapturedLog log;
    only->add(SMSMessengerDialogChatLoadOpenedDialogEvent{{}, std::nullopt, std::nullopt, std::string("sms-a"), {}});
    settle();
    log.stop();
    EXPECT_TRUE(log.contains("no real message to paginate from"));
}

// The view asks again while it scrolls on: requests made while a page is on
// its way fetch nothing more, and the history never holds a page twice.
TEST(SMSMessengerDialogChatBlocTest, RequestsWhileAPageIsOnItsWayFetchNoSecondPage)
{
    SmsChatFixture f(longHistory());
    auto bloc = f.settled();
    const std::size_t first = SmsChatFixture::state(*bloc).dialog->messages.size();
    const std::size_t asked = f.calls("getClientHistoryMessages");
    // The second call is made before the event loop can run, so it meets a page that is still
    // being fetched.
    bloc->loadEarlier();
    bloc->loadEarlier();
    ASSERT_TRUE(spinUntil([&] {
        return !bloc->isLazyLoading() && SmsChatFixture::state(*bloc).dialog->messages.size() > first;
    }));
    bloc->loadEarlier();
    bloc->loadEarlier();
    // Two pairs of calls may cost two fetches: if asked was 1, the count has to stop at 3, where a
    // fetch for each call would bring it to 5.
    ASSERT_TRUE(spinUntil([&] { return f.calls("getClientHistoryMessages") == asked + 2 && !bloc->isLazyLoading(); }));
    settle();
    EXPECT_EQ(f.calls("getClientHistoryMessages"), asked + 2) << "one page per turn of requests";
    std::set<std::string> ids;
    // The insert reports false for an id that is already in the set, so a page that was joined
    // twice fails at its first repeated message.
    for (const MessengerDialogChatMessage& m : SmsChatFixture::state(*bloc).dialog->messages)
        EXPECT_TRUE(ids.insert(m.id).second) << "shown twice: " << m.id;
}

TEST(SMSMessengerDialogChatBlocTest, DraftsAreDebouncedFlushedAndSavedAtClose)
{
    SmsChatFixture f;
    auto bloc = f.settled();
    const auto drafts = [&] { return f.calls("saveDraft"); };
    bloc->seedDraft("");

    bloc->changeText("Dear cl");
    bloc->changeText("Dear client");
    // The change has to be handled before the clock moves, or the delay would start only after the
    // advance and the save would come later than expected.
    settle();
    // The delay is 1500 ms: nothing is saved after 1499, and the single millisecond that follows
    // triggers the save. The two changes lead to one save, with the later text.
    f.clock.advance(1499ms);
    settle();
    EXPECT_EQ(drafts(), 0u);
    f.clock.advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return drafts() == 1; }));
    EXPECT_EQ(f.lastParams("saveDraft")["text"], "Dear client");
    // The next step relies on the chat knowing what was saved, so it waits for the draft to arrive
    // in the state and not just for the request.
    ASSERT_TRUE(spinUntil([&] { return bloc->draft() == "Dear client"; }));

    // Typing back the saved text cancels the pending save.
    bloc->changeText("Dear client,");
    bloc->changeText("Dear client");
    settle();
    // Twice the delay passes, so a save that was still pending would have shown up in the count.
    f.clock.advance(3000ms);
    settle();
    EXPECT_EQ(drafts(), 1u);

    // Hiding the window saves a change at once.
    bloc->changeText("Dear client, wait");
    settle();
    // The clock is not moved here, so the save can come only from the hiding and not from the
    // delay.
    bloc->lifecycleListener()->onHidden();
    ASSERT_TRUE(spinUntil([&] { return drafts() == 2; }));

    // A blank text clears the draft.
    bloc->changeText("   ");
    settle();
    // The three blanks are sent as an empty text, and the fake server then holds no draft at all
    // instead of one made of spaces.
    f.clock.advance(1500ms);
    ASSERT_TRUE(spinUntil([&] { return drafts() == 3; }));
    EXPECT_EQ(f.lastParams("saveDraft")["text"], "");
    EXPECT_FALSE(f.messenger.dialog("sms-a")->draft);

    // Closing saves even an unchanged text.
    bloc->changeText("Bye");
    settle();
    // Closing comes before the delay is over and has to write the pending text itself, as no later
    // moment would do it.
    await(bloc->close());
    ASSERT_TRUE(spinUntil([&] { return drafts() == 4; }));
    EXPECT_EQ(f.messenger.dialog("sms-a")->draft, std::optional<std::string>("Bye"));
    // The delayed save of "Bye" must not follow the one made at closing, so the count stays at 4
    // long after its 1500 ms.
    f.clock.advance(5000ms);
    settle();
    EXPECT_EQ(drafts(), 4u);
}

TEST(SMSMessengerDialogChatBlocTest, NoDraftIsWrittenWithoutADialogOrForAClosedOne)
{
    struct Row {
        const char* tag;
        const char* phone;
        std::optional<std::string> dialogId;
        bool canSend, closed;
    };
    // The archive holds the dialog closed.
    for (const Row& row : {Row{"no dialog", SmsChatFixture::kNoDialogPhone, std::nullopt, true, false},
                           Row{"read only", SmsChatFixture::kPhone, std::nullopt, false, false},
                           Row{"archived", SmsChatFixture::kPhone, std::string("sms-a"), false, true}}) {
        SCOPED_TRACE(row.tag);
        json scene = SmsChatFixture::scenario();
        // The server's state has to agree with the closed flag that the chat is opened with.
        if (row.closed)
            scene["dialogs"][0]["state"] = "closed";
        SmsChatFixture f(scene);
        auto bloc = f.settled(row.phone, row.dialogId, row.canSend, row.closed);
        ASSERT_EQ(bloc->status(), Status::Loaded);
        bloc->changeText("Note");
        settle();
        // Goes past the 1500 ms delay and then closes, so both ways of writing a draft get their
        // chance before the count is checked.
        f.clock.advance(2000ms);
        await(bloc->close());
        settle();
        EXPECT_EQ(f.calls("saveDraft"), 0u);
        if (row.closed) {
            EXPECT_FALSE(bloc->canLoadEarlier());
            EXPECT_EQ(bloc->submit("x"), Sending::Refused);
        }
    }
}

// The opener: what the lookup of open SMS dialogs with a phone leads to.
struct Opened {
    std::vector<ChatSubject> chats;
    std::vector<QVariantList> choices;
    std::vector<QString> failures;
};

// Runs one lookup and collects its answer, whichever of the three signals brings it. If none comes
// before the wait ends, the lists stay empty and the caller's size checks fail.
Opened openAndWait(SmsChatScreens& screens, const QString& phone)
{
    Opened out;
    // The connections end with this object. The same screens serve several lookups, and without it
    // an earlier call's handlers would still write to a result that is gone.
    QObject context;
    QObject::connect(&screens, &SmsChatScreens::chatReady, &context,
                     [&](int, const ChatSubject& dialog) { out.chats.push_back(dialog); });
    QObject::connect(&screens, &SmsChatScreens::choiceReady, &context,
                     [&](int, const QVariantList& rows, const QString&, const QString&) { out.choices.push_back(rows); });
    QObject::connect(&screens, &SmsChatScreens::lookupFailed, &context,
                     [&](int, const QString& message, const QString&, const QString&) { out.failures.push_back(message); });
    // The signals are connected first, so that an answer cannot be missed however early it comes.
    screens.openSmsMessengerDialog("GA1.2.3", phone);
    spinUntil([&] { return out.chats.size() + out.choices.size() + out.failures.size() > 0; });
    return out;
}

TEST(SmsChatScreensTest, OpensTheOnlyDialogAnEmptyChatOrAChoiceNewestFirst)
{
    json scene = SmsChatFixture::scenario();
    const std::string many = "+380671234567";
    auto older = SmsChatFixture::smsDialog("sms-old", many, "+14155550100", "turbosms");
    older["minutesAgo"] = 90;
    auto newest = SmsChatFixture::smsDialog("sms-new", many, "+14155550101");
    newest["minutesAgo"] = 1;
    // The text is empty and an image is attached, so the preview has to be taken from the media.
    newest["messages"].push_back(json{{"from", "manager"}, {"text", ""}, {"media", json::array({json{{"id", "m-1"}, {"file_type", "image"}, {"file_name", "a.png"}}})}});
    auto middle = SmsChatFixture::smsDialog("sms-mid", many, "+14155550101");
    middle["minutesAgo"] = 30;
    middle["transferredBy"] = "Olga P";
    middle["messages"].push_back(json{{"from", "manager"}, {"text", "Passed on"}});
    // Added as 90, 1 and 30 minutes old, an order that is sorted neither way, so the expected 1,
    // 30, 90 has to come from sorting.
    for (const auto& d : {older, newest, middle})
        scene["dialogs"].push_back(d);
    SmsChatFixture f(scene);
    SmsChatScreens screens({f.users, f.repo, f.events, f.clients, {}});

    Opened one = openAndWait(screens, SmsChatFixture::kPhone);
    ASSERT_EQ(one.chats.size(), 1u);
    EXPECT_EQ(one.chats[0].dialogId, "sms-a");
    EXPECT_EQ(one.chats[0].googleClientId, "GA1.2.3");
    EXPECT_EQ(one.chats[0].assignedManagerId, "k-1001");
    EXPECT_TRUE(one.chats[0].canSendMessages);

    Opened none = openAndWait(screens, SmsChatFixture::kNoDialogPhone);
    // No dialog is still an answer: one chat with an empty id, which can begin with a first
    // message, and not a failure.
    ASSERT_EQ(none.chats.size(), 1u);
    EXPECT_TRUE(none.chats[0].dialogId.isEmpty());

    Opened three = openAndWait(screens, QString::fromStdString(many));
    ASSERT_EQ(three.choices.size(), 1u);
    const QVariantList rows = three.choices[0];
    ASSERT_EQ(rows.size(), 3);
    const auto at = [&](int i, const char* key) { return rows[i].toMap()[key]; };
    EXPECT_EQ(at(0, "dialogId").toString(), "sms-new");
    EXPECT_EQ(at(1, "dialogId").toString(), "sms-mid");
    EXPECT_EQ(at(2, "dialogId").toString(), "sms-old");
    // An image shows its media type; a transferred dialog names who passed it on.
    EXPECT_EQ(at(0, "preview").toString(), "Image");
    EXPECT_EQ(at(0, "prefix").toString(), "You: ");
    EXPECT_EQ(at(1, "prefix").toString(), "Olga P: ");
    EXPECT_EQ(at(1, "preview").toString(), "Passed on");
    // The oldest dialog is the one made with turbosms, and its row shows no flag.
    EXPECT_FALSE(at(2, "showFlag").toBool());
    EXPECT_TRUE(at(0, "showFlag").toBool());
    // The row supplies the dialog's id, while the client id and the phone are passed in again by
    // the caller.
    const ChatSubject chosen = screens.argsForRow(rows[1].toMap(), "GA1.2.3", QString::fromStdString(many));
    EXPECT_EQ(chosen.dialogId, "sms-mid");
    EXPECT_EQ(chosen.phone, QString::fromStdString(many));
}

TEST(SmsChatScreensTest, AFailedLookupIsAnErrorNotAnEmptyChat)
{
    SmsChatFixture f;
    f.messenger.failWith("findOpenSmsDialogsByPhone", -32000, "Service unavailable");
    SmsChatScreens screens({f.users, f.repo, f.events, f.clients, {}});
    Opened failed = openAndWait(screens, SmsChatFixture::kPhone);
    // An empty chat here would tell the user that the phone has no dialog, which a failed lookup
    // cannot know.
    EXPECT_TRUE(failed.chats.empty());
    ASSERT_EQ(failed.failures.size(), 1u);
    EXPECT_EQ(failed.failures[0], "Service unavailable");
    // A chat page's controller loads at once and is let go closed.
    f.messenger.clearFailures();
    ChatSubject dialog;
    dialog.phone = SmsChatFixture::kPhone;
    dialog.dialogId = "sms-a";
    dialog.canSendMessages = true;
    SMSMessengerDialogChatBloc* chat = screens.create(dialog);
    ASSERT_TRUE(spinUntil([&] { return chat->status() == SMSMessengerDialogChatBloc::Status::Loaded; }));
    // The pointer clears itself when the controller is destroyed, so the end can be seen without
    // touching the deleted object.
    QPointer<SMSMessengerDialogChatBloc> gone(chat);
    screens.release(chat);
    EXPECT_TRUE(spinUntil([&] {
        // Qt holds back deferred deletes that were posted outside a running event loop, so they
        // are sent by hand while the test waits.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    }));
}

} // namespace
} // namespace tvy::test
