// The dialog list's parts alone: the row edits, the dialogs returned to the
// queue, the gate of the full load, the three tabs as one type and where
// their pages come from, the cached first page, the presentations, the feeds
// the list follows, following dialog links, and the chat the main window
// shows.
#include "bloc/messenger/dialog_actions.h"
#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger/load_gate.h"
#include "bloc/messenger/messenger_feeds.h"
#include "bloc/messenger/messenger_live_events.h"
#include "bloc/messenger/messenger_prompts.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"
#include "bloc/messenger/opened_pages.h"
#include "bloc/messenger/queue_returns.h"
#include "bloc/messenger/tab_pages.h"
#include "messenger_fakes.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

namespace rows = dialog_rows;
using Rows = dialog_rows::Rows;

// Order and membership are compared together through the ids, so one EXPECT_EQ on the result
// catches a missing row, a repeated row and a wrong position.
std::vector<std::string> idsOf(const std::vector<MessengerDialog>& list)
{
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d.id);
    return out;
}

using Ids = std::vector<std::string>;

// Two joins with different rules. mergeWithTail puts a fresh page on top and appends the loaded
// rows it lacks, but only while the page is shorter than those rows. mergePage works the other way
// round: the loaded rows come first and the next page is appended, less what is already there.
TEST(DialogRowsTest, PagesJoinTheLoadedRowsWithoutRepeatingADialog)
{
    // Four rows, because the length decides the outcome. A page of two is shorter, so x, b is
    // followed by a, c, d, with b kept at its new place. A page of four is as long, so nothing is
    // taken from here, not even b, c and d, which that page lacks.
    const Rows tail = dialogs({"a", "b", "c", "d"});
    const struct {
        const char* name;
        Rows page;
        std::optional<Rows> tail;
        Ids merged;
    } cases[] = {
        {"no tail", dialogs({"x", "a"}), std::nullopt, {"x", "a"}},
        {"shorter page keeps the rows below", dialogs({"x", "b"}), tail, {"x", "b", "a", "c", "d"}},
        {"a page as long stands alone", dialogs({"x", "y", "z", "a"}), tail, {"x", "y", "z", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(rows::mergeWithTail(c.page, c.tail)), c.merged);
    }
    // Two kinds of repeat at once: b is already loaded, and c comes twice within the page itself.
    // Both end up in the list once.
    EXPECT_EQ(idsOf(rows::mergePage(dialogs({"a", "b"}), dialogs({"b", "c", "c", "d"}))), (Ids{"a", "b", "c", "d"}));
    EXPECT_EQ(idsOf(rows::without(tail, "b")), (Ids{"a", "c", "d"}));
    EXPECT_EQ(idsOf(rows::without(tail, "nowhere")), idsOf(tail));
}

// These edits return a new list and report through `changed` whether a row was touched. The flag
// is set back by hand before the checks that depend on it, so a true left by an earlier call
// cannot pass for a new one.
TEST(DialogRowsTest, ReadingDraftsAndTheCacheOfAChangedList)
{
    Rows list{dialog("a", 3), dialog("b")};
    bool changed = false;
    // Row b has no unread messages, so marking it read is no change. Row a goes from 3 to 0, which
    // is one.
    EXPECT_EQ(rows::read(list, "b", &changed)[1].unreadCount, 0);
    EXPECT_FALSE(changed) << "a read row stays as it was";
    EXPECT_EQ(rows::read(list, "a", &changed)[0].unreadCount, 0);
    EXPECT_TRUE(changed);

    // Row b starts with an old draft and a message from the manager. The calls below all take this
    // same list, so their results don't build on one another.
    list[1].draftText = "old";
    list[1].direction = MessengerDialogChatMessageDirection::fromManager;
    changed = false;
    // The fields of a Draft are the dialog id, the draft text, then the last message with its
    // direction and time. While there is a draft text, the last message given here, "x", is not
    // copied to the row.
    auto drafted = rows::withDraft(list, rows::Draft{"b", "half a sentence", "x", {}, {}}, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(drafted[1].draftText, std::optional<std::string>("half a sentence"));
    EXPECT_EQ(drafted[1].lastMessage, "hello from b") << "a draft leaves the last message";
    // A cleared draft restores the last message, or shows none without one.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000);
    const auto fromClient = MessengerDialogChatMessageDirection::fromClient;
    // An empty draft text counts as no draft: the row's draftText ends unset rather than as an
    // empty string, and the message, direction and time that came along take over.
    auto restored = rows::withDraft(list, rows::Draft{"b", "", "sent it", fromClient, at}, changed);
    EXPECT_FALSE(restored[1].draftText);
    EXPECT_EQ(restored[1].lastMessage, "sent it");
    EXPECT_EQ(restored[1].direction, MessengerDialogChatMessageDirection::fromClient);
    EXPECT_EQ(restored[1].lastMessageTime, std::optional<QDateTime>(at));
    // With nothing to restore, the text becomes empty and the time is unset, so the row can't go
    // on showing a message that is not known.
    auto cleared = rows::withDraft(list, rows::Draft{"b", {}, {}, {}, {}}, changed);
    EXPECT_EQ(cleared[1].lastMessage, "");
    EXPECT_EQ(cleared[1].direction, MessengerDialogChatMessageDirection::fromManager);
    EXPECT_FALSE(cleared[1].lastMessageTime);
    changed = false;
    (void)rows::withDraft(list, rows::Draft{"nowhere", "x", {}, {}, {}}, changed);
    EXPECT_FALSE(changed);

    // One row dropped of 2 loaded, of 10 in all.
    const auto r = rows::changedOpened(dialogs({"a"}), 10, 2, true);
    // The total falls by the rows that went, not to the number left: 10 - (2 - 1) = 9. More rows
    // remain to be loaded, since only one of those nine is in the list.
    EXPECT_EQ(r.total, 9);
    EXPECT_TRUE(r.hasMore);
}

// The badge is the unread messages plus the dialogs waiting in the queue, less the unread ones of
// the chat on screen. With 2 and 5 unread and 4 queued it is 11. With b open it is 11 - 5 = 6, and
// an open chat that is not on the page takes nothing off.
TEST(DialogRowsTest, TheBadgeLeavesOutTheOpenChat)
{
    // The qualified name is needed because the new variable hides the helper `page` from its own
    // declaration onwards, its initializer included.
    auto page = ::tvy::test::page({dialog("a", 2), dialog("b", 5)});
    EXPECT_EQ(rows::badge(page, 4, ""), 11);
    EXPECT_EQ(rows::badge(page, 4, "b"), 6);
    EXPECT_EQ(rows::badge(page, 4, "elsewhere"), 11);
    // Once the page has a total of its own, it replaces the sum of the rows: 20 is used instead of
    // 2 + 5, and the 2 unread of the open chat a still come off, which leaves 18.
    page.totalUnreadCount = 20; // the service's own total counts beyond the page
    EXPECT_EQ(rows::badge(page, 0, "a"), 18);
}

// A list answer can be older than a dialog's return to the queue, so the returned ids are
// remembered here and the answers are filtered by them. The total is lowered by the rows hidden,
// so it stays in step with what is shown.
TEST(QueueReturnsTest, TheProjectListHidesReturnedDialogsWhileUnassignedAndThoseReturnedDuringItsRequest)
{
    QueueReturns returns;
    auto assigned = dialog("p-2");
    assigned.assignedManager = MessengerDialogAssignedManager{"k-2", "Olga"};
    const auto answer = page({dialog("p-1"), assigned, dialog("p-3"), dialog("p-4")}, 10);
    // Each call sends a new request through the filter over the same answer. The coroutine refers
    // to `answer` by reference, so the answer has to outlive the tasks made here.
    const auto fetch = [&] {
        return returns.filtered([&]() -> Task<MessengerProjectDialogsResult> { co_return answer; });
    };

    returns.returned("p-1");
    returns.returned("p-2");
    // Both p-1 and p-2 were returned, but p-2 has a manager in the answer and so has been taken
    // again. One row is hidden, and the total goes from 10 to 9.
    auto r = await(fetch());
    EXPECT_EQ(idsOf(r.dialogs), (Ids{"p-2", "p-3", "p-4"})) << "an assigned dialog shows again";
    EXPECT_EQ(r.total, 9);

    // Returned while the request ran: hidden even with a manager.
    Completer<void> gate;
    // The gate keeps this request unanswered, so the two calls that follow fall between its start
    // and its answer. Completing the gate any earlier would turn this into the plain case above.
    auto held = returns.filtered([&]() -> Task<MessengerProjectDialogsResult> {
        co_await gate;
        co_return answer;
    });
    returns.returned("p-3");
    // A reassignment ends the hiding at once, even for a request already on its way: p-1 is in the
    // answer below although it still has no manager there.
    returns.reassigned("p-1");
    gate.complete();
    r = await(held);
    // Only p-3 is hidden now, so the total is again 10 - 1 = 9.
    EXPECT_EQ(idsOf(r.dialogs), (Ids{"p-1", "p-2", "p-4"}));
    EXPECT_EQ(r.total, 9);
    EXPECT_TRUE(returns.isReturned("p-3"));
    EXPECT_FALSE(returns.isReturned("p-1"));
}

// The gate lets one load run at a time. tryStart gives up when a load is running, while
// startOrDefer leaves its value behind for finish to hand back. A false from either means that the
// caller must not load now.
TEST(LoadGateTest, OneLoadRunsAndTheNewestRealTimeLoadFollowsIt)
{
    LoadGate<int> gate;
    EXPECT_TRUE(gate.tryStart());
    EXPECT_FALSE(gate.tryStart()) << "the view's second load is dropped";
    // Both values arrive during the running load. There is room for one, so 2 replaces 1 and the
    // first is not loaded separately.
    EXPECT_FALSE(gate.startOrDefer(1));
    EXPECT_FALSE(gate.startOrDefer(2));
    // finish ends the running load and hands over what was deferred, but does not start it: the
    // gate is free afterwards, and the caller has to start again with the value it got.
    EXPECT_EQ(gate.finish(), std::optional<int>(2)) << "the newest one stands for all";
    EXPECT_FALSE(gate.busy());
    // On a free gate the load starts at once and its value is not kept. That is why the next
    // finish has nothing to return; otherwise load 3 would run twice.
    EXPECT_TRUE(gate.startOrDefer(3));
    EXPECT_EQ(gate.finish(), std::nullopt);

    // The generations tell whether an answer still matters. A load keeps its number and compares
    // it when the answer comes, so an older answer can be dropped after a newer load began.
    const auto older = gate.nextGeneration();
    const auto newer = gate.nextGeneration();
    EXPECT_FALSE(gate.isNewest(older));
    EXPECT_TRUE(gate.isNewest(newer));
}

// The three tabs keep their rows, totals and flags in separate fields of one state. The static
// functions pick the fields by tab and edit the state, and the models see the result only when
// show is called.
TEST(DialogTabsTest, EachTabReadsAndWritesItsOwnFields)
{
    using Tab = MessengerScopeTab;
    std::vector<Tab> asked;
    // The callback records which tab asked for its next page, so a model wired to the wrong tab
    // shows up at the end.
    DialogTabs tabs([&](Tab t) { asked.push_back(t); });
    MessengerLoadedState s;
    s.hasAccessToAllDialogs = true;
    s.openedDialogs = {dialog("m-1"), dialog("m-2", 0, "telnyx")};
    s.openedDialogsHasMore = true;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    // The first page sets everything its tab needs at once: rows, channel, total, the loaded flag
    // and the time of the update. Paging depends on the loaded flag, so a tab whose flag is
    // missing can't go on to a second page.
    DialogTabs::setFirstPage(s, Tab::all, MessengerProjectDialogChannel::sms,
                             page(dialogs({"p-1", "p-2"}), 7, true), now);
    EXPECT_EQ(idsOf(s.projectDialogs), (Ids{"p-1", "p-2"}));
    EXPECT_EQ(s.projectDialogsChannel, MessengerProjectDialogChannel::sms);
    EXPECT_TRUE(s.hasLoadedProjectDialogs);
    EXPECT_EQ(s.projectDialogsUpdatedAt, std::optional<QDateTime>(now));
    EXPECT_TRUE(s.archivedDialogs.empty()) << "no other tab changes";
    EXPECT_TRUE(DialogTabs::canLoadMore(Tab::all, s));
    EXPECT_FALSE(DialogTabs::canLoadMore(Tab::closed, s)) << "a tab not loaded pages nothing";
    // A page already on its way blocks another one. Without this, scrolling at the end of the list
    // could ask for the same rows several times.
    s.isProjectDialogsLoadingMore = true;
    EXPECT_FALSE(DialogTabs::canLoadMore(Tab::all, s));
    // The next page overlaps the loaded one at p-2, as happens when rows shift between two
    // requests. It is joined once, and the same call ends the loading state and takes over the
    // page's answer that no more follow.
    DialogTabs::addPage(s, Tab::all, page(dialogs({"p-2", "p-3"}), 7, false));
    EXPECT_EQ(idsOf(s.projectDialogs), (Ids{"p-1", "p-2", "p-3"}));
    EXPECT_FALSE(s.isProjectDialogsLoadingMore);
    EXPECT_FALSE(s.projectDialogsHasMore);

    // What each tab shows besides its rows.
    const auto mine = DialogTabs::info(Tab::mine, s);
    EXPECT_EQ(mine.count, 2) << "without a total the rows count";
    // The first number counts both rows, and the other two split them by channel, one row each.
    // The second dialog was made with a channel of its own for this purpose.
    EXPECT_EQ(mine.channelCounts, (std::array<std::int64_t, 3>{2, 1, 1}));
    // The service's total wins over the rows: 7, though three are loaded. A tab that has not been
    // loaded gives -1, which can be told from a loaded tab with no dialogs.
    EXPECT_EQ(DialogTabs::info(Tab::all, s).count, 7);
    EXPECT_EQ(DialogTabs::info(Tab::closed, s).count, -1);
    // Losing the access locks the tab of all dialogs but leaves the agent's own tab usable.
    s.hasAccessToAllDialogs = false;
    EXPECT_TRUE(DialogTabs::info(Tab::all, s).locked);
    EXPECT_FALSE(DialogTabs::info(Tab::mine, s).locked);

    // Up to here only the state was edited. show passes the rows to the models: the three joined
    // rows of one tab and the two of the other.
    tabs.show(s);
    EXPECT_EQ(tabs.model(Tab::all)->rowCount(), 3);
    EXPECT_EQ(tabs.model(Tab::mine)->rowCount(), 2);
    // Each model asks for its own tab's next page.
    tabs.model(Tab::mine)->scrolledTo(1.0);
    EXPECT_EQ(asked, std::vector<Tab>{Tab::mine});
}

// The first page has three sources. All channels without an event read the cache, an event with
// rows is used as it is, and a single channel is fetched. The last two are then laid over the rows
// already loaded, with the same rule as mergeWithTail.
TEST(OpenedPagesTest, AFullLoadsFirstPageComesFromTheCacheAnEventOrItsChannel)
{
    using Channel = MessengerProjectDialogChannel;
    FakeListSource source;
    OpenedPages pages(source);
    source.opened = page(dialogs({"c-1", "c-2"}), 12, true);
    const Rows tail = dialogs({"a", "b", "c"});
    int refreshes = 0;
    // Counts the calls only, because the refreshed page arrives through this callback after first
    // has already returned the cached one.
    const auto refreshed = [&](const MessengerProjectDialogsResult&) { ++refreshes; };

    // All channels: the cache as it is, whose refresh comes later.
    auto cached = await(pages.first(Channel::all, MessengerLoadEvent{}, tail, 3, refreshed));
    // The cached page is returned without the tail, though the tail is longer than the page: a, b
    // and c are not appended.
    EXPECT_EQ(idsOf(cached.dialogs), (Ids{"c-1", "c-2"}));
    EXPECT_EQ(source.calls("cachedOpened"), 1);
    // Plays the service's later answer. The page returned above is not altered by it; the caller
    // hears of it through the callback.
    source.openedUpdate(page(dialogs({"c-9"})));
    EXPECT_EQ(refreshes, 1);

    // An event's page over the loaded rows; its total, else the loaded one.
    MessengerLoadEvent live;
    live.openedDialogs = dialogs({"x", "b"});
    auto merged = await(pages.first(Channel::all, live, tail, 9, refreshed));
    // Two rows over a tail of three: x and b first, then a and c. The event brought no total, so
    // the loaded 9 stands, and four rows of nine leave more to load.
    EXPECT_EQ(idsOf(merged.dialogs), (Ids{"x", "b", "a", "c"}));
    EXPECT_EQ(merged.total, 9);
    EXPECT_TRUE(merged.hasMore);
    // A total from the event beats the loaded 9. Four merged rows of four in all mean that nothing
    // is left to load.
    live.openedDialogsTotal = 4;
    EXPECT_FALSE(await(pages.first(Channel::all, live, tail, 9, refreshed)).hasMore);
    EXPECT_EQ(await(pages.first(Channel::all, live, std::nullopt, std::nullopt, refreshed)).total, 4);
    live.openedDialogsTotal.reset();
    EXPECT_EQ(await(pages.first(Channel::all, live, std::nullopt, std::nullopt, refreshed)).total, 2)
        << "without any total the rows count";

    // One channel: fetched, the event's page of all channels left aside.
    source.opened = page(dialogs({"s-1"}), 5);
    // The event still carries x and b here, but they may belong to any channel, so they must not
    // show up in a list of one channel. The fetched row s-1 comes on top of the tail instead.
    auto sms = await(pages.first(Channel::sms, live, tail, 3, refreshed));
    EXPECT_EQ(idsOf(sms.dialogs), (Ids{"s-1", "a", "b", "c"}));
    // A first page is asked for at offset 0, and next passes on the offset it is given.
    EXPECT_EQ(source.openedRequests.back(), std::make_pair(Channel::sms, std::int64_t(0)));
    // Still the single call from the beginning: neither the event's pages nor the channel's page
    // read the cache.
    EXPECT_EQ(source.calls("cachedOpened"), 1);

    (void)await(pages.next(Channel::chat, 50));
    EXPECT_EQ(source.openedRequests.back(), std::make_pair(Channel::chat, std::int64_t(50)));
}

// messengerLiveEvent turns the core's events into the list's own variant. The cases pin down which
// kind each becomes, and that a snapshot arrives as a page with none of its values swapped.
TEST(MessengerLiveEventsTest, EachRepublishedEventBecomesTheListsOwnWithItsValues)
{
    // In order: the dialogs without a manager, the rows, the total and whether more follow. The
    // numbers 4 and 9 differ so that an exchange of the two counts would be noticed.
    const CoreDialogsSnapshot snapshot{4, dialogs({"d-1", "d-2"}), 9, true};
    const auto pageOf = [](const MessengerLiveEvent& e) {
        // std::visit needs the same return type from every alternative, hence the spelled-out
        // optional: one branch returns a page and the other nothing.
        return std::visit(
            [](const auto& live) -> std::optional<MessengerWSSPage> {
                // Decided at compile time for each kind of event, so the branch that reads `page`
                // is not compiled for the kinds without that member.
                if constexpr (requires { live.page; })
                    return live.page;
                else
                    return std::nullopt;
            },
            e);
    };
    // The kinds are given as positions in the variant, so reordering its alternatives breaks these
    // numbers, and those in MessengerFeedsTest as well.
    const struct {
        const char* name;
        CoreStreamEvent core;
        std::size_t kind; // the index in MessengerLiveEvent
        bool withPage;
    } cases[] = {
        {"queue", NewDialogNotificationWSSCoreEvent{7}, 0, false},
        {"taken", DialogTakenNotificationWSSCoreEvent{snapshot}, 1, true},
        {"closed", DialogClosedNotificationWSSCoreEvent{snapshot, "d-3"}, 2, true},
        {"auto-closed", DialogAutoClosedNotificationWSSCoreEvent{snapshot, "d-3"}, 3, true},
        {"returned", DialogReturnedToQueueNotificationWSSCoreEvent{"d-3"}, 4, false},
        {"message", ChatMessageWSSCoreEvent{snapshot, {}}, 5, true},
        {"link", CoreOpenDialogFromDeepLinkEvent{"1001", "d-3"}, 6, false},
        {"counter", DialogCounterClearedWSSCoreEvent{"d-3"}, 7, false},
        {"access", ProjectDialogsAccessChangedWSSCoreEvent{true}, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessengerLiveEvent live = messengerLiveEvent(c.core);
        EXPECT_EQ(live.index(), c.kind);
        const auto page = pageOf(live);
        // A failed ASSERT leaves the whole test and not just this round, so the remaining cases
        // don't run after it.
        ASSERT_EQ(page.has_value(), c.withPage);
        if (page) {
            EXPECT_EQ(idsOf(page->openedDialogs), (Ids{"d-1", "d-2"}));
            EXPECT_EQ(page->total, 9);
            EXPECT_TRUE(page->hasMore);
            EXPECT_EQ(page->dialogsWithoutManager, 4);
        }
    }
    // The rows are picked by position: 0 is the queue, 2 the closed dialog, 6 the link and 8 the
    // access. A new case in between shifts them, and std::get then throws because it meets another
    // kind.
    EXPECT_EQ(std::get<MessengerUpdateDialogsWithoutManagerEvent>(messengerLiveEvent(cases[0].core)).count, 7);
    EXPECT_EQ(std::get<MessengerCloseDialogWSSEvent>(messengerLiveEvent(cases[2].core)).dialogId, "d-3");
    const auto link = std::get<MessengerOpenDialogFromDeepLinkEvent>(messengerLiveEvent(cases[6].core));
    EXPECT_EQ(link.projectId, "1001");
    EXPECT_EQ(link.dialogId, "d-3");
    EXPECT_TRUE(std::get<MessengerDialogsAccessChangedEvent>(messengerLiveEvent(cases[8].core)).hasAccess);
}

// An action's result carries the text to show along with the outcome. Closing gives an alert that
// is empty on success; a transfer gives a text either way.
TEST(DialogActionsTest, ClosingAndTransferringSayWhatTheServiceAnswered)
{
    FakeListSource source;
    DialogActions actions(source, source.user);
    EXPECT_TRUE(actions.isSelf("k-1001"));
    EXPECT_FALSE(actions.isSelf("k-77"));

    auto closed = await(actions.close("d-1"));
    EXPECT_TRUE(closed.success);
    EXPECT_EQ(closed.alert, "");
    // The service says no without a reason, so the general text is shown. Once it names a reason,
    // as with closeError below, that text takes its place.
    source.closeAnswer = false;
    EXPECT_EQ(await(actions.close("d-1")).alert, "Failed to close the dialog");
    source.closeError = "Dialog is locked";
    closed = await(actions.close("d-1"));
    EXPECT_FALSE(closed.success);
    EXPECT_EQ(closed.alert, "Dialog is locked") << "the service's own reason";

    // `answered` separates a refusal from a call that failed. Both show the same text and neither
    // is a success, but only after a refusal is it known that the service decided. In the last row
    // the answer would be yes, yet the exception comes first.
    const struct {
        const char* name;
        bool answer;
        bool throws;
        bool success;
        bool answered;
        QString text;
    } transfers[] = {
        {"done", true, false, true, true, "Dialogue transferred successfully"},
        {"refused", false, false, false, true, "Error while transferring dialogue"},
        {"failed", true, true, false, false, "Error while transferring dialogue"},
    };
    for (const auto& c : transfers) {
        SCOPED_TRACE(c.name);
        // The fake is shared by the rounds, so both settings are written each time; otherwise one
        // case would leak into the next.
        source.transferAnswer = c.answer;
        source.transferThrows = c.throws;
        const auto t = await(actions.transfer("d-2", "k-77", std::nullopt));
        EXPECT_EQ(t.success, c.success);
        EXPECT_EQ(t.answered, c.answered);
        EXPECT_EQ(t.text, c.text);
    }
    EXPECT_EQ(DialogActions::returnedToQueue(),
              "Dialog was not transferred, it has been automatically returned to the queue");
}

// After a transfer to himself the agent's own list has gained a dialog, so its first page is
// fetched along with the transfer and comes in `mine`. The field stays empty in the other
// outcomes.
TEST(DialogActionsTest, ADialogTakenByTheAgentHimselfComesWithHisFirstPage)
{
    FakeListSource source;
    DialogActions actions(source, source.user);
    source.opened = page(dialogs({"d-2", "m-1"}), 2);
    const auto taken = await(actions.transfer("d-2", "k-1001", std::nullopt));
    EXPECT_TRUE(taken.success);
    ASSERT_TRUE(taken.mine);
    EXPECT_EQ(idsOf(taken.mine->dialogs), (Ids{"d-2", "m-1"}));
    EXPECT_FALSE(await(actions.transfer("d-2", "k-77", std::nullopt)).mine) << "another manager's: none";
    source.transferAnswer = false;
    EXPECT_FALSE(await(actions.transfer("d-2", "k-1001", std::nullopt)).mine) << "not transferred: none";
    // The transfer succeeds again, so that what follows fails at one point alone, the reload.
    source.transferAnswer = true;
    source.failOpened = true;
    // The service has already moved the dialog, so a failed reload must not turn the result into a
    // failure. A caller therefore has to be ready for success without a page, even when the dialog
    // went to the agent himself.
    const auto unreloaded = await(actions.transfer("d-2", "k-1001", std::nullopt));
    EXPECT_TRUE(unreloaded.success) << "a failed reload is only logged";
    EXPECT_FALSE(unreloaded.mine);
}

class DialogLinksTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so work still queued finishes while the source and
    // the links exist.
    void TearDown() override { finishPostedWork(); }
    // `links` is built from this source, so the source has to be declared first. Members are
    // destroyed in reverse order, which also lets it outlive the links.
    FakeListSource source;
    DialogLinks links{source};
};

// A lookup takes two steps: the service names the client behind the link's dialog, then the open
// dialog with that client is sought. It can end with a dialog, with a client alone or with an
// error, and the caller has to tell the three apart.
TEST_F(DialogLinksTest, ALinkFindsTheOpenDialogWithItsClientOrSaysWhyNot)
{
    auto open = dialog("x-9");
    // This id ties the dialog to the client. The link names x-5 while the open dialog is x-9, so
    // the two can only meet through the client.
    open.externalChatId = "client-x-5";
    source.openWithClient = {open};

    auto found = await(links.lookUp("x-5"));
    EXPECT_EQ(found.client, "client-x-5");
    ASSERT_TRUE(found.open);
    EXPECT_EQ(found.open->id, "x-9");
    ASSERT_NE(links.found("x-9"), nullptr) << "remembered beyond the loaded pages";

    auto none = await(links.lookUp("x-6"));
    EXPECT_EQ(none.client, "client-x-6");
    EXPECT_FALSE(none.open);
    EXPECT_FALSE(none.error);

    // The error is carried in the result rather than thrown, which lets the caller ask refusal for
    // a text fit for the agent.
    source.externalClientError = ErrorResponse("unknown dialog", -11);
    auto failed = await(links.lookUp("x-5"));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(DialogLinks::refusal(failed.error),
              std::optional<QString>("The dialog has been closed and is no longer available"));
    // Takes the same steps under the same error but yields just no dialog, since it is used when
    // something has already gone wrong.
    EXPECT_FALSE(await(links.findExisting("x-5"))) << "the fallback fails silently";
    source.externalClientError.reset();
    EXPECT_EQ(await(links.findExisting("x-5"))->id, "x-9");
}

// A refusal is a code with a text of its own. Anything else gives nothing, and the callers then
// treat it as an ordinary failure.
TEST_F(DialogLinksTest, OnlyTheServicesKnownCodesAreRefusals)
{
    // Wraps the error the way a failed call stores it, since refusal takes an exception pointer
    // and has to find out the type for itself.
    const auto refusalOf = [](ErrorResponse e) { return DialogLinks::refusal(std::make_exception_ptr(e)); };
    EXPECT_EQ(refusalOf(ErrorResponse("e", 403)), std::optional<QString>("Bot was blocked"));
    EXPECT_EQ(refusalOf(ErrorResponse("e", -1013)),
              std::optional<QString>("Failed to initiate dialog. The client already has an open dialog with a "
                                     "manager from your project"));
    // Codes close to the known ones: -1014 lies next to -1013 and 404 next to 403. The match is by
    // single code and not by range.
    for (int other : {-1014, -1017, -1019, 404})
        EXPECT_FALSE(refusalOf(ErrorResponse("e", other))) << other;
    EXPECT_FALSE(refusalOf(ErrorResponse("no code")));
    // An exception of another type must also end in no text instead of escaping from refusal.
    EXPECT_FALSE(DialogLinks::refusal(std::make_exception_ptr(std::runtime_error("not from the service"))));
}

// start sends the message, fetches the first page and looks there for the client's dialog. The
// link is then remembered with the dialog's id by opened, and forgotten when that dialog's chat is
// left.
TEST_F(DialogLinksTest, AFirstMessageStartsTheDialogAndTheLinkIsRememberedUntilItsChatIsLeft)
{
    auto started = dialog("n-1");
    started.externalChatId = "client-x-3";
    // The new dialog stands second, so it is found by its client and not by taking the newest row.
    source.opened = page({dialog("d-1"), started}, 2);
    const auto result = await(links.start("client-x-3", "Hello"));
    EXPECT_EQ(source.initiated, (std::vector<std::pair<std::string, std::string>>{{"client-x-3", "Hello"}}));
    EXPECT_EQ(result.dialogId, std::optional<std::string>("n-1"));
    EXPECT_EQ(result.page.dialogs.size(), 2u);
    // The message goes out all the same; only the dialog's id is unknown, because no row on the
    // page has this client.
    EXPECT_FALSE(await(links.start("client-elsewhere", "Hi")).dialogId) << "not on the first page";

    links.opened("x-3", "n-1");
    EXPECT_TRUE(links.isOpen("x-3"));
    // The link is asked for by its own id, x-3, but leaving goes by the dialog's id. Only n-1, the
    // dialog stored with the link, ends it.
    links.chatLeft("d-1");
    EXPECT_TRUE(links.isOpen("x-3")) << "another chat was left";
    links.chatLeft("n-1");
    EXPECT_FALSE(links.isOpen("x-3"));
}

// settle answers from what is at hand: the link's project and the current one, the dialog, the
// open chat's id and whether the dialog is listed. No outcome means that a lookup is needed,
// whereas an outcome with nothing set means that there is nothing to do.
TEST_F(DialogLinksTest, ALinkIsSettledWithoutALookupWhenItsProjectChatOrListSaysSo)
{
    // The project is compared before anything else. This dialog is listed too, which would open it
    // if the checks ran in another order.
    const auto other = links.settle("2002", 1001, "x-1", "", true);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->otherProject);
    EXPECT_FALSE(other->open) << "not even a listed dialog of another project opens";

    const auto listed = links.settle("1001", 1001, "x-1", "", true);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->otherProject);
    EXPECT_EQ(listed->open, std::optional<std::string>("x-1"));
    // Opening a listed dialog also remembers the link, and the first round below depends on that.
    EXPECT_TRUE(links.isOpen("x-1"));

    // The two rounds isolate two reasons for doing nothing. In the first no chat is open, so only
    // the remembered link can explain it. The second first forgets the link, so only the open
    // chat's id can.
    for (const auto& [name, openChat] : {std::pair{"the link came twice", ""}, std::pair{"its chat is open", "x-1"}}) {
        SCOPED_TRACE(name);
        if (*openChat)
            links.chatLeft("x-1");
        const auto again = links.settle("1001", 1001, "x-1", openChat, true);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->otherProject || again->open || again->askClient) << "nothing to do";
    }
    EXPECT_FALSE(links.settle("1001", 1001, "x-2", "x-1", false)) << "followed by a lookup";
    EXPECT_EQ(source.calls("externalClient"), 0);
}

// follow runs the lookup and turns its result into one of the endings, so the caller does not have
// to read the lookup's error itself.
TEST_F(DialogLinksTest, FollowingALinkEndsInItsOpenDialogAFirstMessageOrARefusal)
{
    auto open = dialog("x-9");
    open.externalChatId = "client-x-5";
    source.openWithClient = {open};

    auto found = await(links.follow("x-5"));
    EXPECT_EQ(found.open, std::optional<std::string>("x-9"));
    EXPECT_TRUE(links.isOpen("x-5")) << "remembered as the link's";
    EXPECT_FALSE(found.refused || found.lookElsewhere || found.askClient || found.started);

    // The client is known but has no open dialog. The client's id travels with the outcome because
    // the first message is sent to the client, not to the dialog of the link.
    auto ask = await(links.follow("x-6"));
    EXPECT_FALSE(ask.open);
    EXPECT_EQ(ask.askClient, std::optional<std::string>("client-x-6"));

    // Code -11 has a text in refusal and ends there. Code 500 has none, so the outcome asks for
    // the open dialog to be looked for elsewhere.
    const struct {
        const char* name;
        int code;
        bool refused;
    } failures[] = {{"a refusal", -11, true}, {"any other failure", 500, false}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        source.externalClientError = ErrorResponse("no client", c.code);
        const auto failed = await(links.follow("x-7"));
        EXPECT_EQ(failed.refused.has_value(), c.refused);
        EXPECT_EQ(failed.lookElsewhere, !c.refused) << "the open dialog is looked for another way";
        EXPECT_FALSE(failed.open || failed.askClient);
    }
}

// create already has the client, while reopen gets it from the service by the dialog's id. From
// there both send the message and end in the page that start returns.
TEST_F(DialogLinksTest, AFirstMessageOrAReopeningEndsInTheStartedPage)
{
    auto started = dialog("n-1");
    started.externalChatId = "client-x-3";
    source.opened = page({dialog("d-1"), started}, 2);

    auto created = await(links.create("x-3", "client-x-3", "Hello"));
    ASSERT_TRUE(created.started);
    EXPECT_EQ(created.started->dialogs.size(), 2u);
    EXPECT_EQ(created.open, std::optional<std::string>("n-1"));
    EXPECT_TRUE(links.isOpen("x-3"));
    // The link is remembered only with a dialog to tie it to. The page has no row for this client,
    // so nothing opens and x-4 stays unknown.
    auto elsewhere = await(links.create("x-4", "client-elsewhere", "Hi"));
    EXPECT_TRUE(elsewhere.started) << "the page comes even without the new dialog";
    EXPECT_FALSE(elsewhere.open);
    EXPECT_FALSE(links.isOpen("x-4"));

    // A reopened dialog is found by its client, which the service names.
    auto reopened = await(links.reopen("x-3", "Back again"));
    EXPECT_EQ(reopened.open, std::optional<std::string>("n-1"));
    // The client was not passed in; it came from looking up x-3, and the message went there.
    EXPECT_EQ(source.initiated.back(), std::make_pair(std::string("client-x-3"), std::string("Back again")));

    // The same split as for following a link: 403 is a known refusal, 500 is not. The error is
    // raised on sending, after the client has been found.
    const struct {
        const char* name;
        int code;
        bool refused;
    } failures[] = {{"a refusal", 403, true}, {"any other failure", 500, false}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        source.initiateError = ErrorResponse("not started", c.code);
        const auto failedCreate = await(links.create("x-3", "client-x-3", "Hello"));
        EXPECT_EQ(failedCreate.refused.has_value(), c.refused);
        EXPECT_EQ(failedCreate.lookElsewhere, !c.refused);
        EXPECT_FALSE(failedCreate.started || failedCreate.open);
        const auto failedReopen = await(links.reopen("x-3", "Back again"));
        EXPECT_EQ(failedReopen.refused.has_value(), c.refused);
        // On code 500 a creation asks for a search elsewhere. A reopening sets neither that nor a
        // refusal, so its outcome brings no chat and no text.
        EXPECT_FALSE(failedReopen.lookElsewhere) << "a reopening looks nowhere else";
        EXPECT_FALSE(failedReopen.started || failedReopen.open);
    }
}

// prompt turns an outcome into what the views show, or into nothing. It tests the fields in a
// fixed order, and a failure costs one more search for an open dialog before it gives up.
TEST_F(DialogLinksTest, EachEndingShowsItsOwnPromptAndAFailureSendsTheAgentToHisOpenDialog)
{
    using Kind = MessengerPresentation::Kind;
    using Outcome = DialogLinks::Outcome;
    auto open = dialog("x-9");
    open.externalChatId = "client-x-5";
    source.openWithClient = {open};
    // Starts from an empty outcome and sets just the fields a case names, so the cases stay short
    // and the other fields keep their defaults.
    const auto with = [](auto set) {
        Outcome out;
        set(out);
        return out;
    };
    const struct {
        const char* name;
        std::string link;
        Outcome out;
        // Whether the opened chat takes the place of the current route. It is passed on when the
        // outcome names a chat. It is true in the failure case as well, where the prompt still
        // says false: a dialog found that way does not replace the route.
        bool replace;
        std::optional<Kind> kind; // none: nothing is shown
        QVariantMap args;
    } cases[] = {
        {"another project, whatever else", "x-1", with([](Outcome& o) {
             o.otherProject = true;
             o.open = "x-1";
         }),
         false, Kind::deepLinkProjectMismatch, {}},
        {"a refusal", "x-1", with([](Outcome& o) { o.refused = QString("Bot was blocked"); }), false,
         Kind::notification, {{"message", "Bot was blocked"}, {"type", int(ui::SnackBarType::Alert)}}},
        {"a failure, his open dialog found", "x-5", with([](Outcome& o) { o.lookElsewhere = true; }), true,
         Kind::openDialogFromDeepLink, {{"dialogId", "x-9"}, {"replaceCurrentRoute", false}}},
        {"a failure, no open dialog", "x-6", with([](Outcome& o) { o.lookElsewhere = true; }), false, std::nullopt,
         {}},
        {"the chat to open", "x-1", with([](Outcome& o) { o.open = "n-1"; }), true, Kind::openDialogFromDeepLink,
         {{"dialogId", "n-1"}, {"replaceCurrentRoute", true}}},
        {"a first message asked for", "x-6", with([](Outcome& o) { o.askClient = "client-x-6"; }), false,
         Kind::showDeepLinkTextInputDialog, {{"dialogId", "x-6"}, {"externalClientId", "client-x-6"}}},
        {"nothing to do", "x-1", Outcome{}, false, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prompt = await(links.prompt(c.link, c.out, c.replace));
        ASSERT_EQ(prompt.has_value(), c.kind.has_value());
        if (!prompt)
            continue;
        EXPECT_EQ(prompt->kind, *c.kind);
        const QVariantMap args = messenger_prompts::args(*prompt);
        // Only the named fields are compared here; MessengerPromptsTest covers the full set of a
        // presentation's fields.
        for (auto it = c.args.begin(); it != c.args.end(); ++it)
            EXPECT_EQ(args.value(it.key()), it.value()) << it.key().toStdString();
    }
    // Two of the cases set lookElsewhere, x-5 and x-6, and these account for both calls. The other
    // endings are decided from the outcome alone.
    EXPECT_EQ(source.calls("externalClient"), 2) << "only a failure looks the client up";
}

// Whitespace goes from both ends and stays inside, so "Hello there" keeps its space. A text with
// nothing left gives no value, which is different from an empty message to send.
TEST_F(DialogLinksTest, AFirstMessageIsSentTrimmedAndABlankOneNotAtAll)
{
    const struct {
        const char* typed;
        std::optional<std::string> sent;
    } cases[] = {{"Hello", "Hello"}, {"  Hello there \n", "Hello there"}, {"", std::nullopt}, {" \t\n ", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(DialogLinks::firstMessage(QString::fromUtf8(c.typed)), c.sent) << c.typed;
}

// OpenChat ties together the window's open chat, the lists of the three tabs and the dialogs found
// by links. It answers which chat is open, where its dialog is and whether the agent may write in
// it.
TEST(OpenChatTest, OnlyTheOpenChatsDialogLeavesItAndAChatOpensFromAnyTabOrALink)
{
    FakeListSource source;
    FakeMainWindow window;
    DialogLinks links(source);
    User user;
    // The agent's id, which is compared with the id of a dialog's assigned manager further down.
    user.ketuId = "m-7";
    OpenChat chat(window, links, user);

    chat.open("d-1");
    EXPECT_EQ(window.openChat, "d-1");
    // leave returns true only for the chat that is open. An empty id must not match either, or an
    // event without a dialog could close the chat.
    for (const char* other : {"d-2", ""}) {
        EXPECT_FALSE(chat.leave(other)) << other;
        EXPECT_EQ(chat.id(), "d-1") << "another dialog's chat is left";
    }
    EXPECT_TRUE(chat.leave("d-1"));
    EXPECT_EQ(window.openChat, "");
    // The first call cleared the open chat, so a repeated event for the same dialog has no further
    // effect.
    EXPECT_FALSE(chat.leave("d-1")) << "left once";

    MessengerLoadedState s;
    s.openedDialogs = {dialog("m-1")};
    s.projectDialogs = {dialog("p-1")};
    s.archivedDialogs = {dialog("c-1")};
    for (const char* id : {"m-1", "p-1", "c-1"}) {
        ASSERT_NE(chat.find(&s, id), nullptr) << id;
        EXPECT_EQ(chat.find(&s, id)->id, id);
    }
    EXPECT_EQ(chat.find(&s, "x-9"), nullptr);
    EXPECT_EQ(chat.find(nullptr, "m-1"), nullptr) << "no lists while they load";
    auto beyond = dialog("x-9");
    beyond.externalChatId = "client-x-5";
    source.openWithClient = {beyond};
    // The lookup is what makes x-9 known to the links. The same id was not found a few lines
    // earlier, when no list and no link had it.
    ASSERT_TRUE(await(links.lookUp("x-5")).open);
    // The type is written out because &s and nullptr have different types, from which the list's
    // element type could not be deduced. The second round shows that a link's dialog is found even
    // without lists.
    for (const MessengerLoadedState* lists : std::initializer_list<const MessengerLoadedState*>{&s, nullptr})
        EXPECT_NE(chat.find(lists, "x-9"), nullptr) << "a dialog a link found lies beyond the loaded pages";

    // The agent writes in a dialog not closed that is his own or assigned to him.
    const auto held = [](const char* id, const char* manager, bool closed) {
        auto d = dialog(id);
        if (*manager)
            d.assignedManager = MessengerDialogAssignedManager{manager, "Manager"};
        if (closed)
            d.closedAt = QDateTime::fromSecsSinceEpoch(1700000000);
        return d;
    };
    // "His own" means listed in his own tab, whatever manager the row names: m-1 has none and
    // still counts. p-1 is in another tab, so its manager's id has to be m-7. A closing time rules
    // out both.
    const struct {
        const char* name;
        MessengerDialog dialog;
        bool canSend;
    } cases[] = {
        {"his own", held("m-1", "", false), true},
        {"assigned to him", held("p-1", "m-7", false), true},
        {"another manager's", held("p-1", "m-8", false), false},
        {"without a manager", held("p-1", "", false), false},
        {"his own but closed", held("m-1", "m-7", true), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chat.canSend(&s, c.dialog), c.canSend) << c.name;
    // The same dialog as in the first case, which passed only because it was in his own list.
    // Without lists and without a manager nothing speaks for him.
    EXPECT_FALSE(chat.canSend(nullptr, held("m-1", "", false))) << "no lists: not his own";
    // Queued work is finished here while the source, the window and the links still exist, since a
    // plain TEST has no TearDown to do it.
    finishPostedWork();
}

// The row and the total have to move together: 9 becomes 8 when p-1 goes. An id that isn't in the
// tab must leave the total alone, or a repeated event would lower it each time.
TEST(DialogTabsTest, ADroppedDialogLeavesItsTabAndItsTotal)
{
    using Tab = MessengerScopeTab;
    MessengerLoadedState s;
    s.projectDialogs = dialogs({"p-1", "p-2"});
    s.projectDialogsTotal = 9;
    s.openedDialogs = dialogs({"p-1"});
    s.openedDialogsTotal = 1;
    DialogTabs::drop(s, Tab::all, "p-1");
    EXPECT_EQ(idsOf(s.projectDialogs), (Ids{"p-2"}));
    EXPECT_EQ(s.projectDialogsTotal, 8);
    EXPECT_EQ(idsOf(s.openedDialogs), (Ids{"p-1"})) << "another tab keeps it";
    DialogTabs::drop(s, Tab::all, "p-9");
    EXPECT_EQ(s.projectDialogsTotal, 8) << "a dialog not in the tab moves nothing";
}

// withOpened returns the new state at once and writes the same rows, total and hasMore to the
// cache in the background. The view does not wait for the write and does not learn of its failure.
TEST(OpenedCacheTest, ARowChangeMovesTheTotalAndGoesToTheCacheAndAFailedWriteIsOnlyLogged)
{
    FakeListSource source;
    OpenedCache cache(source);
    MessengerLoadedState s;
    s.openedDialogs = dialogs({"a", "b", "c"});
    s.openedDialogsTotal = 10;
    s.openedDialogsHasMore = true;

    // One of three rows goes, so the total is 10 - (3 - 2) = 9.
    const auto next = cache.withOpened(s, dialog_rows::without(s.openedDialogs, "b"));
    // The write is only queued by the call above, so it has to run before the fake's record of it
    // can be read.
    finishPostedWork();
    EXPECT_EQ(idsOf(next.openedDialogs), (Ids{"a", "c"}));
    EXPECT_EQ(next.openedDialogsTotal, 9);
    EXPECT_TRUE(next.openedDialogsHasMore);
    ASSERT_EQ(source.cached.size(), 1u);
    EXPECT_EQ(idsOf(source.cached[0].dialogs), (Ids{"a", "c"}));
    EXPECT_EQ(source.cached[0].total, 9);
    EXPECT_TRUE(source.cached[0].hasMore);

    source.failCache = true;
    // Starts again from the unchanged `s`. The new rows are returned as before, and the size below
    // stays at 1 because the failing write added nothing.
    const auto kept = cache.withOpened(s, dialogs({"a"}));
    finishPostedWork();
    EXPECT_EQ(idsOf(kept.openedDialogs), (Ids{"a"})) << "the rows shown whatever the cache";
    EXPECT_EQ(source.cached.size(), 1u);
}

// The views receive a presentation as a map with a fixed set of keys, whatever its kind. The kind
// tells them which of the values matter.
TEST(MessengerPromptsTest, EachPresentationCarriesItsOwnFieldsToTheViews)
{
    namespace prompts = messenger_prompts;
    using Kind = MessengerPresentation::Kind;
    using Tab = MessengerScopeTab;
    const struct {
        const char* name;
        MessengerPresentation p;
        Kind kind;
        // A dialog returned to the queue has the same kind as one closed automatically, so there
        // only the message tells the two apart.
        QVariantMap args; // the fields that differ from a bare presentation's
    } cases[] = {
        {"notification", prompts::notification("Saved", ui::SnackBarType::Info), Kind::notification,
         {{"message", "Saved"}, {"type", int(ui::SnackBarType::Info)}}},
        {"auto-closed", prompts::chatAutoClosed(), Kind::dialogAutoClosed,
         {{"message", "This dialog was automatically closed due to no response from the client"}}},
        {"returned", prompts::chatReturnedToQueue(), Kind::dialogAutoClosed,
         {{"message", "The dialog has been returned to the queue because the client has been waiting for a reply "
                      "for a long time"}}},
        {"restore channel", prompts::restoreChannel(Tab::closed, MessengerProjectDialogChannel::sms),
         Kind::restoreChannel, {{"tab", int(Tab::closed)}, {"channel", int(MessengerProjectDialogChannel::sms)}}},
        {"switch tab", prompts::switchToTab(Tab::all), Kind::switchToScopeTab, {{"tab", int(Tab::all)}}},
        {"open", prompts::openDialog("d-1", true), Kind::openDialogFromDeepLink,
         {{"dialogId", "d-1"}, {"replaceCurrentRoute", true}}},
        {"mismatch", prompts::projectMismatch(), Kind::deepLinkProjectMismatch, {}},
        {"first message", prompts::askFirstMessage("d-2", "client-7"), Kind::showDeepLinkTextInputDialog,
         {{"dialogId", "d-2"}, {"externalClientId", "client-7"}}},
    };
    // The map of a presentation with nothing set is the basis for comparison. A QVariantMap keeps
    // its keys sorted, so the expected names are in alphabetical order.
    const QVariantMap bare = prompts::args(MessengerPresentation{});
    EXPECT_EQ(bare.keys(), (QStringList{"channel", "dialogId", "externalClientId", "message", "replaceCurrentRoute",
                                        "tab", "type"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.p.kind, c.kind);
        // The bare values are overwritten with those the case names, and then the full set is
        // compared. A builder that sets a field it should leave alone therefore fails too.
        QVariantMap expected = bare;
        for (auto it = c.args.begin(); it != c.args.end(); ++it)
            expected.insert(it.key(), it.value());
        const QVariantMap args = prompts::args(c.p);
        for (const QString& key : expected.keys())
            EXPECT_EQ(args.value(key), expected.value(key)) << key.toStdString();
    }
}

// A full load replaces the agent's own tab and marks the other two as not loaded, but keeps their
// rows and channels so that something can be shown until their pages come. clearLocked is the
// opposite: without access those rows have to go.
TEST(DialogTabsTest, AFullLoadKeepsTheOtherTabsRowsAndLostAccessEmptiesThem)
{
    using Tab = MessengerScopeTab;
    using Channel = MessengerProjectDialogChannel;
    MessengerLoadedState before;
    DialogTabs::setFirstPage(before, Tab::all, Channel::chat, page(dialogs({"p-1"}), 4, true), QDateTime());
    DialogTabs::setFirstPage(before, Tab::closed, Channel::sms, page(dialogs({"c-1"}), 1), QDateTime());
    // Both channel totals are known before, and the new page brings one of them. So 5 becomes 9
    // for the chats, while the 3 for SMS survives.
    before.openedDialogsSmsTotal = 3;
    before.openedDialogsChatTotal = 5;
    before.isDataLoading = true;

    auto first = page(dialogs({"m-1", "m-2"}), 12, true);
    first.chatTotal = 9;
    const auto next = DialogTabs::afterFullLoad(before, Channel::all, first, 6, true);
    EXPECT_EQ(idsOf(next.openedDialogs), (Ids{"m-1", "m-2"}));
    EXPECT_EQ(next.openedDialogsTotal, 12);
    EXPECT_TRUE(next.openedDialogsHasMore);
    EXPECT_EQ(next.openedDialogsSmsTotal, std::optional<std::int64_t>(3)) << "a count the page lacks stays";
    EXPECT_EQ(next.openedDialogsChatTotal, std::optional<std::int64_t>(9));
    EXPECT_EQ(next.dialogsWithoutManager, 6);
    EXPECT_TRUE(next.hasAccessToAllDialogs);
    EXPECT_FALSE(next.isDataLoading);
    EXPECT_EQ(idsOf(next.projectDialogs), (Ids{"p-1"}));
    EXPECT_EQ(next.projectDialogsTotal, 4);
    EXPECT_EQ(next.projectDialogsChannel, Channel::chat);
    EXPECT_EQ(idsOf(next.archivedDialogs), (Ids{"c-1"}));
    EXPECT_EQ(next.archivedDialogsChannel, Channel::sms);
    // The rows are there but the tab counts as not loaded. canLoadMore refuses such a tab, so no
    // second page is joined to old rows before a new first page has come.
    EXPECT_FALSE(next.hasLoadedProjectDialogs || next.hasLoadedArchivedDialogs) << "shown as loading";
    EXPECT_FALSE(next.projectDialogsUpdatedAt || next.archivedDialogsUpdatedAt);

    // find returns a pointer into the state's own lists, not a copy, so it is good only while that
    // state and its lists stay as they are.
    EXPECT_EQ(DialogTabs::find(next, "c-1"), &next.archivedDialogs[0]);
    EXPECT_EQ(DialogTabs::find(next, "m-2"), &next.openedDialogs[1]);
    EXPECT_EQ(DialogTabs::find(next, "nowhere"), nullptr);
    // One line for the log: the rows of each tab, the queue count given to afterFullLoad, and the
    // first row of the agent's own tab with its unread count.
    EXPECT_EQ(DialogTabs::summary(next), "rows shown: mine 2, all 1, closed 1, queued 6, top m-1 unread 0");

    // A copy, so that `before`, with rows in both tabs, is what gets emptied here.
    MessengerLoadedState locked = before;
    DialogTabs::clearLocked(locked);
    EXPECT_TRUE(locked.projectDialogs.empty() && locked.archivedDialogs.empty());
    EXPECT_EQ(locked.projectDialogsTotal, 0);
    EXPECT_FALSE(locked.projectDialogsHasMore || locked.hasLoadedProjectDialogs || locked.hasLoadedArchivedDialogs);
}

// The page sends plain numbers, and these become typed events. The two inputs fail differently: an
// unknown channel such as 9 falls back to all channels, but an unknown tab gives no event, as
// there is no list it could stand for.
TEST(DialogTabsTest, ThePagesVerbsBecomeEachTabsOwnEvents)
{
    using Channel = MessengerProjectDialogChannel;
    const struct {
        int tab;
        int channel;
        std::size_t kind; // the index in DialogTabs::Reload and DialogTabs::More
        Channel asked;
    } cases[] = {{0, 1, 0, Channel::sms}, {1, 2, 1, Channel::chat}, {2, 0, 2, Channel::all}, {1, 9, 1, Channel::all}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + "/" + std::to_string(c.channel));
        const auto reload = DialogTabs::reload(c.tab, c.channel);
        ASSERT_TRUE(reload);
        EXPECT_EQ(reload->index(), c.kind);
        // The alternatives are separate types that share a `channel` member, so one generic lambda
        // can check them all.
        std::visit([&](const auto& e) { EXPECT_EQ(e.channel, c.asked); }, *reload);
        ASSERT_TRUE(DialogTabs::more(c.tab));
        EXPECT_EQ(DialogTabs::more(c.tab)->index(), c.kind);
    }
    for (int none : {-1, 3}) {
        EXPECT_FALSE(DialogTabs::reload(none, 0)) << none;
        EXPECT_FALSE(DialogTabs::more(none)) << none;
    }
}

// fetch chooses the list by tab and passes channel and offset on. The agent's own tab goes through
// OpenedPages, and the tab of all dialogs is filtered by QueueReturns on its way.
TEST(TabPagesTest, EachTabsPagesComeFromItsOwnList)
{
    using Tab = MessengerScopeTab;
    using Channel = MessengerProjectDialogChannel;
    FakeListSource source;
    OpenedPages opened(source);
    QueueReturns returns;
    TabPages pages(source, opened, returns);
    source.openedMore = page(dialogs({"m-51"}), 51);
    source.projectMore = page(dialogs({"p-51", "p-52"}), 52);
    source.closedMore = page(dialogs({"c-51"}), 51);
    // Marked before the request, and the dialog has no manager in the answer, so the filter hides
    // it.
    returns.returned("p-52");

    EXPECT_EQ(idsOf(await(pages.fetch(Tab::mine, Channel::sms, 50)).dialogs), (Ids{"m-51"}));
    EXPECT_EQ(source.openedRequests.back(), std::make_pair(Channel::sms, std::int64_t(50)));
    const auto project = await(pages.fetch(Tab::all, Channel::chat, 50));
    EXPECT_EQ(idsOf(project.dialogs), (Ids{"p-51"})) << "a dialog returned to the queue is hidden";
    // The service said 52 and one row is hidden, so 51 remain.
    EXPECT_EQ(project.total, 51);
    EXPECT_EQ(idsOf(await(pages.fetch(Tab::closed, Channel::all, 50)).dialogs), (Ids{"c-51"}));
    using Request = std::tuple<std::string, Channel, std::int64_t>;
    // Two entries only: the agent's own page was asked for through the other record, so it is
    // missing here.
    EXPECT_EQ(source.secondaryRequests,
              (std::vector<Request>{{"project", Channel::chat, 50}, {"closed", Channel::all, 50}}));
}

// A dialog counts as taken again when it is in the agent's own list, even with no manager named,
// or in the project list with a manager. Listed there without one, or not listed at all, it stays
// hidden.
TEST(QueueReturnsTest, ADialogSeenReassignedInTheListsCountsAsReturnedNoMore)
{
    auto assigned = dialog("p-2");
    assigned.assignedManager = MessengerDialogAssignedManager{"k-2", "Olga"};
    const Rows opened = dialogs({"m-1"});
    const Rows project{dialog("p-1"), assigned};
    const struct {
        const char* id;
        bool stillReturned;
    } cases[] = {{"m-1", false}, {"p-2", false}, {"p-1", true}, {"elsewhere", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // New for each round, so a mark left by one id can't affect the next.
        QueueReturns returns;
        returns.returned(c.id);
        returns.forgetIfReassigned(c.id, opened, project);
        EXPECT_EQ(returns.isReturned(c.id), c.stillReturned);
    }
}

// This form of first takes the shown state instead of a tail. It lays the event's rows over the
// state's own, less the dialog the event drops: x comes on top of a, b, c without b, which gives
// x, a, c.
TEST(OpenedPagesTest, AFullLoadOverTheShownListKeepsItsRowsLessTheClosedDialog)
{
    using Channel = MessengerProjectDialogChannel;
    FakeListSource source;
    OpenedPages pages(source);
    MessengerLoadedState now;
    now.openedDialogs = dialogs({"a", "b", "c"});
    now.openedDialogsTotal = 7;
    MessengerLoadEvent live = realtimeLoad(MessengerWSSPage{dialogs({"x"}), 0, false, 2}, "b");
    // realtimeLoad has copied the page's total, 0 here. It is cleared so that the shown total of 7
    // has to be used.
    live.openedDialogsTotal.reset();
    const auto merged = await(pages.first(Channel::all, live, &now, {}));
    EXPECT_EQ(idsOf(merged.dialogs), (Ids{"x", "a", "c"}));
    EXPECT_EQ(merged.total, 7) << "the shown total stands in for the page's";
    // With no state there are no rows to keep, so the event's page stands alone.
    EXPECT_EQ(idsOf(await(pages.first(Channel::all, live, nullptr, {})).dialogs), (Ids{"x"}));
}

// A full load needs two answers, the page and the number of dialogs waiting in the queue. Both are
// requested side by side, and the count only when the event doesn't bring it.
TEST(OpenedPagesTest, AFullLoadAsksForTheQueueCountUnlessItsEventCarriesOne)
{
    using Channel = MessengerProjectDialogChannel;
    FakeListSource source;
    OpenedPages pages(source);
    source.opened = page(dialogs({"c-1"}));
    source.withoutManager = 4;
    std::vector<std::int64_t> refreshedCounts;
    const auto queueRefreshed = [&](const std::int64_t& n) { refreshedCounts.push_back(n); };

    // Both asked for before either answers.
    source.hold("cachedOpened");
    auto held = pages.firstWithQueue(Channel::all, MessengerLoadEvent{}, nullptr, {}, queueRefreshed);
    // Counted while the page is still held back and before the task is awaited. Had the count
    // waited for the page, this would be 0.
    EXPECT_EQ(source.calls("cachedCount"), 1);
    source.open("cachedOpened");
    const auto cached = await(held);
    EXPECT_EQ(idsOf(cached.page.dialogs), (Ids{"c-1"}));
    EXPECT_EQ(cached.queued, 4);
    // The cached count is returned first, and a newer one comes later through the callback, just
    // as the page's refresh does.
    source.countUpdate(6);
    EXPECT_EQ(refreshedCounts, (std::vector<std::int64_t>{6}));

    const auto live = await(pages.firstWithQueue(
        Channel::all, realtimeLoad(MessengerWSSPage{dialogs({"x"}), 1, false, 9}), nullptr, {}, queueRefreshed));
    // The event's page carries 9 dialogs without a manager, and that value is used although the
    // source would have said 4.
    EXPECT_EQ(live.queued, 9);
    EXPECT_EQ(source.calls("cachedCount"), 1) << "the event's count stands";
}

// realtimeLoad copies the page's values into a load request and adds the dialog to drop, if one is
// named. readInOpenChat comes before it in spirit but stands alone: it returns the page with the
// open chat's unread count at 0.
TEST(MessengerLiveEventsTest, ARealTimePageAsksForAFullLoadWithTheOpenChatRead)
{
    const MessengerWSSPage page{{dialog("d-1", 3), dialog("d-2", 4)}, 9, true, 5};
    const auto load = realtimeLoad(page, "d-7");
    ASSERT_TRUE(load.openedDialogs);
    EXPECT_EQ(idsOf(*load.openedDialogs), (Ids{"d-1", "d-2"}));
    EXPECT_EQ(load.openedDialogsTotal, std::optional<std::int64_t>(9));
    EXPECT_EQ(load.openedDialogsHasMore, std::optional<bool>(true));
    EXPECT_EQ(load.dialogsWithoutManager, std::optional<std::int64_t>(5));
    EXPECT_EQ(load.dropDialogId, std::optional<std::string>("d-7"));
    // Without a second argument no dialog is dropped; the field is unset rather than an empty id.
    EXPECT_FALSE(realtimeLoad(page).dropDialogId);

    const auto unreadOf = [](const MessengerWSSPage& p) {
        return std::vector<std::int64_t>{p.openedDialogs[0].unreadCount, p.openedDialogs[1].unreadCount};
    };
    // Only d-2 goes from 4 to 0. The page itself is unchanged, so the next two calls see 3 and 4
    // again, and an empty or unlisted id clears nothing.
    EXPECT_EQ(unreadOf(readInOpenChat(page, "d-2")), (std::vector<std::int64_t>{3, 0}));
    EXPECT_EQ(unreadOf(readInOpenChat(page, "")), (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(unreadOf(readInOpenChat(page, "elsewhere")), (std::vector<std::int64_t>{3, 4}));
}

// MessengerFeeds listens to the window's events and to the source's drafts, and passes both on in
// the list's own types. stop ends both, and so does destroying the object.
TEST(MessengerFeedsTest, EventsAndDraftsComeAsTheListsOwnUntilStopped)
{
    FakeListSource source;
    FakeMainWindow window;
    // These stand outside the inner block because the callbacks hold them by reference and have to
    // find them alive for as long as the feeds run.
    std::vector<std::size_t> live;
    std::vector<MessengerUpdateDialogDraftEvent> drafts;
    {
        MessengerFeeds feeds(window, source);
        feeds.start([&](MessengerLiveEvent e) { live.push_back(e.index()); },
                    [&](MessengerUpdateDialogDraftEvent d) { drafts.push_back(std::move(d)); });
        window.publish(NewDialogNotificationWSSCoreEvent{7});
        window.publish(DialogCounterClearedWSSCoreEvent{"d-3"});
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000);
        const auto fromClient = MessengerDialogChatMessageDirection::fromClient;
        source.draftListener(MessengerDraft{"d-1", fromClient, "last", at, "half"});
        // Positions in MessengerLiveEvent: 0 is the queue count and 7 the cleared counter, in the
        // order they were published.
        EXPECT_EQ(live, (std::vector<std::size_t>{0, 7}));
        ASSERT_EQ(drafts.size(), 1u);
        EXPECT_EQ(drafts[0].dialogId, "d-1");
        EXPECT_EQ(drafts[0].draftText, std::optional<std::string>("half"));
        EXPECT_EQ(drafts[0].lastMessage, std::optional<std::string>("last"));
        EXPECT_EQ(drafts[0].direction, MessengerDialogChatMessageDirection::fromClient);
        EXPECT_EQ(drafts[0].lastMessageTime, std::optional<QDateTime>(at));

        feeds.stop();
        EXPECT_FALSE(window.listening());
        EXPECT_FALSE(source.draftListener);
        // Started again so that the destructor has something to stop. Without this, the checks
        // after the block would hold from the stop above alone.
        feeds.start([&](MessengerLiveEvent e) { live.push_back(e.index()); },
                    [&](MessengerUpdateDialogDraftEvent d) { drafts.push_back(std::move(d)); });
    }
    EXPECT_FALSE(window.listening()) << "its end stops both";
    EXPECT_FALSE(source.draftListener);
}

} // namespace
} // namespace tvy::test
