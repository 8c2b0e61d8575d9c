// The main window's real-time side on a fake clock: the messenger's badge,
// the notices (seen by a notification server on a private session bus), the
// telephony events, dialog links, connectivity and the event channel.

#include "app/shell/notifications/desktop_notifications_manager.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_state_views.h"
#include "core_bloc_fakes.h"
#include "platform/async/completer.h"
#include "support/captured_log.h"
#include "support/event_loop.h"
#include "support/program/program_harness.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

// The desktop's notices go through the program's notification manager to
// the session bus.
struct BusDesktop : FakeDesktop {
    // Held by pointer so that a test can put a new manager in place after changing what the server
    // says it can do.
    std::unique_ptr<DesktopNotificationsManager> manager =
        std::make_unique<DesktopNotificationsManager>(makeFreedesktopNotificationBackend());
    Task<int> notify(std::string title, std::optional<std::string> body, bool sound) override
    {
        return manager->send(std::move(title), std::move(body), std::nullopt, std::nullopt, sound);
    }
};

MessengerDialog dialog(std::string id, std::int64_t unread)
{
    MessengerDialog d;
    d.id = std::move(id);
    d.unreadCount = unread;
    return d;
}

MessengerDialogChatMessage message(MessengerDialogChatMessageDirection direction)
{
    MessengerDialogChatMessage m;
    m.direction = direction;
    return m;
}

// Members are destroyed in reverse order, so the server goes before the private bus whose
// connection it uses.
struct Bus {
    program::PrivateBus bus{"core-realtime-test"};
    std::unique_ptr<program::NotificationServer> server;
};
// Shared by the whole suite, because the session bus address is set for the process and not for a
// single test.
Bus* bus = nullptr;

// Runs a whole CoreBloc over fakes. Tests push events in through the listener, a link or the bloc
// itself, let them settle, then read the badge, the published events, the fake's counters or the
// notices on the bus.
class CoreRealtimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bus = new Bus;
        if (!bus->bus.isRunning())
            return;
        // Before anything opens the session bus of this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->bus.address().toUtf8());
        bus->server = std::make_unique<program::NotificationServer>(bus->bus.connection());
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override
    {
        // The server stays null when the bus did not start. On CI that fails the test, so a
        // missing daemon cannot go unnoticed there; elsewhere the test is skipped.
        if (!bus->server || !bus->server->isRegistered()) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "no private session bus (dbus-daemon)";
            GTEST_SKIP() << "no private session bus (dbus-daemon)";
        }
        // The clock and the reporter are handed over by pointer to members of this fixture, so
        // TearDown() takes both back before the members go away.
        setClock(&clock);
        setErrorReporter(&reporter);
        User u;
        u.id = 1001;
        u.tvySip = "1001";
        u.ketuId = "k-1";
        users.user = u;
        auto& n = settings.value.notificationsAndSoundsSettings;
        n.isMessengerPushNotificationEnabled = true;
        n.isAiVoiceAgentPushNotificationEnabled = true;
        // The server collects notices over the whole suite; those shown before this point belong
        // to earlier tests.
        shownBefore = bus->server->shown().size();
    }
    void TearDown() override
    {
        // Also runs after a skipped or failed SetUp(), when there is no bloc, and after a test
        // that has closed the bloc itself.
        if (bloc && !bloc->isClosed()) {
            // The handle is kept while the event loop runs, so that the close can get its work
            // done before the bloc is destroyed.
            auto done = bloc->close();
            processEvents();
        }
        // Destroyed while the fake clock and the reporter are still installed, as its teardown may
        // need them.
        bloc.reset();
        setErrorReporter(nullptr);
        setClock(nullptr);
    }
    // Constructing the bloc already connects and refreshes, so a test that wants to affect this
    // sets its fakes before calling make().
    void make()
    {
        ports.emplace(rt.ports());
        CoreBlocDeps deps{users, engine, settings, desktop, nullptr};
        // Points into the optional member above. That member is declared before bloc and therefore
        // outlives it.
        deps.realtime = &*ports;
        bloc = makeBloc<CoreBloc>(deps, events);
        // Subscribes before settle(), so that events published while the construction's work runs
        // are recorded too.
        stopListening = bloc->listenCoreEvents([this](const CoreStreamEvent& e) { published.push_back(e); });
        settle();
    }
    void settle()
    {
        // A timer can post an event and an event can arm a timer that is already due, so one pass
        // is not enough. The fixed count keeps a chain that feeds itself from looping forever.
        for (int i = 0; i < 8; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    void advance(std::chrono::milliseconds d)
    {
        // Second by second: a timer armed on the way fires in its turn.
        for (auto left = d; left > 0ms; left -= std::min<std::chrono::milliseconds>(left, 1s)) {
            // The last step takes only what is left: 2500 ms run as 1000, 1000 and 500.
            clock.advance(std::min<std::chrono::milliseconds>(left, 1s));
            settle();
        }
    }
    // The titles (or "body:" and the body, for an empty title) the server
    // got since `shownBefore`. A last notice of the test's own marks the end:
    // the bus delivers one sender's calls in order.
    std::vector<std::string> notices()
    {
        settle();
        // The manager is passed as a parameter and not captured. A coroutine keeps its parameters
        // in its own frame, while the lambda object and its captures are gone after this
        // statement.
        detach([](DesktopNotificationsManager& m) -> Task<void> { (void)co_await m.send("--end--"); }(*desktop.manager));
        const auto& shown = bus->server->shown();
        // The size check comes first: it keeps back() off an empty list and stops the end marker
        // of an earlier call from being taken for this one.
        EXPECT_TRUE(spinUntil([&] { return shown.size() > shownBefore && shown.back().summary == "--end--"; }, 5s));
        std::vector<std::string> out;
        // The bound i + 1 leaves out the end marker itself.
        for (std::size_t i = shownBefore; i + 1 < shown.size(); ++i)
            out.push_back((shown[i].summary.isEmpty() ? "body:" + shown[i].body : shown[i].summary).toStdString());
        // Moves the mark on, so the next call returns only what arrives after this one.
        shownBefore = shown.size();
        return out;
    }
    int badge() const { return bloc->realtimeView()->messengersBadge(); }
    // Looks the listener up on each call; at() throws if the bloc has not subscribed yet.
    EventsListener& listener() { return *events.listeners.at(0); }
    template <class E>
    int publishedOf() const
    {
        return int(std::count_if(published.begin(), published.end(),
                                 [](const CoreStreamEvent& e) { return std::holds_alternative<E>(e); }));
    }

    FakeClock clock;
    FakeUsers users;
    FakeEngine engine;
    FakeSettings settings;
    BusDesktop desktop;
    FakeEvents events;
    RecordingReporter reporter;
    FakeRealtime rt;
    std::optional<CoreRealtimePorts> ports;
    // Declared after the fakes and the ports, so it is destroyed before the things it refers to.
    std::unique_ptr<CoreBloc> bloc;
    std::vector<CoreStreamEvent> published;
    std::function<void()> stopListening;
    std::size_t shownBefore = 0;
};

TEST_F(CoreRealtimeTest, TheBadgeCountsUnreadDialogsLeavingOutTheOpenChatAndAddsTheQueue)
{
    struct Case {
        const char* name;
        std::vector<MessengerDialog> dialogs;
        std::optional<std::int64_t> totalUnread;
        std::int64_t queued;
        int expected;
    };
    // A given total wins over the sum of the page. In the third row 6 stands against the 4 on the
    // page, and nothing is taken off, because the open chat "d2" is not listed.
    const Case cases[] = {
        {"total 7 - open 2 + queued 3", {dialog("d1", 5), dialog("d2", 2)}, 7, 3, 8},
        {"no total: the page's sum without the open chat", {dialog("d1", 4), dialog("d2", 2)}, std::nullopt, 1, 5},
        {"open chat not on the page", {dialog("d1", 4)}, 6, 0, 6},
        {"nothing unread clears it", {dialog("d2", 0)}, 0, 0, 0},
    };
    make();
    bloc->currentChatDialogId = "d2";
    for (const Case& c : cases) {
        rt.page.dialogs = c.dialogs;
        rt.page.totalUnreadCount = c.totalUnread;
        rt.withoutManager = c.queued;
        // Emptied for each row, so the check below also shows that the taskbar is written once per
        // refresh.
        rt.taskbar.clear();
        bloc->add(DialogsWSSCoreEvent{});
        settle();
        EXPECT_EQ(badge(), c.expected) << c.name;
        EXPECT_EQ(rt.taskbar, std::vector<int>{c.expected}) << c.name; // 0: cleared
        // The menu holds entry 0 only while the badge is above zero; a zero removes the entry
        // rather than storing it.
        EXPECT_EQ(bloc->realtime().state().navigationMenuNotifyValues.count(0), c.expected > 0 ? 1u : 0u) << c.name;
    }

    // A refresh that fails leaves the badge as it was; an agent without a
    // messenger account asks nothing.
    bloc->add(DialogsWSSCoreEvent{3});
    settle();
    rt.failDialogs = true;
    bloc->add(DialogsWSSCoreEvent{});
    settle();
    EXPECT_EQ(badge(), 3);
    rt.failDialogs = false;
    users.user->ketuId.reset();
    // make() and the rows above have already asked for dialogs, so the check compares with the
    // count so far.
    const int asked = rt.dialogRequests;
    bloc->add(DialogsWSSCoreEvent{});
    settle();
    EXPECT_EQ(rt.dialogRequests, asked);
    EXPECT_EQ(badge(), 3);
}

TEST_F(CoreRealtimeTest, TheNewestRefreshSetsTheBadgeWhateverOrderTheyFinishIn)
{
    make();
    // Set after make(), so the refresh made on construction is not held and the two below are the
    // only ones waiting.
    rt.hold = true;
    listener().onDialogTakenEvent();   // older
    listener().onNewDialogEvent();     // newer
    settle();
    // Must hold before the entries are used by index. They stand in the order of asking, so 0 is
    // the older refresh.
    ASSERT_EQ(rt.heldCounts.size(), 2u);
    MessengerProjectDialogsResult page;
    page.totalUnreadCount = 4;
    rt.heldCounts[1].complete(1); // the newer one finishes first: 4 + 1
    rt.heldPages[1].complete(page);
    settle();
    EXPECT_EQ(badge(), 5);
    page.totalUnreadCount = 9;
    // If it were let through, this one would set the badge to 9 + 0 = 9.
    rt.heldCounts[0].complete(0); // the older one comes late
    rt.heldPages[0].complete(page);
    settle();
    EXPECT_EQ(badge(), 5);
    // Both republished their lists all the same.
    EXPECT_EQ(publishedOf<DialogTakenNotificationWSSCoreEvent>(), 1);
    EXPECT_EQ(publishedOf<NewDialogNotificationWSSCoreEvent>(), 1);
}

TEST_F(CoreRealtimeTest, MessengerEventsRepublishFreshListsAndShowTheirNotices)
{
    using Dir = MessengerDialogChatMessageDirection;
    make();
    bloc->currentChatDialogId = "open";
    rt.page.dialogs = {dialog("open", 1), dialog("d9", 2)};
    rt.withoutManager = 2;
    // Builds a chat whose first message is always from the client, so the table can show that the
    // last message alone decides about the notice.
    const auto chat = [](std::string id, std::string client, Dir last) {
        MessengerWSSDialogChat c;
        c.dialogId = std::move(id);
        c.client = std::move(client);
        c.lastMessages = {message(Dir::fromClient), message(last)};
        return c;
    };
    // resumed says whether the window is in front; notices lists exactly what the server should
    // have received for this row.
    struct Case {
        const char* name;
        std::function<void(EventsListener&)> event;
        bool resumed;
        std::vector<std::string> notices;
    };
    // The open chat stays quiet only while the window is in front. A title goes out with "&" and
    // "<" unchanged. In the row for the self transfer the name matches the one recorded for the
    // agent's own transfer, so it raises no notice.
    const Case cases[] = {
        {"a message in the open chat, in front", [&](EventsListener& l) { l.onChatMessage(chat("open", "Ann", Dir::fromClient)); }, true, {}},
        {"a message in the open chat, behind", [&](EventsListener& l) { l.onChatMessage(chat("open", "Ann", Dir::fromClient)); }, false, {"New message from Ann"}},
        {"a manager's last message", [&](EventsListener& l) { l.onChatMessage(chat("d9", "Bo", Dir::fromManager)); }, true, {}},
        {"another dialog's message", [&](EventsListener& l) { l.onChatMessage(chat("d9", "Bo & <Co>", Dir::fromClient)); }, true, {"New message from Bo & <Co>"}},
        {"a new dialog", [](EventsListener& l) { l.onNewDialogEvent(); }, true, {"New dialog in queue"}},
        {"a transfer to the agent", [](EventsListener& l) { l.onDialogTransferKetu("Eve Stone"); }, true, {"Eve Stone transferred a dialog to you"}},
        {"the echo of a self transfer", [this](EventsListener& l) { rt.selfTransferBy = "Demo Agent"; l.onDialogTransferKetu("Demo Agent"); }, true, {}},
        {"shared contact details", [](EventsListener& l) { l.onReceivedClientData("d9", std::nullopt); }, true, {"body:The client has shared their contact details"}},
        {"an AI voice agent's call", [this](EventsListener& l) { users.user->voiceBotEnabled = true; l.onAiVoiceAgentProcessedCall(); }, true, {"AI Voice Agent finished the conversation with the client"}},
    };
    // Drops whatever was shown while the bloc was being made, so the first row starts from an
    // empty list.
    notices();
    for (const Case& c : cases) {
        rt.resumed = c.resumed;
        c.event(listener());
        settle();
        EXPECT_EQ(notices(), c.notices) << c.name;
    }
    // Each message carried the fresh lists and counted the badge: no total,
    // so the page's sum without the open chat (2), and the queue (2).
    EXPECT_EQ(publishedOf<ChatMessageWSSCoreEvent>(), 4);
    EXPECT_EQ(badge(), 2 + 2);
    // The first event published at all comes from the first row; std::get would throw if the
    // construction had published something of another kind.
    const auto& first = std::get<ChatMessageWSSCoreEvent>(published.front());
    EXPECT_EQ(first.dialogs.dialogsWithoutManagerCount, 2);
    EXPECT_EQ(first.dialogs.openedDialogs.size(), 2u);

    // Notices off: nothing shows, the lists still go out.
    settings.value.notificationsAndSoundsSettings.isMessengerPushNotificationEnabled = false;
    listener().onChatMessage(chat("d9", "Bo", Dir::fromClient));
    // The true selects the auto-closed event. The count of plain closed events below stays at 1,
    // which comes from the frozen dialog.
    listener().onDialogClosedEvent("d9", true);
    listener().onFrozenDialogReturned("d8");
    listener().onDialogCounterCleared("d7");
    listener().onProjectDialogsAccessChanged(true);
    settle();
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(publishedOf<DialogAutoClosedNotificationWSSCoreEvent>(), 1);
    EXPECT_EQ(publishedOf<DialogReturnedToQueueNotificationWSSCoreEvent>(), 1);
    EXPECT_EQ(publishedOf<DialogClosedNotificationWSSCoreEvent>(), 1); // the frozen dialog's second part
    EXPECT_EQ(publishedOf<DialogCounterClearedWSSCoreEvent>(), 1);
    EXPECT_EQ(publishedOf<ProjectDialogsAccessChangedWSSCoreEvent>(), 1);
    // The access change is also written to the signed-in user, not just published.
    EXPECT_TRUE(users.user->hasAccessToAllDialogs);
}

// The body is escaped only for a server that announces "body-markup": there "&" becomes "&amp;"
// and "<" becomes "&lt;". A server without it would show those codes literally, so it gets the
// plain text.
TEST_F(CoreRealtimeTest, NamesInNoticeBodiesStayTextForAServerThatReadsMarkup)
{
    struct Case {
        QStringList capabilities;
        QString seen;
    };
    const QString body = "Bo & <b>Co</b>";
    for (const Case& c : {Case{{"body"}, body}, Case{{"body", "body-markup"}, "Bo &amp; &lt;b&gt;Co&lt;/b&gt;"}}) {
        bus->server->capabilities = c.capabilities;
        // Made after the capabilities have changed, so that nothing learned from the server under
        // the old list is carried over.
        desktop.manager = std::make_unique<DesktopNotificationsManager>(makeFreedesktopNotificationBackend());
        // The text is taken by value: the coroutine may still be running when the temporary string
        // passed to it is gone.
        detach([](DesktopNotificationsManager& m, std::string b) -> Task<void> {
            (void)co_await m.send("Incoming call", b);
        }(*desktop.manager, body.toStdString()));
        const auto& shown = bus->server->shown();
        // Has to hold before back() is read. The size check makes the second row wait for its own
        // notice instead of matching the first one's.
        ASSERT_TRUE(spinUntil([&] { return shown.size() > shownBefore && shown.back().summary == "Incoming call"; }, 5s));
        EXPECT_EQ(shown.back().body, c.seen) << c.capabilities.join(",").toStdString();
        shownBefore = shown.size();
    }
    // The server is shared by the suite, so the markup capability must not stay on for the tests
    // that follow.
    bus->server->capabilities = {"actions", "body", "sound"};
}

TEST_F(CoreRealtimeTest, TelephonyEventsReachTheCallEngineAndCrmMapsAreLoggedBySizeOnly)
{
    make();
    // Started after make(), so only lines logged by the events below are searched.
    CapturedLog log;
    // The three keys are what the log line counts as "keys:3"; the names in them must not appear
    // in the log.
    const nlohmann::ordered_json named = {{"firstName", "Ivan"}, {"lastName", "Petrov"}, {"phone", "+35988123"}};
    listener().onCrmData("+35988123", named);
    listener().onCrmData("+35988124", nlohmann::ordered_json{{"phone", "+35988124"}}); // no name: nothing
    // The numbers change places on the way: the call engine gets the client's number first, then
    // 200 and 101.
    listener().onTransferCall("200", "+35988125", "101", std::string("c-7"));
    listener().onOutBoundCallEvent("+35988126", "1001");
    rt.activeNumber = "+359881"; // a number of more than 5 characters
    // With no caller known for the number, the number itself is passed on as the name.
    rt.caller.reset();
    listener().onContactsSyncedMiniCrm();
    settle();
    for (const char* skipped : {"101", "alice"}) { // too short; a SIP name
        rt.activeNumber = skipped;
        listener().onContactsSyncedMiniCrm();
    }
    settle();
    log.stop();
    EXPECT_EQ(rt.calls, (std::vector<std::string>{
                            "name +35988123 Ivan Petrov", "crm +35988123",
                            "transfer +35988125 200 101 c-7",
                            "outbound +35988126 [] 1001 []",
                            "name +359881 +359881", "crm +359881",
                        }));
    EXPECT_TRUE(log.contains("onCrmData number: +35988123, data: keys:3"));
    EXPECT_FALSE(log.contains("Ivan"));
    EXPECT_FALSE(log.contains("Petrov"));
}

TEST_F(CoreRealtimeTest, ADialogLinkShowsTheWindowOnTheMessengerTabAndIsDeliveredOnce)
{
    make();
    const auto links = [&] { return publishedOf<CoreOpenDialogFromDeepLinkEvent>(); };
    // Before the messenger loaded: kept until it is ready, then handed out once.
    rt.link("p-1", "d-5");
    settle();
    // The window comes up at once even though the messenger is not ready; only the dialog itself
    // has to wait.
    EXPECT_EQ(rt.windowShows, 1);
    EXPECT_EQ(bloc->navigationIndex(), 0);
    EXPECT_EQ(links(), 0);
    bloc->add(MessengerReadyCoreEvent{});
    settle();
    EXPECT_EQ(links(), 1);
    EXPECT_EQ(std::get<CoreOpenDialogFromDeepLinkEvent>(published.back()).dialogId, "d-5");
    // A second load must not open the dialog again, so the waiting link is forgotten once it has
    // been handed out.
    bloc->add(MessengerReadyCoreEvent{});
    settle();
    EXPECT_EQ(links(), 1);
    // With the messenger loaded: at once, and not again after its next load.
    rt.link("p-1", "d-6");
    settle();
    EXPECT_EQ(links(), 2);
    bloc->add(MessengerReadyCoreEvent{});
    settle();
    EXPECT_EQ(links(), 2);

    // Closing lets go of the link handler, the channel and the badge.
    auto closing = bloc->close();
    processEvents();
    EXPECT_EQ(rt.removedHandler, 42);
    EXPECT_EQ(rt.destroys, 1);
    EXPECT_EQ(rt.cacheDisposals, 1);
    EXPECT_EQ(rt.taskbar.back(), 0);
    // After closing, a link has no effect: the two window shows come from the two links before.
    rt.link("p-1", "d-7");
    settle();
    EXPECT_EQ(rt.windowShows, 2);
}

TEST_F(CoreRealtimeTest, ConnectingTheEventChannelRunsOneBurstOfRefreshes)
{
    make();
    // Construction checked the connection, connected once and refreshed.
    EXPECT_EQ(rt.checks, 1);
    EXPECT_EQ(rt.connects, 1);
    EXPECT_TRUE(bloc->eventsConnected());
    EXPECT_EQ(rt.dialogRequests, 1);
    EXPECT_EQ(rt.warmUps, 1);
    EXPECT_EQ(rt.dialerReloads, 1);
    EXPECT_EQ(rt.turnStarts, 0); // no TURN in the settings
    EXPECT_EQ(users.statistics, 1);
    // A second online report changes nothing.
    bloc->onInternetOnline();
    settle();
    EXPECT_EQ(rt.connects, 1);
    EXPECT_EQ(rt.warmUps, 1);

    struct Case {
        const char* name;
        std::chrono::seconds loss;
        bool seenOffline;
        int disposes;
        int bursts;
    };
    // The two losses lie on either side of the 4 s after which offline takes effect. The shorter
    // one is over in time and leaves the channel open.
    const Case cases[] = {
        {"3 s: invisible", 3s, false, 0, 0},
        {"5 s: closed at 4 s, one burst on return", 5s, true, 1, 1},
    };
    for (const Case& c : cases) {
        // The counters run on through the whole test, so each row compares with its own starting
        // values.
        const int disposes = rt.disposes, warmUps = rt.warmUps, connects = rt.connects;
        bool sawOffline = false;
        // Watches each change, because the state is online again by the time it is checked and an
        // offline spell in between would be missed. The lambda refers to sawOffline, so it is
        // disconnected before that goes out of scope.
        auto watch = QObject::connect(&bloc->realtime(), &CorePart::changed,
                                      [&] { sawOffline |= !bloc->realtime().state().isInternetAvailable; });
        bloc->onInternetOffline();
        settle();
        advance(c.loss);
        // Checked before the connection returns: the channel is closed during the loss, not as
        // part of reconnecting.
        if (c.seenOffline)
            EXPECT_EQ(rt.disposes, disposes + 1) << c.name;
        bloc->onInternetOnline();
        settle();
        QObject::disconnect(watch);
        EXPECT_EQ(sawOffline, c.seenOffline) << c.name;
        EXPECT_TRUE(bloc->realtime().state().isInternetAvailable) << c.name;
        EXPECT_EQ(rt.disposes, disposes + c.disposes) << c.name;
        EXPECT_EQ(rt.connects, connects + c.bursts) << c.name;
        EXPECT_EQ(rt.warmUps, warmUps + c.bursts) << c.name;
    }

    // The daily statistics, a day after the window opened.
    const int posted = users.statistics;
    // One jump on the clock itself; the fixture's advance() would take 86,400 steps of a second
    // each.
    clock.advance(std::chrono::hours(24));
    settle();
    EXPECT_EQ(users.statistics, posted + 1);
}

TEST_F(CoreRealtimeTest, AFailingConnectIsRetriedEveryFiveSecondsUntilOfflineIsCommitted)
{
    // Set before make(), because the first attempt happens during construction.
    rt.connectFails = true;
    make();
    EXPECT_EQ(rt.connects, 1);
    EXPECT_FALSE(bloc->eventsConnected());
    advance(4s);
    EXPECT_EQ(rt.connects, 1);
    advance(1s);
    EXPECT_EQ(rt.connects, 2);
    // The attempts so far were at 0 and 5 s. Those at 10 and 15 s bring the count to 4, and the
    // one at 20 s below succeeds.
    advance(10s);
    EXPECT_EQ(rt.connects, 4);
    EXPECT_TRUE(bloc->realtime().state().isInternetAvailable); // the views stay online
    // The refreshes wait for a connection that holds; failed attempts do not trigger them.
    EXPECT_EQ(rt.warmUps, 0);
    rt.connectFails = false;
    advance(5s);
    EXPECT_EQ(rt.connects, 5);
    EXPECT_EQ(rt.warmUps, 1);

    // Offline committed: no retries.
    rt.connectFails = true;
    bloc->onInternetOffline();
    settle();
    // Exactly the 4 s after which offline is committed.
    advance(4s);
    EXPECT_FALSE(bloc->realtime().state().isInternetAvailable);
    const int connects = rt.connects;
    // Long enough for four more attempts at the five-second pace, had they gone on.
    advance(20s);
    EXPECT_EQ(rt.connects, connects);
}

TEST_F(CoreRealtimeTest, ResumingAndWakingCheckTheConnectionAndWakeReconnectsEverything)
{
    make();
    struct Case {
        std::chrono::seconds inactive;
        int graces;
    };
    // The grace is given from 30 s of inactivity on, so 29 s falls just short. The connection is
    // checked in both cases.
    for (const Case c : {Case{29s, 0}, Case{30s, 1}}) {
        const int graces = rt.graces, checks = rt.checks;
        bloc->onInactiveLifecycle();
        // The time is split around a second inactive call: 30 s run as 15 and 15. If the second
        // call restarted the count, only 15 s would be seen and no grace given.
        clock.advance(c.inactive / 2);
        bloc->onInactiveLifecycle(); // the first moment counts
        clock.advance(c.inactive - c.inactive / 2);
        bloc->onResumedLifecycle();
        settle();
        EXPECT_EQ(rt.graces, graces + c.graces) << c.inactive.count();
        EXPECT_EQ(rt.checks, checks + 1) << c.inactive.count();
    }

    // A wake: the call engine registers again and the channel, which still
    // counted as connected, is closed and connected anew, retried until it
    // holds.
    const int connects = rt.connects, disposes = rt.disposes, warmUps = rt.warmUps;
    // Makes the first attempt after the wake fail, so the retry five seconds later can be seen as
    // well.
    rt.connectFails = true;
    rt.calls.clear();
    bloc->onWokeUp();
    settle();
    EXPECT_EQ(rt.calls, std::vector<std::string>{"reconnect"});
    // The old channel is closed although it still counted as connected, so the wake does not rely
    // on that state.
    EXPECT_EQ(rt.disposes, disposes + 1);
    EXPECT_EQ(rt.connects, connects + 1);
    rt.connectFails = false;
    advance(5s);
    EXPECT_EQ(rt.connects, connects + 2);
    EXPECT_TRUE(bloc->eventsConnected());
    EXPECT_EQ(rt.warmUps, warmUps + 1);
}

TEST_F(CoreRealtimeTest, TheTurnRefresherStartsWhenTheAgentUsesTurn)
{
    // Both values are set before make(), since the refresher starts during construction. With the
    // fixture's settings as they are, it does not start.
    settings.value.voIPSettings.useTurn = true;
    users.user->turnTtl = 600;
    make();
    EXPECT_EQ(rt.turnStarts, 1);
}

} // namespace
} // namespace tvy::test
