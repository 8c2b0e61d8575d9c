// The dialog list's handler parts behind a bare controller on the fake clock.
// Real-time events: which ask for a full load and with what, which change the
// rows in place, what a dialog that leaves takes with it and what the agent
// is told when it was his open chat. Links: which settle at once and which
// are looked up under the progress bar, and what a started or reopened
// dialog leaves in the agent's rows and the cache.

#include "bloc/bloc/bloc.h"
#include "bloc/bloc/emit_changed.h"
#include "bloc/messenger/dialog_links.h"
#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger/link_handlers.h"
#include "bloc/messenger/live_handlers.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"
#include "bloc/messenger/queue_returns.h"
#include "messenger_fakes.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvy::test::messenger_handlers {
namespace {

using State = MessengerState;
using Loaded = MessengerLoadedState;
using Kind = MessengerPresentation::Kind;
using Ids = std::vector<std::string>;

Ids ids(const std::vector<MessengerDialog>& list)
{
    Ids out;
    for (const auto& d : list)
        out.push_back(d.id);
    return out;
}

// A controller of the list's state that hands a part's events to it, emits
// and presents what each comes to as MessengerBloc does, and records the
// loads it asks for, the events it adds and what it tells (with whether a
// new state went with it).
class LiveFixture : public Bloc<State, MessengerPresentation> {
public:
    explicit LiveFixture(State initial) : Bloc(std::move(initial)) {}
    // The handlers hold a reference to the part, so the part must live until this fixture has been
    // closed.
    void route(LiveHandlers& part)
    {
        answer<MessengerGetFreeDialogWSSEvent, MessengerChatMessageWSSEvent, MessengerCloseDialogWSSEvent,
               MessengerDialogAutoClosedWSSEvent, MessengerDialogReturnedToQueueWSSEvent,
               MessengerDialogCounterClearedWSSEvent, MessengerDialogsAccessChangedEvent,
               MessengerUpdateDialogDraftEvent>(part);
    }
    void route(LinkHandlers& part)
    {
        follow<MessengerOpenDialogFromDeepLinkEvent, MessengerCreateDialogFromDeepLinkWithTextEvent,
               MessengerReopenArchivedDialogEvent>(part);
    }
    // Events and loads asked for are just recorded and not fed back into the fixture. A test
    // therefore sees the request itself, and the state changes only by what the part answers
    // directly.
    LiveHandlers::Ports ports(MessengerListSource& source, OpenChat& chat, OpenedCache& cache, QueueReturns& returns)
    {
        return {.tag = "MessengerBloc",
                .add = [this](LiveHandlers::Event e) { added.push_back(std::move(e)); },
                .load = [this](MessengerLoadEvent e) { loads.push_back(std::move(e)); },
                .source = source,
                .chat = chat,
                .cache = cache,
                .returns = returns};
    }
    LinkHandlers::Ports ports(const User& user, DialogLinks& links, OpenChat& chat, OpenedCache& cache)
    {
        return {.tag = "MessengerBloc", .user = user, .links = links, .chat = chat, .cache = cache};
    }
    // Throws if the state isn't the loaded one, so a test that starts from another state must look
    // at state() instead.
    const Loaded& loaded() const { return std::get<Loaded>(state()); }

    std::vector<LiveHandlers::Event> added;
    std::vector<MessengerLoadEvent> loads;
    std::vector<std::pair<Kind, bool>> told;
    std::vector<MessengerPresentation> presented;

private:
    void tell(const MessengerPresentation& e, bool withState)
    {
        told.push_back({e.kind, withState});
        presented.push_back(e);
    }
    // Registers one handler per event type. The order within it is what the tests observe:
    // toldFirst goes out before the new state, told after it.
    template <class... Es>
    void answer(LiveHandlers& part)
    {
        (on<Es>([this, &part](const Es& e, Emitter<State>& emitter) {
             LiveHandlers::Outcome out = part.handle(state(), e);
             if (out.toldFirst)
                 tell(*out.toldFirst, false);
             if (out.next)
                 emitter(std::move(*out.next));
             // The state was moved out above, but the optional still has a value after that, so
             // has_value() tells whether a state was emitted.
             if (out.told)
                 tell(*out.told, out.next.has_value());
         }),
         ...);
    }
    // Runs a link to its end and applies the outcome, rows before the word to the agent. The flag
    // is false throughout, as link presentations aren't tied to a state.
    template <class E>
    Task<void> followOne(LinkHandlers& part, const E& e, Emitter<State>& emitter)
    {
        LinkHandlers::Outcome out = co_await part.handle(state(), e);
        // state() is read again after the wait, so the rows are put on the state as it is now and
        // not on the one the lookup started from.
        if (out.rows)
            emitChangedFrom<Loaded>(state(), emitter,
                                    [&](Loaded& s) { DialogTabs::setRows(s, MessengerScopeTab::mine, *out.rows); });
        if (out.told)
            tell(*out.told, false);
    }
    template <class... Es>
    void follow(LinkHandlers& part)
    {
        (on<Es>([this, &part](const Es& e, Emitter<State>& emitter) { return followOne(part, e, emitter); }), ...);
    }
};

class LiveHandlersTest : public ::testing::Test {
protected:
    // "m-2" stands in both the agent's and the project's rows, so a test can tell a change in one
    // list from a change in both. The two filters differ, sms and chat, so a reload that mixed
    // them up would show.
    void SetUp() override
    {
        setClock(&clock);
        Loaded s;
        s.openedDialogs = {dialog("m-1", 2), dialog("m-2", 5)};
        s.openedDialogsTotal = 2;
        s.projectDialogs = {dialog("p-1"), dialog("m-2")};
        s.projectDialogsTotal = 2;
        s.archivedDialogs = dialogs({"c-1"});
        s.hasAccessToAllDialogs = true;
        s.projectDialogsChannel = MessengerProjectDialogChannel::sms;
        s.archivedDialogsChannel = MessengerProjectDialogChannel::chat;
        start(s);
    }
    // The fixture is closed and posted work drained while the fake clock is still in place; the
    // clock is a member and mustn't stay installed beyond the test.
    void TearDown() override
    {
        shut();
        finishPostedWork();
        setClock(nullptr);
    }
    // Replaces the fixture and its part but keeps source, chat, cache and returns, so their
    // records run on across a restart within one test. The state comes by value and may be taken
    // from the fixture that is about to be closed.
    void start(State initial)
    {
        shut();
        fixture = std::make_unique<LiveFixture>(std::move(initial));
        part = std::make_unique<LiveHandlers>(fixture->ports(source, chat, cache, returns));
        fixture->route(*part);
    }
    // Can be called with nothing running, which start() and the derived TearDown rely on.
    void shut()
    {
        if (fixture) {
            // The task is held in a variable so that it lives while the events that finish the
            // closing are processed. Only then may the part go, since the handlers refer to it.
            auto done = fixture->close();
            processEvents();
        }
        part.reset();
        fixture.reset();
    }
    // Adds the event and lets due timers and posted work finish, so the expectations can follow
    // directly.
    template <class E>
    void run(E event)
    {
        fixture->add(std::move(event));
        clock.runDue();
        finishPostedWork();
    }

    // Declaration order matters: chat is built from window, links and user, and cache from source.
    // The fixture and the part come last and so are destroyed before everything they refer to.
    FakeClock clock;
    FakeListSource source;
    FakeMainWindow window;
    DialogLinks links{source};
    User user;
    OpenChat chat{window, links, user};
    OpenedCache cache{source};
    QueueReturns returns;
    std::unique_ptr<LiveFixture> fixture;
    std::unique_ptr<LiveHandlers> part;
};

TEST_F(LiveHandlersTest, ARealTimePageAsksForAFullLoadAndADialogThatLeavesTakesItsFiles)
{
    // Total 7 and 3 dialogs without a manager differ from the two rows here and the seeded totals
    // of 2, so a load that counted rows instead of passing the page's numbers on would fail.
    const MessengerWSSPage page{{dialog("m-1", 4), dialog("m-3", 1)}, 7, true, 3};
    // Stays open through all the cases. Only the message case clears its unread count, from 1 to
    // 0; a taken or closed dialog leaves the 1 as it came.
    chat.open("m-3");
    const struct {
        const char* name;
        std::function<void()> event;
        std::vector<std::int64_t> unread; // of the page's rows in the load
        std::optional<std::string> dropped;
        Ids removedMedia;
    } cases[] = {
        {"a taken dialog", [&] { run(MessengerGetFreeDialogWSSEvent{{}, page}); }, {4, 1}, std::nullopt, {}},
        {"a message: the open chat is read", [&] { run(MessengerChatMessageWSSEvent{{}, page}); }, {4, 0},
         std::nullopt, {}},
        {"a closed dialog", [&] { run(MessengerCloseDialogWSSEvent{{}, page, "m-2"}); }, {4, 1}, "m-2", {"m-2"}},
        {"an auto-closed dialog not open", [&] { run(MessengerDialogAutoClosedWSSEvent{{}, page, "m-2"}); }, {4, 1},
         "m-2", {"m-2"}},
    };
    // The cases share one fixture and source, so what was recorded is cleared before each, and the
    // state is copied to show that the event alone leaves it untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture->loads.clear();
        source.removedMedia.clear();
        const State before = fixture->state();
        c.event();
        ASSERT_EQ(fixture->loads.size(), 1u);
        const MessengerLoadEvent& load = fixture->loads[0];
        ASSERT_TRUE(load.openedDialogs.has_value());
        std::vector<std::int64_t> unread;
        for (const auto& d : *load.openedDialogs)
            unread.push_back(d.unreadCount);
        EXPECT_EQ(unread, c.unread);
        EXPECT_EQ(load.openedDialogsTotal, 7);
        EXPECT_EQ(load.openedDialogsHasMore, true);
        EXPECT_EQ(load.dialogsWithoutManager, 3);
        // The closed dialog travels with the load as the id to drop, while its files are removed
        // at once.
        EXPECT_EQ(load.dropDialogId, c.dropped);
        EXPECT_EQ(source.removedMedia, c.removedMedia);
        EXPECT_EQ(fixture->state(), before) << "the rows wait for the load";
        EXPECT_TRUE(fixture->told.empty());
    }
}

TEST_F(LiveHandlersTest, TheOpenChatOfADialogThatLeavesIsLeftWithAWordToTheAgent)
{
    // Auto-closed while open: the row goes at once with the word, no load.
    chat.open("m-1");
    // The event's page is empty, so the remaining row and the total going from 2 to 1 can't come
    // from it: they are the result of removing "m-1" in place.
    run(MessengerDialogAutoClosedWSSEvent{{}, {}, "m-1"});
    EXPECT_EQ(window.openChat, "");
    EXPECT_EQ(ids(fixture->loaded().openedDialogs), Ids{"m-2"});
    EXPECT_EQ(fixture->loaded().openedDialogsTotal, 1);
    // The true says the word came with a new state, unlike the return to the queue below, where it
    // goes out first.
    EXPECT_EQ(fixture->told, (std::vector<std::pair<Kind, bool>>{{Kind::dialogAutoClosed, true}}));
    EXPECT_EQ(source.removedMedia, Ids{"m-1"});
    EXPECT_TRUE(fixture->loads.empty());
    ASSERT_FALSE(source.cached.empty());
    EXPECT_EQ(ids(source.cached.back().dialogs), Ids{"m-2"});

    // Returned to the queue while open: told first, then the row leaves both
    // the agent's and the project's lists, and the dialog counts as returned.
    fixture->told.clear();
    // By now "m-2" is the agent's last row, so its return empties his list, while the project's
    // keeps "p-1".
    chat.open("m-2");
    run(MessengerDialogReturnedToQueueWSSEvent{{}, "m-2"});
    EXPECT_EQ(window.openChat, "");
    EXPECT_EQ(fixture->told, (std::vector<std::pair<Kind, bool>>{{Kind::dialogAutoClosed, false}}));
    EXPECT_TRUE(fixture->loaded().openedDialogs.empty());
    EXPECT_EQ(ids(fixture->loaded().projectDialogs), Ids{"p-1"});
    EXPECT_TRUE(returns.isReturned("m-2"));

    // Another dialog returned: no word; without the lists only the return is
    // kept.
    fixture->told.clear();
    run(MessengerDialogReturnedToQueueWSSEvent{{}, "p-1"});
    EXPECT_TRUE(fixture->told.empty());
    EXPECT_TRUE(fixture->loaded().projectDialogs.empty());
    // In the loading state there are no rows to change. `returns` outlives the restart and still
    // has to learn of "p-9", whereas the auto-close must leave the state as it is and ask for no
    // load.
    start(MessengerLoadingState{});
    run(MessengerDialogReturnedToQueueWSSEvent{{}, "p-9"});
    run(MessengerDialogAutoClosedWSSEvent{{}, {}, "p-9"});
    EXPECT_TRUE(returns.isReturned("p-9"));
    EXPECT_TRUE(std::holds_alternative<MessengerLoadingState>(fixture->state()));
    EXPECT_TRUE(fixture->loads.empty());
}

TEST_F(LiveHandlersTest, CountersAccessAndDraftsChangeTheRowsInPlace)
{
    // The count of "m-2" goes from 5 to 0 while "m-1" keeps its 2, and the change is written to
    // the cache once.
    run(MessengerDialogCounterClearedWSSEvent{{}, "m-2"});
    EXPECT_EQ(fixture->loaded().openedDialogs[1].unreadCount, 0);
    EXPECT_EQ(fixture->loaded().openedDialogs[0].unreadCount, 2);
    ASSERT_EQ(source.cached.size(), 1u);

    // Access lost: the project's and closed lists go; regained: they load
    // again with their filters. The same access again changes nothing.
    run(MessengerDialogsAccessChangedEvent{{}, true});
    EXPECT_TRUE(fixture->added.empty());
    run(MessengerDialogsAccessChangedEvent{{}, false});
    EXPECT_FALSE(fixture->loaded().hasAccessToAllDialogs);
    EXPECT_TRUE(fixture->loaded().projectDialogs.empty());
    EXPECT_TRUE(fixture->loaded().archivedDialogs.empty());
    EXPECT_TRUE(fixture->added.empty());
    run(MessengerDialogsAccessChangedEvent{{}, true});
    EXPECT_TRUE(fixture->loaded().hasAccessToAllDialogs);
    ASSERT_EQ(fixture->added.size(), 1u);
    // The filters are the ones set in SetUp, so they have survived the loss of access although the
    // lists themselves were emptied.
    const auto& load = std::get<MessengerLoadSecondaryTabsEvent>(fixture->added[0]);
    EXPECT_EQ(load.projectChannel, MessengerProjectDialogChannel::sms);
    EXPECT_EQ(load.closedChannel, MessengerProjectDialogChannel::chat);

    // A draft shows on the rows of its dialog; only the agent's rows go to
    // the cache.
    start([&] {
        // Losing access emptied the project's rows, so they are put back here. The copy is
        // finished before start() closes the fixture it comes from.
        Loaded s = fixture->loaded();
        s.projectDialogs = {dialog("p-1"), dialog("m-2")};
        return s;
    }());
    const struct {
        const char* name;
        const char* dialogId;
        bool opened;
        bool project;
    } cases[] = {{"mine and the project's", "m-2", true, true},
                 {"the project's only", "p-1", false, true},
                 {"in no list", "x-1", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier steps have already written to the cache, so a case is judged by how many writes
        // it adds.
        const std::size_t writes = source.cached.size();
        const State before = fixture->state();
        run(MessengerUpdateDialogDraftEvent{{}, c.dialogId, "half a sentence", "x", std::nullopt, std::nullopt});
        // Gives nothing both for a dialog not in the list and for a row without a draft. Compared
        // with the text, either counts as "not shown", so one expression covers rows present and
        // absent.
        const auto draftOf = [&](const std::vector<MessengerDialog>& rows) -> std::optional<std::string> {
            for (const auto& d : rows)
                if (d.id == c.dialogId)
                    return d.draftText;
            return std::nullopt;
        };
        EXPECT_EQ(draftOf(fixture->loaded().openedDialogs) == "half a sentence", c.opened);
        EXPECT_EQ(draftOf(fixture->loaded().projectDialogs) == "half a sentence", c.project);
        EXPECT_EQ(source.cached.size() - writes, c.opened ? 1u : 0u);
        if (!c.opened && !c.project)
            EXPECT_EQ(fixture->state(), before);
    }
}

// ---- Links ------------------------------------------------------------------

class LinkHandlersTest : public LiveHandlersTest {
protected:
    // The base has already started a live fixture, which fresh() replaces. The user's id must be
    // set to match the project "1001" that the links below name.
    void SetUp() override
    {
        LiveHandlersTest::SetUp();
        user.id = 1001;
        fresh();
    }
    // The fixture is closed before the link part goes, since its handlers refer to that part; the
    // base then finds nothing left to close.
    void TearDown() override
    {
        shut();
        links.reset();
        LiveHandlersTest::TearDown();
    }
    // The link part behind a new fixture whose lists hold "m-1" (the agent's)
    // and "p-1" (the project's).
    void fresh()
    {
        // This also drops the base's live part, so the new fixture answers link events only.
        // shut() knows nothing of the link part, which is why it is reset separately, after the
        // closing.
        shut();
        links.reset();
        Loaded s;
        s.openedDialogs = dialogs({"m-1"});
        s.openedDialogsTotal = 1;
        s.projectDialogs = dialogs({"p-1"});
        fixture = std::make_unique<LiveFixture>(s);
        links = std::make_unique<LinkHandlers>(fixture->ports(user, dialogLinks, chat, cache));
        fixture->route(*links);
    }
    // The name `links` below hides the base's DialogLinks of that name, so the part under test
    // gets this one of its own. The open chat still uses the base's.
    DialogLinks dialogLinks{source};
    std::unique_ptr<LinkHandlers> links;
};

TEST_F(LinkHandlersTest, ALinkSettlesAtOnceWhereItCanAndIsLookedUpUnderTheProgressBarElsewhere)
{
    // The second row needs no lookup because "p-1" is among the project's rows. For "x-1" the
    // source answers "client-x-1", whose open dialog is "m-7", so that one is opened. For "x-2"
    // there is no open dialog with "client-x-2", so the agent is asked for a first text.
    const struct {
        const char* name;
        const char* project;
        const char* link;
        Kind kind;
        const char* dialogId; // of the presentation
        int lookups;
    } cases[] = {
        {"another project", "77", "m-1", Kind::deepLinkProjectMismatch, "", 0},
        {"a listed dialog", "1001", "p-1", Kind::openDialogFromDeepLink, "p-1", 0},
        {"unlisted, the agent has the client's dialog", "1001", "x-1", Kind::openDialogFromDeepLink, "m-7", 1},
        {"unlisted, a first message asked for", "1001", "x-2", Kind::showDeepLinkTextInputDialog, "x-2", 1},
    };
    MessengerDialog existing = dialog("m-7");
    // Replaces the "client-m-7" that dialog() gives, so that the lookup of "x-1" leads to this
    // dialog.
    existing.externalChatId = "client-x-1";
    source.openWithClient = {existing};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture->presented.clear();
        const int before = source.calls("externalClient");
        // The gate keeps the lookup waiting so that the progress state can be checked midway.
        // Cases without a lookup don't reach it, and open() then simply removes it.
        source.hold("externalClient");
        fixture->add(MessengerOpenDialogFromDeepLinkEvent{{}, c.project, c.link});
        finishPostedWork();
        EXPECT_EQ(links->state().busy, c.lookups > 0) << "the progress bar while the link is looked up";
        source.open("externalClient");
        finishPostedWork();
        EXPECT_FALSE(links->state().busy);
        // The source counts on through all the cases, so the number before this one is subtracted.
        EXPECT_EQ(source.calls("externalClient") - before, c.lookups);
        ASSERT_EQ(fixture->presented.size(), 1u);
        EXPECT_EQ(fixture->presented[0].kind, c.kind);
        EXPECT_EQ(fixture->presented[0].dialogId, c.dialogId);
    }
    // The same link while its chat is open: nothing to do.
    fixture->presented.clear();
    // The second case above opened this same listed dialog; here the open chat makes the
    // difference.
    chat.open("p-1");
    run(MessengerOpenDialogFromDeepLinkEvent{{}, "1001", "p-1"});
    EXPECT_TRUE(fixture->presented.empty());
}

TEST_F(LinkHandlersTest, AStartedDialogsFirstPageBecomesTheAgentsRowsWhenItHoldsTheDialog)
{
    MessengerDialog started = dialog("d-9");
    // The new dialog's id, "d-9", differs from the "x-9" in the events, so it can be recognised on
    // the page only by its client.
    started.externalChatId = "client-x-9";
    // When the page holds the client's dialog, both ways show the page's rows and open the dialog.
    // When it doesn't, a link leaves the agent's "m-1" in place, while a reopened dialog still
    // brings in the page's "m-2"; neither opens anything.
    const struct {
        const char* name;
        bool reopen;
        std::vector<MessengerDialog> page;
        Ids rows;                  // afterwards
        std::optional<Kind> shown; // what the agent is shown
    } cases[] = {
        {"a link's dialog on the page", false, {started, dialog("m-1")}, {"d-9", "m-1"}, Kind::openDialogFromDeepLink},
        {"a link's dialog beyond it: the rows stay", false, {dialog("m-2")}, {"m-1"}, std::nullopt},
        {"a reopened dialog on the page", true, {started, dialog("m-1")}, {"d-9", "m-1"}, Kind::openDialogFromDeepLink},
        {"a reopened dialog beyond it: the page shows", true, {dialog("m-2")}, {"m-2"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the rows back at "m-1", as the one before may have replaced them.
        fresh();
        source.opened = page(c.page);
        // Holds the sending of the first text, so the progress state can be seen before the page
        // is applied.
        source.hold("initiate");
        if (c.reopen)
            fixture->add(MessengerReopenArchivedDialogEvent{{}, "x-9", "Hello again"});
        else
            fixture->add(MessengerCreateDialogFromDeepLinkWithTextEvent{{}, "x-9", "client-x-9", "Hello"});
        finishPostedWork();
        EXPECT_TRUE(links->state().busy);
        source.open("initiate");
        finishPostedWork();
        EXPECT_FALSE(links->state().busy);
        EXPECT_EQ(ids(fixture->loaded().openedDialogs), c.rows);
        // The page is cached even in the case where the rows on screen stay as they were.
        ASSERT_FALSE(source.cached.empty());
        EXPECT_EQ(ids(source.cached.back().dialogs), ids(c.page)) << "the page goes to the cache";
        // The link event carries the client id itself. The reopen event carries just "x-9", and
        // "client-x-9" is what the source answers for it.
        const std::pair<std::string, std::string> sent{"client-x-9", c.reopen ? "Hello again" : "Hello"};
        EXPECT_EQ(source.initiated.back(), sent);
        ASSERT_EQ(fixture->presented.size(), c.shown ? 1u : 0u);
        if (c.shown)
            EXPECT_EQ(fixture->presented[0].kind, *c.shown);
    }
}

} // namespace
} // namespace tvy::test::messenger_handlers
