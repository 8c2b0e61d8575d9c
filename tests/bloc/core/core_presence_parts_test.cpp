// The main-window controller's presence, wrap-up, presence sync and window
// parts on the fake clock, each without the controller.

#include "bloc/core/presence.h"
#include "bloc/core/presence_sync.h"
#include "bloc/core/window_tracker.h"
#include "bloc/core/wrap_up_time.h"
#include "core_bloc_fakes.h"
#include "parts_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

// 10:00 local time on a fixed day.
SystemTime at(int h, int m = 0)
{
    // The QDateTime is built without a time zone, so it is read in the machine's own zone, and
    // local() converts back the same way. The comparisons therefore hold in whichever zone the
    // tests run.
    return SystemTime{std::chrono::milliseconds(QDateTime(QDate(2026, 3, 2), QTime(h, m)).toMSecsSinceEpoch())};
}

// The inverse of at(). It returns an optional so that the result compares directly with
// User::dndUntil and can share a conditional expression with std::nullopt.
std::optional<QDateTime> local(SystemTime t)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// The first argument is the period, here none, followed by the id and the name. The tests look
// these two up by the ids 7 and 8; 42 and 99 serve as ids that no list holds.
const AppStatus kLunch = AppStatus::custom(std::nullopt, 7, "Lunch");
const AppStatus kMeeting = AppStatus::custom(std::nullopt, 8, "Team meeting");

// Builds a Presence over fakes and records what comes out of its ports: stored users, fresh lists,
// failures and the number of ended statuses. The tests read these members after running a task or
// moving the clock.
class MainWindowPartsTest : public PartsTest {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        // Every test starts at 10:00, so expected ends are easy to read: a one-hour status taken
        // at once ends at at(11).
        clock.setSystemTime(at(10));
        User u;
        u.tvySip = "1001";
        users.user = u;
        users.statuses = {kLunch, kMeeting};
    }
    // The callbacks capture this, so a Presence made here must not be used after the fixture is
    // gone. Each test keeps it in a local variable.
    std::unique_ptr<Presence> make()
    {
        return std::make_unique<Presence>(Presence::Ports{
            .users = users,
            .settings = settings,
            .desktop = desktop,
            .store =
                [this](const User& user) -> Task<void> {
                    // Recorded before the await, so a store counts from the moment it is asked
                    // for, even if setUser has yet to finish.
                    stored.push_back(user);
                    co_await users.setUser(user);
                },
            .dndEnded = [this] { ++ended; },
            .freshStatuses = [this](const std::vector<AppStatus>& list) { fresh.push_back(list); },
            .reportFailed = [this](const AppStatus& s) { failures.push_back(s); },
            .retryDue = [](std::uint64_t) {},
        });
    }
    // Takes the task by value, which keeps it alive in this frame until await() has its result.
    template <class T>
    T run(Task<T> task)
    {
        settle();
        return await(task);
    }
    // A counter in the form secondsUntil() polls. That helper reports the seconds until the value
    // changes, or -1 if it stays the same up to the limit.
    std::size_t endedCount() const { return std::size_t(ended); }

    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
    std::vector<User> stored;
    std::vector<std::vector<AppStatus>> fresh;
    std::vector<AppStatus> failures;
    int ended = 0;
};

// ---- Presence ------------------------------------------------------------------

TEST_F(MainWindowPartsTest, ATimedStatusIsStoredWithItsEndAndOnlyItsTimerEndsIt)
{
    auto presence = make();
    ASSERT_TRUE(run(presence->take(AppStatus::dnd1h())).has_value());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back().appStatus, AppStatus::dnd1h());
    // 10:00 plus the one hour of the status gives 11:00 as the stored end.
    EXPECT_EQ(stored.back().dndUntil, local(at(11)));
    EXPECT_TRUE(presence->dndTimerActive());
    // The limit lies 100 s past the expected end, so a timer that is slightly late shows up with
    // its real second instead of a bare -1.
    EXPECT_EQ(secondsUntil([&] { return endedCount(); }, 3700), 3600);
    EXPECT_FALSE(presence->dndTimerActive());

    // Another status stops the timer and clears the stored end.
    run(presence->take(AppStatus::dnd1d()));
    // The one-day timer armed just before must go with this change, although Online arms none of
    // its own.
    run(presence->take(AppStatus::online()));
    EXPECT_FALSE(presence->dndTimerActive());
    EXPECT_FALSE(stored.back().dndUntil.has_value());
    // 25 hours reach past the end of the one-day status. A timer left running would raise the
    // count to 2; the 1 comes from the one-hour status above.
    advance(std::chrono::hours(25));
    EXPECT_EQ(ended, 1);

    // Without a signed-in user nothing is stored or armed.
    users.user.reset();
    const std::size_t before = stored.size();
    // The empty result tells the caller that the status was not taken.
    EXPECT_FALSE(run(presence->take(AppStatus::dnd1h())).has_value());
    EXPECT_EQ(stored.size(), before);
    EXPECT_FALSE(presence->dndTimerActive());
}

TEST_F(MainWindowPartsTest, RestoreResumesATimedStatusAndCloseStopsIt)
{
    // A user as read back at start-up, with what restore() should make of it: kept is its return
    // value, and endsAfter is 0 where the end has to be reported straight away.
    struct Case {
        const char* name;
        AppStatus status;
        std::optional<SystemTime> dndUntil;
        bool kept;
        int endsAfter; // seconds; -1: no timer
    };
    // The end at 10:20 gives 1200 s only while the clock stands at 10:00, and the two rows before
    // it do not run the clock. A timed status without a stored end gets its full period, 3600 s. A
    // custom status with neither a period nor an end is not kept.
    const Case cases[] = {
        {"online", AppStatus::online(), std::nullopt, true, -1},
        {"unlimited DND", AppStatus::dnd(), std::nullopt, true, -1},
        {"1 h DND with its end", AppStatus::dnd1h(), at(10, 20), true, 1200},
        {"1 h DND without an end", AppStatus::dnd1h(), std::nullopt, true, 3600},
        {"an end already passed", AppStatus::dnd1d(), at(9), true, 0},
        {"custom without either", kLunch, std::nullopt, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto presence = make();
        // A copy, so the rows do not change the signed-in user that the fakes hold.
        User user = *users.user;
        user.appStatus = c.status;
        user.dndUntil = c.dndUntil ? local(*c.dndUntil) : std::nullopt;
        // The counter belongs to the fixture, so each row has to start it again from zero.
        ended = 0;
        EXPECT_EQ(presence->restore(user), c.kept);
        // An end in the past is still reported, once, rather than dropped; otherwise the agent
        // would stay in a status that is already over.
        if (c.endsAfter == 0) {
            settle();
            EXPECT_EQ(ended, 1);
        } else if (c.endsAfter > 0) {
            EXPECT_EQ(secondsUntil([&] { return endedCount(); }, 4000), c.endsAfter);
        } else {
            EXPECT_FALSE(presence->dndTimerActive());
        }
        EXPECT_TRUE(stored.empty()); // nothing changed: nothing stored
    }

    // A timer that runs when the window closes never fires.
    auto presence = make();
    run(presence->take(AppStatus::dnd1h()));
    // Called with about an hour left on the timer, so the wait below runs past the moment it would
    // have fired.
    presence->close();
    ended = 0;
    EXPECT_EQ(secondsUntil([&] { return endedCount(); }, 3700), -1);
}

TEST_F(MainWindowPartsTest, ServerStatusesMenuChoicesRenamedStatusesAndTheSearch)
{
    // An optional list, because "nothing loaded yet" and "loaded, but without this id" are
    // separate inputs to the functions below.
    const std::optional<std::vector<AppStatus>> list = std::vector<AppStatus>{kLunch, kMeeting};
    struct Server {
        const char* type;
        std::optional<std::int64_t> customId;
        std::optional<AppStatus> taken;
    };
    // A custom id counts only if the list has it; otherwise the type alone decides and gives the
    // unlimited do-not-disturb. A type that is not recognised gives no status at all.
    for (const Server& c : {Server{"online", std::nullopt, AppStatus::online()},
                            Server{"doNotDisturb", 7, kLunch},
                            Server{"doNotDisturb", 99, AppStatus::dnd()}, // not in the list
                            Server{"doNotDisturb", std::nullopt, AppStatus::dnd()},
                            Server{"away", std::nullopt, std::nullopt}}) {
        EXPECT_EQ(Presence::fromServer(c.type, c.customId, list), c.taken) << c.type;
    }
    EXPECT_EQ(Presence::fromServer("doNotDisturb", 7, std::nullopt), AppStatus::dnd()); // nothing loaded

    // Choices 0 to 3 are the built-in entries. A larger number is taken as the id of a custom
    // status, so 8 finds "Team meeting" and 42 finds nothing.
    EXPECT_EQ(Presence::menuChoice(0, list), AppStatus::online());
    EXPECT_EQ(Presence::menuChoice(1, list), AppStatus::dnd1h());
    EXPECT_EQ(Presence::menuChoice(2, list), AppStatus::dnd1d());
    EXPECT_EQ(Presence::menuChoice(3, list), AppStatus::dnd());
    EXPECT_EQ(Presence::menuChoice(8, list), kMeeting);
    EXPECT_EQ(Presence::menuChoice(42, list), std::nullopt);

    // The second argument is a period in the numbering of the menu above: 1 is one hour and 3 is
    // unlimited. The name comes from the list, found by the id.
    EXPECT_EQ(Presence::customChoice(7, 1, list), AppStatus::custom(DndTimerValue::oneHour, 7, "Lunch"));
    EXPECT_EQ(Presence::customChoice(7, 3, list), AppStatus::custom(DndTimerValue::unlimited, 7, "Lunch"));
    EXPECT_EQ(Presence::customChoice(7, 0, list), std::nullopt); // Online is no period
    EXPECT_EQ(Presence::customChoice(42, 1, list), std::nullopt);

    // The custom status in force against a fresh list: renamed, or gone
    // (deleted, or left without a name) for the unlimited do-not-disturb.
    const AppStatus renamed = AppStatus::custom(DndTimerValue::oneHour, 7, "Long lunch");
    // The match goes by id: 7 is still in the list, so the status stays in force and takes over
    // the new name.
    const auto kept = Presence::recheck(AppStatus::custom(DndTimerValue::oneHour, 7, "Lunch"), {renamed});
    EXPECT_EQ(kept.status, renamed);
    EXPECT_FALSE(kept.gone);
    // The id still matches here, yet a status without a name is treated like a deleted one.
    const AppStatus nameless = AppStatus::custom(std::nullopt, 7, "");
    for (const auto& fresh : {std::vector<AppStatus>{kMeeting}, std::vector<AppStatus>{nameless}}) {
        const auto gone = Presence::recheck(kLunch, fresh);
        EXPECT_EQ(gone.status, AppStatus::dnd());
        EXPECT_TRUE(gone.gone);
    }

    using List = std::vector<AppStatus>;
    EXPECT_EQ(Presence::filter(list, ""), (List{kLunch, kMeeting}));
    // The search ignores case and matches anywhere in the name: "MEET" finds "Team meeting", and
    // "n" occurs in both names.
    EXPECT_EQ(Presence::filter(list, "MEET"), (List{kMeeting}));
    EXPECT_EQ(Presence::filter(list, "n"), (List{kLunch, kMeeting}));
    EXPECT_EQ(Presence::filter(list, "x"), List{});
    EXPECT_EQ(Presence::filter(std::nullopt, ""), List{});
}

TEST_F(MainWindowPartsTest, AFresherListOfStatusesComesThroughThePortEvenAfterThePartIsGone)
{
    auto presence = make();
    // The first answer is the task's own result; a later, fresher list takes the route through the
    // port instead.
    EXPECT_EQ(run(presence->loadStatuses()), (std::vector<AppStatus>{kLunch, kMeeting}));
    ASSERT_TRUE(users.deferred);
    users.deferred({kMeeting});
    EXPECT_EQ(fresh, (std::vector<std::vector<AppStatus>>{{kMeeting}}));
    // From here on the held callback must not touch the Presence, only what it keeps of the port.
    presence.reset();
    users.deferred({kLunch}); // the cache answers late: no crash, the port decides
    EXPECT_EQ(fresh.size(), 2u);
}

TEST_F(MainWindowPartsTest, NoticesOfAStatusChangedElsewhereSayWhoChangedIt)
{
    auto presence = make();
    // The setting is switched between the calls with no settle() in between, so each notice has to
    // pick up its sound flag before its call returns. Read later, all four would come out with
    // sound.
    settings.value.notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled = false;
    presence->noticeChangedElsewhere(ChangeStatusInitiator::manager);
    presence->noticeChangedElsewhere(ChangeStatusInitiator::cci);
    settings.value.notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled = true;
    presence->noticeChangedElsewhere(ChangeStatusInitiator::automatic);
    presence->noticeAutoDnd();
    settle();
    using Notices = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(desktop.notices, (Notices{
                                   {"Status changed", "Your status was changed by administrator"},
                                   {"Status changed", "Status synced with Intercom"},
                                   {"Status changed", "Your status was changed automatically"},
                                   {"Dear Manager",
                                    "Due to prolonged connection loss, you have been switched to Do Not Disturb"},
                               }));
    // One flag for each notice above, in the same order: the first two were raised with the sound
    // off, the last two with it on.
    EXPECT_EQ(desktop.sounds, (std::vector<bool>{false, false, true, true}));
}

// ---- Wrap-up time --------------------------------------------------------------

TEST_F(MainWindowPartsTest, WrapUpPutsAnOnlineAgentAsideAndOnlyMovesARunningEnd)
{
    // The Presence from make() is a temporary. It lives until the end of the full expression,
    // which is long enough for this single call.
    EXPECT_EQ(WrapUpTime(users, *make()).conversationEnded(std::nullopt), false);
    {
        auto presence = make();
        WrapUpTime wrapUp(users, *presence);
        // Hides the fixture's counter of the same name inside this block.
        std::vector<bool> ended;
        using Id = std::optional<std::string>;
        // True comes back when an id is given that differs from the value passed just before. "c1"
        // twice gives true, then false. No id gives false but also clears the memory, so the "c2"
        // after it counts as new again.
        for (const Id& id : std::vector<Id>{std::nullopt, "c1", "c1", "c2", std::nullopt, "c2"})
            ended.push_back(wrapUp.conversationEnded(id));
        EXPECT_EQ(ended, (std::vector<bool>{false, true, false, true, false, true}));
    }

    // One rule against one status. An empty taken means that apply() chose no new status, which
    // does not rule out a new end: the last row keeps its status and only has its end moved.
    struct Case {
        const char* name;
        std::optional<WrapUpTimeSettings> rule;
        AppStatus before;
        bool timerRunning; // a timed do-not-disturb of an hour
        std::optional<AppStatus> taken;
        int endsAfter; // seconds; -1: no end
    };
    // A rule that is on, lasts 45 seconds and names no custom status. In the table the third value
    // is such an id: 8 is in the list passed to apply(), while 99 is not and falls back to the
    // unlimited do-not-disturb.
    const WrapUpTimeSettings dnd45{true, 45, std::nullopt};
    const Case cases[] = {
        {"no rule", std::nullopt, AppStatus::online(), false, std::nullopt, -1},
        {"rule off", WrapUpTimeSettings{false, 45, std::nullopt}, AppStatus::online(), false, std::nullopt, -1},
        {"online", dnd45, AppStatus::online(), false, AppStatus::dnd(), 45},
        {"online, custom status", WrapUpTimeSettings{true, 45, 8}, AppStatus::online(), false, kMeeting, 45},
        {"online, unknown custom status", WrapUpTimeSettings{true, 45, 99}, AppStatus::online(), false,
         AppStatus::dnd(), 45},
        {"DND set by hand", dnd45, AppStatus::dnd(), false, std::nullopt, -1},
        {"a timed DND ends with the wrap-up", dnd45, AppStatus::dnd1h(), true, std::nullopt, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto presence = make();
        WrapUpTime wrapUp(users, *presence);
        users.user->wrapUpTimeSettings = c.rule;
        users.user->appStatus = c.before;
        // The row before may have stored an end for this same user, so it is removed before the
        // status is set up.
        users.user->dndUntil.reset();
        if (c.timerRunning)
            run(presence->take(c.before));
        // Drops the store made by take() above, so that only those of apply() are counted.
        stored.clear();
        ended = 0;
        EXPECT_EQ(run(wrapUp.apply(std::vector<AppStatus>{kLunch, kMeeting})), c.taken);
        if (c.endsAfter < 0) {
            // Where the rule has no effect nothing may be written, and a timer has to be left as
            // it was.
            EXPECT_TRUE(stored.empty());
            EXPECT_EQ(presence->dndTimerActive(), c.timerRunning);
            continue;
        }
        ASSERT_EQ(stored.size(), 1u);
        // With no new status taken, the store carries the old one together with the new end.
        EXPECT_EQ(stored.back().appStatus, c.taken.value_or(c.before));
        // Worked out from the clock as it stands now, which has not moved since apply() ran.
        EXPECT_EQ(stored.back().dndUntil, local(clock.systemNow() + std::chrono::seconds(c.endsAfter)));
        // For the timed do-not-disturb this also shows that the hour's timer was replaced: left
        // alone, it would have ended at 3600 s, not at 45.
        EXPECT_EQ(secondsUntil([&] { return endedCount(); }, 4000), c.endsAfter);
        clock.setSystemTime(at(10));
    }
}

// ---- Presence sync -------------------------------------------------------------

TEST_F(MainWindowPartsTest, TheBackendLearnsTheLocalStatusUnlessOneSetElsewhereWins)
{
    auto presence = make();
    // The sync reads current and loaded through its callbacks, so the test steers it by assigning
    // to them. They are declared before it and so outlive it.
    AppStatus current = AppStatus::online();
    std::optional<std::vector<AppStatus>> loaded;
    PresenceSync sync({.users = users,
                       .presence = *presence,
                       .status = [&] { return current; },
                       .customStatuses = [&] { return loaded; }});

    std::vector<bool> completed;
    // Only a change from unregistered to registered completes a registration. The second true in a
    // row gives false, and the true after a loss counts again.
    for (bool registered : {false, true, true, false, true})
        completed.push_back(sync.registrationCompleted(registered));
    EXPECT_EQ(completed, (std::vector<bool>{false, true, false, false, true}));

    // After the registration: Online is the registration's own; a refused
    // do-not-disturb is let be; a refused custom status is told.
    EXPECT_TRUE(run(sync.afterRegistration()));
    EXPECT_TRUE(users.reports.empty());
    current = AppStatus::dnd();
    // The answer to the next report; false means that the backend refuses it.
    users.answers = {false};
    EXPECT_TRUE(run(sync.afterRegistration()));
    current = kLunch;
    users.answers = {false};
    EXPECT_FALSE(run(sync.afterRegistration()));
    // Each report is listed by its custom id: none for the do-not-disturb, 7 for "Lunch". The
    // Online before them left no entry.
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt, 7}));

    // After a reconnect.
    users.reports.clear();
    users.actual.reset();
    // Hides the helper local() for the rest of this test.
    auto local = run(sync.actual());
    EXPECT_FALSE(local.take);
    EXPECT_FALSE(local.refused);
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{7})); // nothing known: the local status goes up
    users.actual = ActualSipStatus{ChangeStatusInitiator::app, std::nullopt, "online"};
    users.answers = {false};
    EXPECT_TRUE(run(sync.actual()).refused); // the app's own status: ours goes up, and is refused
    // Set by a manager rather than by the app, so the backend's status wins over the local one.
    users.actual = ActualSipStatus{ChangeStatusInitiator::manager, 8, "doNotDisturb"};
    const auto set = run(sync.actual());
    EXPECT_EQ(set.take, kMeeting); // looked up in the list it had to load
    EXPECT_EQ(set.statuses, (std::vector<AppStatus>{kLunch, kMeeting}));
    EXPECT_EQ(users.reports.size(), 2u); // not sent back

    run(sync.postStatistics());
    EXPECT_EQ(users.statistics, 1);
}

// ---- Window --------------------------------------------------------------------

TEST_F(MainWindowPartsTest, TheWindowSizeIsWrittenAtEachResizeAndSavedOnceAfterTheLast)
{
    int saves = 0;
    // The tracker writes the size at once through the settings, and calls saveDue after 300 s
    // without another resize.
    WindowTracker window({.settings = settings, .desktop = desktop, .saveDue = [&] { ++saves; }});
    for (int i = 0; i < 10; ++i) {
        desktop.size = QSize(400 + i, 700);
        EXPECT_EQ(window.resized(), QSize(400 + i, 700));
        advance(6s);
    }
    EXPECT_EQ(settings.sizes.size(), 10u);
    EXPECT_EQ(saves, 0);
    // The loop moves the clock by 6 s after its last resize as well, so 294 of the 300 s remain.
    // The nine earlier resizes each restarted the wait.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(saves); }, 400), 300 - 6);

    // No size while the window manager is not ready: nothing written, the
    // save waits all the same; after close it never comes.
    desktop.size.reset();
    EXPECT_EQ(window.resized(), std::nullopt);
    EXPECT_EQ(settings.sizes.size(), 10u);
    EXPECT_EQ(secondsUntil([&] { return std::size_t(saves); }, 400), 300);
    // Starts the wait again, so that close() has a pending save to cancel.
    window.resized();
    window.close();
    EXPECT_EQ(secondsUntil([&] { return std::size_t(saves); }, 400), -1);

    settings.value.applicationSettings.lang = "uk";
    EXPECT_EQ(window.applySettings(), "uk");
    EXPECT_EQ(desktop.windowSetups, 1);

    EXPECT_EQ(WindowTracker::pageOf({}), std::nullopt);
    EXPECT_EQ(WindowTracker::pageOf({"/core", ""}), std::nullopt); // unnamed: left as it was
    EXPECT_EQ(WindowTracker::pageOf({"/core", "CallView"}), "CallView");
    EXPECT_TRUE(WindowTracker::isCallView("CallView"));
    EXPECT_FALSE(WindowTracker::isCallView("/core"));
}

} // namespace
} // namespace tvy::test
