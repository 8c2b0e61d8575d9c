// The dialog list's controller over scripted ports: the full load from the
// caches and its deferred updates, real-time pages merged with the loaded
// tail, stale answers, the returned-to-queue bookkeeping, taking, closing
// and transferring dialogs, access changes, drafts and dialog links.
#include "messenger_fakes.h"
#include "support/event_loop.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using Kind = MessengerPresentation::Kind;

// Keeps the order of the rows, so comparing with an expected list checks their positions as well
// as which dialogs are there.
std::vector<std::string> ids(const std::vector<MessengerDialog>& list)
{
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d.id);
    return out;
}

bool findDialogIn(const std::vector<MessengerDialog>& list, const std::string& id)
{
    return std::any_of(list.begin(), list.end(), [&](const MessengerDialog& d) { return d.id == id; });
}

// Holds the scripted ports and the controller under test. The controller is not made in SetUp()
// but by make() or loaded(), so a test can first change what the source answers or hold one of its
// operations. Presentation events are collected in the order they arrive, while lists and flags
// are read from the loaded state through s().
class MessengerBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default world of each test: three open dialogs, of which d-1 has 2 unread messages
        // and d-2 has 1, and four dialogs waiting without a manager. Tests that need other pages
        // replace them before the load.
        source.opened = page({dialog("d-1", 2), dialog("d-2", 1), dialog("d-3")}, 3);
        source.withoutManager = 4;
        source.project = page(dialogs({"p-1", "p-2"}), 2);
        source.closed = page(dialogs({"c-1"}), 1);
    }
    void TearDown() override
    {
        // A test may have reset or never made the controller. It is closed and destroyed while the
        // ports still exist, and the work left in the event loop is finished before the fixture's
        // own members go.
        if (bloc) {
            (void)bloc->close();
            bloc.reset();
        }
        finishPostedWork();
    }
    MessengerBloc& make()
    {
        // The events are recorded from the moment the controller exists, before control returns to
        // the test. Destroying the controller ends the connection, so the captured fixture pointer
        // is not used after that.
        bloc = makeBloc<MessengerBloc>(source, registrar, window);
        QObject::connect(bloc.get(), &BlocBase::presentationEvent, [this](const QVariant& v) {
            presented.push_back(v.value<MessengerPresentation>());
        });
        return *bloc;
    }
    // Makes the controller and waits for the list with both secondary tabs.
    MessengerBloc& loaded()
    {
        make();
        // There is no loaded state at first, so s() is checked for null before its flags are read;
        // the same check is needed wherever a wait may begin before the first load.
        wait([&] { return s() && s()->hasLoadedProjectDialogs && s()->hasLoadedArchivedDialogs; });
        return *bloc;
    }
    const MessengerLoadedState* s() const { return bloc->loaded(); }
    void wait(const std::function<bool()>& done)
    {
        // A timeout of five seconds is recorded as a failure, but ASSERT_TRUE leaves only this
        // helper: the lines after the wait in the test still run.
        ASSERT_TRUE(spinUntil(done, std::chrono::seconds(5)));
    }
    // Picks out the texts of one kind of presentation, in order of arrival. By default these are
    // the alerts, so a test can demand an exact set of alerts while navigation events pass
    // unnoticed.
    std::vector<QString> messages(Kind kind = Kind::notification) const
    {
        std::vector<QString> out;
        for (const auto& p : presented)
            if (p.kind == kind)
                out.push_back(p.message);
        return out;
    }
    // The queue count comes first in the snapshot but last among the arguments. Its default of 4
    // equals the count set in SetUp(), so an event that is not about the queue leaves that number
    // as it was.
    static CoreDialogsSnapshot snapshot(std::vector<MessengerDialog> list, std::int64_t total, std::int64_t queued = 4)
    {
        return {queued, std::move(list), total, false};
    }

    // The ports are declared before the controller that uses them, so they are also destroyed
    // after it.
    FakeListSource source;
    FakeMainWindow window;
    NoEventsRegistrar registrar;
    std::unique_ptr<MessengerBloc> bloc;
    std::vector<MessengerPresentation> presented;
};

TEST_F(MessengerBlocTest, FirstLoadShowsCachesThenTheirRefreshAndReportsTheBadgeLessTheOpenChat)
{
    window.openChat = "d-1";
    loaded();
    EXPECT_EQ(ids(s()->openedDialogs), (std::vector<std::string>{"d-1", "d-2", "d-3"}));
    EXPECT_EQ(s()->dialogsWithoutManager, 4);
    // unread 2 + 1, queued 4, less the open chat's 2
    ASSERT_EQ(window.counts, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(window.ready, 1);
    EXPECT_EQ(ids(s()->projectDialogs), (std::vector<std::string>{"p-1", "p-2"}));
    EXPECT_TRUE(s()->projectDialogsUpdatedAt.has_value());

    // The test now plays the source's deferred refresh, after the cached answer was shown. The new
    // page replaces the three cached rows instead of joining them, and the total is the page's own
    // 7, not its single row.
    source.openedUpdate(page(dialogs({"d-9"}), 7));
    source.countUpdate(11);
    wait([&] { return s()->dialogsWithoutManager == 11 && s()->openedDialogs.size() == 1; });
    EXPECT_EQ(s()->openedDialogsTotal, 7);
}

// "All" and "Closed" load, page and fail alike, each on its own fields.
TEST_F(MessengerBlocTest, TheProjectAndClosedListsLoadPageAndGiveBackTheirChannelAfterAFailure)
{
    using Channel = MessengerProjectDialogChannel;
    // The pointers to members let one loop body check either list: s()->*c.dialogs reads
    // projectDialogs in the first case and archivedDialogs in the second, with the channel and the
    // has-more flag chosen the same way.
    struct Case {
        const char* operation;
        MessengerBloc::Tab tab;
        MessengerScopeTab scope;
        std::vector<MessengerDialog> MessengerLoadedState::*dialogs;
        Channel MessengerLoadedState::*channel;
        bool MessengerLoadedState::*hasMore;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"project", MessengerBloc::Tab::All, MessengerScopeTab::all, &MessengerLoadedState::projectDialogs,
         &MessengerLoadedState::projectDialogsChannel, &MessengerLoadedState::projectDialogsHasMore,
         {"p-1", "p-2", "p-3", "p-4"}},
        {"closed", MessengerBloc::Tab::Closed, MessengerScopeTab::closed, &MessengerLoadedState::archivedDialogs,
         &MessengerLoadedState::archivedDialogsChannel, &MessengerLoadedState::archivedDialogsHasMore,
         {"c-1", "c-2", "c-3", "c-4"}},
    };
    // Each list has four rows in two pages of two; the flag on the first page says that more
    // follow, and the second page ends the list.
    source.project = page(dialogs({"p-1", "p-2"}), 4, true);
    source.projectMore = page(dialogs({"p-3", "p-4"}), 4);
    source.closed = page(dialogs({"c-1", "c-2"}), 4, true);
    source.closedMore = page(dialogs({"c-3", "c-4"}), 4);
    loaded();
    using Request = std::tuple<std::string, Channel, std::int64_t>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Another channel: the list and its channel change together.
        source.secondaryRequests.clear();
        bloc->reloadTab(int(c.tab), int(MessengerBloc::Channel::Sms));
        // Both conditions are needed: the channel shows that the switch has happened, and the
        // loading flag that the request is over.
        wait([&] { return s()->*c.channel == Channel::sms && !s()->isDataLoading; });
        EXPECT_EQ(ids(s()->*c.dialogs), (std::vector<std::string>{c.rows[0], c.rows[1]}));
        EXPECT_TRUE(s()->*c.hasMore);

        // The next page from the end of the list, on the same channel.
        bloc->loadMore(int(c.tab));
        wait([&] { return (s()->*c.dialogs).size() == 4; });
        EXPECT_EQ(ids(s()->*c.dialogs), c.rows);
        EXPECT_FALSE(s()->*c.hasMore);
        // The last number is the offset: 0 for the switch, then 2 because two rows are already
        // loaded. The requests of the initial load were cleared above, so exactly these two
        // remain.
        EXPECT_EQ(source.secondaryRequests,
                  (std::vector<Request>{{c.operation, Channel::sms, 0}, {c.operation, Channel::sms, 2}}));

        // A failed switch keeps the list, and the channel menu gets its
        // channel back.
        source.failSecondary = true;
        presented.clear();
        bloc->reloadTab(int(c.tab), int(MessengerBloc::Channel::Chat));
        wait([&] { return !messages(Kind::restoreChannel).empty() && !s()->isDataLoading; });
        const auto restore = std::find_if(presented.begin(), presented.end(),
                                          [](const auto& p) { return p.kind == Kind::restoreChannel; });
        // The menu is sent back to SMS, the channel whose rows are still shown, and not to the
        // chat channel that was asked for. The tab goes with it, so the right menu is restored.
        EXPECT_EQ(restore->channel, Channel::sms);
        EXPECT_EQ(restore->tab, c.scope);
        EXPECT_EQ(ids(s()->*c.dialogs), c.rows);
        EXPECT_EQ(s()->*c.channel, Channel::sms);
        EXPECT_EQ(messages().size(), 1u) << "one alert";
        // The ports are shared by both cases, so the failure must end before the next list loads.
        source.failSecondary = false;
    }
}

TEST_F(MessengerBlocTest, RealTimePagesMergeWithTheLoadedTail)
{
    source.opened = page(dialogs({"d-1", "d-2", "d-3", "d-4"}), 9, true);
    loaded();
    struct Case {
        const char* name;
        CoreStreamEvent event;
        std::string openChat;
        std::vector<std::string> expected;
        // d-5 heads the expected list in each case, so this is the count checked on the front row.
        // The event brings 3 unread; it becomes 0 where d-5 is the open chat.
        std::int64_t unreadOfD5;
    };
    auto d5 = dialog("d-5", 3);
    // The cases run on one controller and build on each other: each starts from the rows the
    // previous one left. After "closed" the list is d-5, d-1, d-2, d-4; the "message" page d-5,
    // d-2 then goes on top and d-1, d-4 follow in their old order. Reordering the cases would
    // change the expected rows.
    const std::vector<Case> cases{
        // a shorter page keeps the rows below it, the closed one dropped
        {"closed", DialogClosedNotificationWSSCoreEvent{snapshot({d5, dialog("d-1")}, 8), "d-3"}, "",
         {"d-5", "d-1", "d-2", "d-4"}, 3},
        // a chat message for another dialog keeps the open chat's row read
        {"message", ChatMessageWSSCoreEvent{snapshot({d5, dialog("d-2")}, 8), {}}, "d-5", {"d-5", "d-2", "d-1", "d-4"}, 0},
        // a page as long as the tail stands alone
        {"taken", DialogTakenNotificationWSSCoreEvent{snapshot({d5, dialog("d-1"), dialog("d-2"), dialog("d-6")}, 8)},
         "", {"d-5", "d-1", "d-2", "d-6"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.openChat = c.openChat;
        // The first load has already announced readiness, so the count is compared with its value
        // before the event and not with zero.
        const int readyBefore = window.ready;
        window.publish(c.event);
        wait([&] { return ids(s()->openedDialogs) == c.expected; });
        EXPECT_EQ(s()->openedDialogs.front().unreadCount, c.unreadOfD5);
        EXPECT_EQ(s()->openedDialogsTotal, 8);
        // a load that a real-time event drove does not announce readiness
        EXPECT_EQ(window.ready, readyBefore);
    }
    // Across the three events only the closed dialog's media is removed. d-4 also leaves the list,
    // in the last case, but it was not closed.
    EXPECT_EQ(source.removedMedia, (std::vector<std::string>{"d-3"}));
}

TEST_F(MessengerBlocTest, ARealTimeLoadDuringAFullLoadRunsOnceAfterIt)
{
    // Holding the cache read keeps the full load unfinished, so both events below arrive in the
    // middle of it.
    source.hold("cachedOpened");
    make();
    window.publish(DialogTakenNotificationWSSCoreEvent{snapshot(dialogs({"d-7"}), 1, 0)});
    window.publish(DialogTakenNotificationWSSCoreEvent{snapshot(dialogs({"d-8"}), 1, 2)});
    processEvents();
    source.open("cachedOpened");
    // the first load shows the cache, then the newest real-time page follows
    // over it
    wait([&] { return s() && ids(s()->openedDialogs) == std::vector<std::string>{"d-8", "d-1", "d-2", "d-3"}; });
    // The count 2 belongs to the second event; the first one carried 0. Likewise d-7 never joins
    // the awaited list, because only the newest page is kept until the load ends.
    EXPECT_EQ(s()->dialogsWithoutManager, 2);
    // The events did not start the full load over again: the cache was read once.
    EXPECT_EQ(source.calls("cachedOpened"), 1);
}

TEST_F(MessengerBlocTest, AnOpenedPageThatAnswersAfterANewerLoadIsDropped)
{
    source.opened = page(dialogs({"d-1", "d-2"}), 4, true);
    // The ids of the late page occur nowhere else, so a single row of it in the final list would
    // show that a stale answer was merged.
    source.openedMore = page(dialogs({"old-3", "old-4"}), 4);
    loaded();
    source.hold("openedPage");
    bloc->loadMore(int(MessengerBloc::Tab::Mine));
    wait([&] { return s()->isOpenedDialogsLoadingMore; });
    // This page arrives while the older request is still held, and makes that request's answer out
    // of date.
    window.publish(DialogTakenNotificationWSSCoreEvent{snapshot(dialogs({"d-0", "d-1", "d-2"}), 5)});
    wait([&] { return s()->openedDialogs.size() == 3; });
    source.open("openedPage");
    // The flag must fall even though the answer is thrown away, or the tab would stay busy. The
    // events are then processed once more, so that late rows would have a chance to appear before
    // the list is checked.
    wait([&] { return !s()->isOpenedDialogsLoadingMore; });
    processEvents();
    EXPECT_EQ(ids(s()->openedDialogs), (std::vector<std::string>{"d-0", "d-1", "d-2"}));
}

TEST_F(MessengerBlocTest, TheProjectListHidesDialogsReturnedToTheQueue)
{
    auto assigned = dialog("p-2");
    // A manager is set to show that being assigned does not save a row from the filter once the
    // dialog has returned to the queue during a fetch.
    assigned.assignedManager = MessengerDialogAssignedManager{"k-2", "Olga"};
    source.project = page({dialog("p-1"), assigned, dialog("p-3")}, 10);
    loaded();
    window.publish(DialogReturnedToQueueNotificationWSSCoreEvent{"p-1"});
    wait([&] { return s()->projectDialogs.size() == 2; });
    // The total follows the hidden row: 10 less p-1 makes 9.
    EXPECT_EQ(s()->projectDialogsTotal, 9);

    // p-2 comes back while the next fetch runs: hidden although assigned
    source.hold("project");
    bloc->reloadTab(int(MessengerBloc::Tab::All), 0);
    // Lets the fetch start and reach the held operation before the event is published, so the
    // return really falls within the request.
    processEvents();
    window.publish(DialogReturnedToQueueNotificationWSSCoreEvent{"p-2"});
    processEvents();
    source.open("project");
    wait([&] { return !s()->isDataLoading; });
    EXPECT_EQ(ids(s()->projectDialogs), (std::vector<std::string>{"p-3"}));
    // The source still answers with all three rows and a total of 10. Both returned dialogs are
    // taken off, p-1 from before the fetch and p-2 from during it, which leaves p-3 and 10 - 2 =
    // 8.
    EXPECT_EQ(s()->projectDialogsTotal, 8);
}

TEST_F(MessengerBlocTest, TransfersTellTheirOutcome)
{
    struct Case {
        const char* name;
        bool answer;
        bool throws;
        bool returnedMeanwhile;
        QString text;
        // Tells whether the transfer itself takes the row away. It is false in the "returned"
        // case, where the row is gone too, but because of the return to the queue.
        bool removed;
    };
    const std::vector<Case> cases{
        {"success", true, false, false, "Dialogue transferred successfully", true},
        {"refused", false, false, false, "Error while transferring dialogue", false},
        {"failed", false, true, false, "Error while transferring dialogue", false},
        {"returned", false, false, true, "Dialog was not transferred, it has been automatically returned to the queue",
         false},
    };
    loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        source.transferAnswer = c.answer;
        source.transferThrows = c.throws;
        window.openChat = "d-2";
        // The return is added ahead of the transfer, so the controller already knows of it when
        // the refusal comes and can explain it instead of showing the general error.
        if (c.returnedMeanwhile)
            bloc->add(MessengerDialogReturnedToQueueWSSEvent{{}, "d-2"});
        bloc->transferDialog("d-2", "k-77", "");
        wait([&] { return !messages().empty(); });
        EXPECT_EQ(messages(), std::vector<QString>{c.text});
        processEvents();
        EXPECT_EQ(findDialogIn(s()->openedDialogs, "d-2"), !c.removed && !c.returnedMeanwhile);
        // The chat was opened again at the start of this round, so each outcome is shown to close
        // it, a refused or failed transfer included.
        EXPECT_EQ(window.openChat, "");
        // Puts all three rows back through the deferred-update path, since a successful or
        // returned case has removed d-2 and the next one needs it.
        source.opened = page({dialog("d-1", 2), dialog("d-2", 1), dialog("d-3")}, 3);
        bloc->add(MessengerDeferredUpdateOpenedDialogs{{}, source.opened});
        wait([&] { return s()->openedDialogs.size() == 3; });
    }
}

TEST_F(MessengerBlocTest, ASelfTransferReloadsAndSwitchesToMyChats)
{
    loaded();
    source.opened = page(dialogs({"d-1", "d-2", "d-3", "d-4"}), 4);
    // The receiver is the agent, so the dialog stays with them: there is no alert, the list is
    // loaded again, and the view is told to show the agent's own chats. All four rows of the new
    // page appear, d-2 among them.
    bloc->transferDialog("d-2", "k-1001", "");
    wait([&] { return !presented.empty(); });
    EXPECT_EQ(presented.back().kind, Kind::switchToScopeTab);
    EXPECT_EQ(presented.back().tab, MessengerScopeTab::mine);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(s()->openedDialogs.size(), 4u);
}

TEST_F(MessengerBlocTest, TakingReloadsByItselfAndErrorsShowEachNewMessage)
{
    loaded();
    // Changed only after the first load, so the two rows can appear only if taking a dialog makes
    // the controller load the list again.
    source.opened = page(dialogs({"d-new", "d-1"}), 2);
    bloc->takeDialog();
    // no real-time event comes: the list reloads itself and the bar ends
    wait([&] { return s() && s()->openedDialogs.size() == 2 && !s()->isDataLoading; });

    source.failOpened = true;
    bloc->reloadTab(0, 1);
    wait([&] { return bloc->status() == MessengerBloc::Status::Error; });
    EXPECT_EQ(bloc->errorMessage(), "opened failed");
    // a second error with another message is a new state the page shows
    source.cachedError = "service down";
    bloc->load();
    // The status is already Error from the failure before, so waiting for the status alone would
    // prove nothing; the changed text is what shows the second error.
    wait([&] { return bloc->errorMessage() == "service down"; });
}

TEST_F(MessengerBlocTest, AFailedCloseKeepsTheDialogAndSaysWhy)
{
    loaded();
    struct Case {
        const char* name;
        // An error text wins over the answer: the first case answers true and still fails with the
        // text of the error. The general message is for a plain refusal, where no text is given.
        std::optional<std::string> error;
        bool answer;
        QString text;
    };
    const std::vector<Case> cases{{"error", "Dialog is locked", true, "Dialog is locked"},
                                  {"refused", std::nullopt, false, "Failed to close the dialog"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        source.closeError = c.error;
        source.closeAnswer = c.answer;
        bloc->closeDialog("d-1");
        wait([&] { return !messages().empty(); });
        EXPECT_EQ(messages(), std::vector<QString>{c.text});
        // The alert may come before other posted work, so that work is run before the test
        // concludes that the row has stayed.
        processEvents();
        EXPECT_TRUE(findDialogIn(s()->openedDialogs, "d-1"));
    }
    source.closeError.reset();
    source.closeAnswer = true;
    bloc->closeDialog("d-1");
    wait([&] { return !findDialogIn(s()->openedDialogs, "d-1"); });
    // Only the successful close counts: the total goes from 3 to 2, and the media is removed once
    // although closing d-1 was tried three times.
    EXPECT_EQ(s()->openedDialogsTotal, 2);
    EXPECT_EQ(source.removedMedia, (std::vector<std::string>{"d-1"}));
}

TEST_F(MessengerBlocTest, WithdrawnAccessClearsBothListsInOneState)
{
    loaded();
    // Created after the load, so it counts only what the withdrawal causes. A single change means
    // that the view never sees a state in which one list is empty and the other still filled.
    QSignalSpy changes(bloc.get(), &BlocBase::stateChanged);
    window.publish(ProjectDialogsAccessChangedWSSCoreEvent{false});
    wait([&] { return !s()->hasAccessToAllDialogs; });
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(s()->projectDialogs.empty());
    EXPECT_TRUE(s()->archivedDialogs.empty());
    EXPECT_FALSE(s()->hasLoadedProjectDialogs);
    EXPECT_EQ(bloc->tabInfo(1)["locked"].toBool(), true);

    // The test asks for no reload: the return of the access alone must bring the project rows
    // back.
    window.publish(ProjectDialogsAccessChangedWSSCoreEvent{true});
    wait([&] { return s()->hasLoadedProjectDialogs && s()->projectDialogs.size() == 2; });
}

TEST_F(MessengerBlocTest, DraftsChangeTheRowsThatHoldTheDialog)
{
    loaded();
    source.draftListener(MessengerDraft{"d-2", std::nullopt, std::nullopt, std::nullopt, "half a sentence"});
    // Index 1 is d-2, the second row of the default page. The event names the dialog and not the
    // row, so the controller has to find it.
    wait([&] { return s()->openedDialogs[1].draftText == std::optional<std::string>("half a sentence"); });
    // A draft without a text takes the stored one away, and the row's draft becomes empty again.
    source.draftListener(MessengerDraft{"d-2", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    wait([&] { return !s()->openedDialogs[1].draftText; });
    EXPECT_EQ(s()->openedDialogs[1].lastMessage, "");
    EXPECT_FALSE(s()->openedDialogs[1].lastMessageTime);
    QSignalSpy changes(bloc.get(), &BlocBase::stateChanged);
    // No list holds this dialog, so the draft must not cause a new state, which would make the
    // views refresh for nothing.
    source.draftListener(MessengerDraft{"nowhere", std::nullopt, std::nullopt, std::nullopt, "x"});
    processEvents();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(MessengerBlocTest, DialogLinks)
{
    struct Case {
        const char* name;
        std::string projectId;
        std::string dialogId;
        std::optional<ErrorResponse> externalError;
        Kind kind;
        std::string opened;   // the dialog whose chat opens
        QString alert;
    };
    // The project ids are compared as text: "01001" is another project than "1001", although the
    // two are equal as numbers. The rows with an error all link to x-7 and differ only in the code
    // the lookup answers with; -32602 and -1012 share one general text.
    const std::vector<Case> cases{
        {"another project", "01001", "d-1", std::nullopt, Kind::deepLinkProjectMismatch, "", ""},
        {"in a list", "1001", "c-1", std::nullopt, Kind::openDialogFromDeepLink, "c-1", ""},
        {"by its client", "1001", "x-5", std::nullopt, Kind::openDialogFromDeepLink, "x-9", ""},
        {"no open dialog", "1001", "x-6", std::nullopt, Kind::showDeepLinkTextInputDialog, "", ""},
        {"-1013", "1001", "x-7", ErrorResponse("e", -1013), Kind::notification, "",
         "Failed to initiate dialog. The client already has an open dialog with a manager from your project"},
        {"-1018", "1001", "x-7", ErrorResponse("e", -1018), Kind::notification, "",
         "Message not delivered, the client may have deleted the dialog"},
        {"403", "1001", "x-7", ErrorResponse("e", 403), Kind::notification, "", "Bot was blocked"},
        {"-11", "1001", "x-7", ErrorResponse("e", -11), Kind::notification, "",
         "The dialog has been closed and is no longer available"},
        {"-32602", "1001", "x-7", ErrorResponse("e", -32602), Kind::notification, "",
         "Please try again. If the error persists, contact our support service"},
        {"-1012", "1001", "x-7", ErrorResponse("e", -1012), Kind::notification, "",
         "Please try again. If the error persists, contact our support service"},
    };
    auto byClient = dialog("x-9");
    // The link names x-5, while the client's open dialog is x-9. The client's id connects them, so
    // the chat that opens has another id than the link.
    byClient.externalChatId = "client-x-5";
    source.openWithClient = {byClient};
    loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        source.externalClientError = c.externalError;
        // A link of this project to a dialog in no list is looked up under
        // the list's progress bar.
        const bool lookedUp = c.projectId == "1001" && c.dialogId != "c-1";
        // Held in each case, also where no lookup is due, so a progress bar seen below can only
        // mean that the controller is waiting for this answer.
        source.hold("externalClient");
        window.publish(CoreOpenDialogFromDeepLinkEvent{c.projectId, c.dialogId});
        processEvents();
        processEvents();
        EXPECT_EQ(bloc->isDataLoading(), lookedUp);
        source.open("externalClient");
        wait([&] { return !presented.empty(); });
        EXPECT_EQ(presented.front().kind, c.kind);
        // The id matters only where a chat is expected; in the other cases the value is compared
        // with itself.
        EXPECT_EQ(presented.front().dialogId, c.opened.empty() ? presented.front().dialogId : c.opened);
        if (!c.alert.isEmpty())
            EXPECT_EQ(presented.front().message, c.alert);
        if (!c.opened.empty()) {
            // the chat opens from what the controller knows, also beyond the pages
            EXPECT_EQ(bloc->openChat(QString::fromStdString(c.opened)).dialogId.toStdString(), c.opened);
            processEvents();
            // the same link once more (the pending one): no second chat
            presented.clear();
            window.publish(CoreOpenDialogFromDeepLinkEvent{c.projectId, c.dialogId});
            processEvents();
            processEvents();
            EXPECT_TRUE(presented.empty());
            // Leaves the chat, so the next case starts with none open and its link is not taken
            // for a repeat.
            bloc->exitChat(QString::fromStdString(c.opened));
            processEvents();
        }
        EXPECT_FALSE(s()->isDataLoading);
        EXPECT_FALSE(bloc->isDataLoading());
    }
}

TEST_F(MessengerBlocTest, AFirstMessageStartsTheDialogAndReopeningReplacesTheChat)
{
    loaded();
    auto started = dialog("n-1");
    started.externalChatId = "client-x-3";
    // The list that is loaded after the first message already holds the new dialog. Its client id,
    // client-x-3, is what lets the controller find n-1, since the link itself only knew x-3.
    source.opened = page({started, dialog("d-1")}, 4);
    bloc->createDialogFromDeepLink("x-3", "client-x-3", "  Hello there  ");
    wait([&] { return !presented.empty(); });
    // The blanks around the text are cut off before it is sent.
    EXPECT_EQ(source.initiated, (std::vector<std::pair<std::string, std::string>>{{"client-x-3", "Hello there"}}));
    EXPECT_EQ(presented.back().kind, Kind::openDialogFromDeepLink);
    EXPECT_EQ(presented.back().dialogId, "n-1");
    EXPECT_FALSE(presented.back().replaceCurrentRoute);
    EXPECT_EQ(s()->openedDialogs.size(), 2u);

    presented.clear();
    bloc->reopenArchivedDialog("x-3", "Again");
    wait([&] { return !presented.empty(); });
    EXPECT_EQ(presented.back().dialogId, "n-1");
    // Reopening starts from the chat of the closed dialog, so the new chat takes the place of the
    // current route; the link above left that flag false.
    EXPECT_TRUE(presented.back().replaceCurrentRoute);

    // a blank text starts nothing
    bloc->createDialogFromDeepLink("x-3", "client-x-3", "   ");
    processEvents();
    // The two entries are the first message and the reopening; the blank text has added none.
    EXPECT_EQ(source.initiated.size(), 2u);
}

// Each tab is one list model that pages itself: the view reports how far the
// agent scrolled, and from 90 % on the tab asks for its next page, one at a
// time, until the service says there is no more; a page lands as one insert.
TEST_F(MessengerBlocTest, EachTabAsksForItsNextPageOnceScrolledNearItsEnd)
{
    source.opened = page(dialogs({"d-1", "d-2"}), 4, true);
    source.openedMore = page(dialogs({"d-3", "d-4"}), 4);
    source.project = page(dialogs({"p-1", "p-2"}), 4, true);
    source.projectMore = page(dialogs({"p-3", "p-4"}), 4);
    source.closed = page(dialogs({"c-1", "c-2"}), 4, true);
    source.closedMore = page(dialogs({"c-3", "c-4"}), 4);
    loaded();
    // The first load of a secondary tab is recorded in the same list with offset 0. Only requests
    // with a larger offset are next pages, so only those are counted.
    const auto secondaryPages = [&](const std::string& operation) {
        return int(std::count_if(source.secondaryRequests.begin(), source.secondaryRequests.end(),
                                 [&](const auto& r) { return std::get<0>(r) == operation && std::get<2>(r) > 0; }));
    };
    const struct {
        const char* name;
        MessengerDialogListModel* model;
        std::function<int()> pages;
        // The operation held while a page is on its way. The agent's own list has a separate
        // operation for its next pages, while the other two use one operation for first and later
        // pages.
        std::string gate;
    } tabs[] = {
        {"mine", bloc->openedDialogs(), [&] { return source.calls("openedPage"); }, "openedPage"},
        {"all", bloc->projectDialogs(), [&] { return secondaryPages("project"); }, "project"},
        {"closed", bloc->archivedDialogs(), [&] { return secondaryPages("closed"); }, "closed"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        // Watches the model's signals and row counts throughout the round and aborts the test as
        // soon as the model breaks the rules of QAbstractItemModel.
        QAbstractItemModelTester tester(t.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserts(t.model, &QAbstractItemModel::rowsInserted);
        ASSERT_TRUE(t.model->hasMore());
        t.model->scrolledTo(0.5);
        processEvents();
        // More rows exist, but half way down is below the 90 % mark, so the model does not offer
        // to fetch and no request goes out.
        EXPECT_FALSE(t.model->canFetchMore({}));
        EXPECT_EQ(t.pages(), 0);

        source.hold(t.gate);
        t.model->scrolledTo(0.95);
        wait([&] { return t.model->loadingMore(); });
        // A page is on its way: scrolling on asks nothing more.
        t.model->scrolledTo(0.99);
        t.model->fetchMore({});
        processEvents();
        EXPECT_EQ(t.pages(), 1);

        source.open(t.gate);
        wait([&] { return t.model->rowCount() == 4 && !t.model->loadingMore(); });
        EXPECT_EQ(inserts.count(), 1) << "the page lands as one insert";
        // The end of the list: nothing left to ask for.
        EXPECT_FALSE(t.model->hasMore());
        t.model->scrolledTo(1.0);
        processEvents();
        EXPECT_EQ(t.pages(), 1);
    }
}

TEST_F(MessengerBlocTest, TheListModelChangesRowsByDifference)
{
    MessengerDialogListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Filled before the spies are attached, so the first fill is not counted among the changes.
    model.setDialogs(dialogs({"a", "b", "c", "d"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    auto next = dialogs({"c", "a", "e", "d"});
    next[1].unreadCount = 5;
    model.setDialogs(next);
    EXPECT_EQ(ids(model.dialogs()), ids(next));
    EXPECT_EQ(resets.count(), 0);
    // From a, b, c, d to c, a, e, d: b is removed, e is inserted, and moving c in front of a is
    // enough for the order, hence one move. Only a has new content, its unread count of 5, hence
    // one data change; d is left alone.
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(1), MessengerDialogListModel::UnreadCountRole).toLongLong(), 5);
    model.setDialogs({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace tvy::test
