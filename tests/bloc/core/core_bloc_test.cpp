// The main-window controller over in-memory ports on a fake clock.

#include "bloc/core/core_audio_ports.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_state_views.h"
#include "bloc/core/core_update_ports.h"
#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"
#include "main/core/core_audio_adapters.h"
#include "platform/async/awaitables.h"
#include "platform/webrtc/engine.h"
#include "repositories/audio/audio_device_repository.h"
#include "support/event_loop.h"
#include "core_bloc_fakes.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <deque>

namespace tvy::test {
namespace {

// 10:00 local time on a fixed day.
SystemTime at(int h, int m = 0)
{
    // The QDateTime here is in local time, so at(10) and at(10, 20) lie twenty minutes apart
    // whatever zone the machine is in. StatusChangesTimersBarsAndReports spells out the same date
    // when it checks the end of a one-hour DND, so the two have to change together.
    return SystemTime{std::chrono::milliseconds(QDateTime(QDate(2026, 3, 2), QTime(h, m)).toMSecsSinceEpoch())};
}

// A test fills the fake ports, calls make(), and then alternates between acting on the controller
// and settling. The controller is given references to the fakes, so they have to outlive it;
// TearDown() destroys it before the members go. Derived fixtures hang an optional port on updates
// or audio in their SetUp().
class CoreBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock goes in before a controller exists, so start-up timers are set on it and
        // a test decides when they fire.
        setClock(&clock);
        clock.setSystemTime(at(10));
        setErrorReporter(&reporter);
        User u;
        u.id = 1001;
        u.username = "demo.agent";
        u.tvySip = "1001";
        // Department 3 is the one the wrap-up and auto-answer rules are matched against later on.
        u.departments = {{3, "Sales"}};
        users.user = u;
    }
    void TearDown() override
    {
        // A test may have closed the controller itself, or have been skipped before make(), so
        // both cases are passed over here.
        if (bloc && !bloc->isClosed()) {
            // The returned task is held in a variable while the event loop runs, so the closing
            // can go through with the clock, the reporter and the ports still in place.
            auto done = bloc->close();
            processEvents();
        }
        bloc.reset();
        setErrorReporter(nullptr);
        // The global clock and reporter point at members of this fixture, so they are unset before
        // the fixture is destroyed.
        setClock(nullptr);
    }
    // Reads the updates and audio pointers once, so setting them after this call has no effect on
    // the controller. Calling it again replaces the controller but keeps the fakes and the
    // recorded prompts, which is why tests that loop over cases reset those themselves.
    void make()
    {
        CoreBlocDeps deps{users, engine, settings, desktop};
        deps.updates = updates;
        deps.audio = audio;
        bloc = makeBloc<CoreBloc>(deps, events);
        // Connected before settle(), so prompts raised by the queued start-up work are recorded
        // too.
        QObject::connect(bloc.get(), &CoreBloc::presented,
                         [this](CoreBloc::Prompt p, const QString& t) { prompts.emplace_back(p, t); });
        settle();
    }
    // Handles what is already due without moving the time on. Timers and queued events can trigger
    // one another, so the two are run in turn; six rounds cover the chains in these tests, and a
    // longer chain would need more.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    // Moves the time in one step and then settles. A wait that starts in reaction to a timer is
    // counted from the new time, so a chain of two waits takes two calls.
    void advance(std::chrono::milliseconds d)
    {
        clock.advance(d);
        settle();
    }
    void setStatus(AppStatus s, bool send = true)
    {
        bloc->add(UserSetAppStatusCoreEvent{std::move(s), ChangeStatusInitiator::app, send});
        settle();
    }
    // Counts from the start of the test, not from the last action, so the expected number grows as
    // a test goes on unless it clears prompts.
    int count(CoreBloc::Prompt p) const
    {
        return int(std::count_if(prompts.begin(), prompts.end(), [p](const auto& e) { return e.first == p; }));
    }
    // Takes the first registered listener, so it works only while a controller is open, and an
    // earlier controller has to be gone before the next one is addressed this way.
    EventsListener& listener() { return *events.listeners.at(0); }

    FakeClock clock;
    FakeUsers users;
    FakeEngine engine;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEvents events;
    RecordingReporter reporter;
    std::unique_ptr<CoreBloc> bloc;
    std::vector<std::pair<CoreBloc::Prompt, QString>> prompts;
    // Optional ports, set before make().
    CoreUpdates* updates = nullptr;
    // Left null, the controller is built without that port.
    CoreAudioDevices* audio = nullptr;
};

// The cases share one user record and one clock, and a fresh controller is started for each, so
// whatever a case changes has to be put back before the next.
TEST_F(CoreBlocTest, StartRestoresTheStoredStatus)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    struct Case {
        const char* name;
        std::optional<AppStatus> status;
        std::optional<SystemTime> dndUntil;
        AppStatus expected;
        // Counted from 10:00, the time the clock shows when the case starts.
        std::optional<std::chrono::minutes> timerLeft; // none: no timer
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, AppStatus::online(), std::nullopt},
        {"1 h DND with its end", AppStatus::dnd1h(), at(10, 20), AppStatus::dnd1h(), std::chrono::minutes(20)},
        {"1 h DND without an end", AppStatus::dnd1h(), std::nullopt, AppStatus::dnd1h(), std::chrono::minutes(60)},
        {"custom without either", lunch, std::nullopt, AppStatus::dnd(), std::nullopt},
        {"unlimited DND", AppStatus::dnd(), std::nullopt, AppStatus::dnd(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user record holds a plain status, so "nothing stored" is played by Online.
        users.user->appStatus = c.status.value_or(AppStatus::online());
        // Turns the time point back into a QDateTime through its milliseconds, the reverse of
        // at(). For the stored end at 10:20 and a clock at 10:00, the restored timer has twenty
        // minutes left and not the full hour.
        users.user->dndUntil = c.dndUntil ? std::optional(QDateTime::fromMSecsSinceEpoch(
                                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    c.dndUntil->time_since_epoch()).count()))
                                          : std::nullopt;
        // The previous case may have reported its timer running out, which would spoil the check
        // that starting reports nothing.
        users.reports.clear();
        make();
        // A custom status with neither its own timer nor a stored end comes back as plain DND,
        // while the one-hour DND without an end starts its full hour again.
        EXPECT_EQ(bloc->presence().state().appStatus, c.expected);
        EXPECT_EQ(bloc->state().navigationIndex, 2);
        EXPECT_EQ(bloc->pageTitle(), "Dialer");
        EXPECT_TRUE(users.reports.empty()); // nothing reported at start
        EXPECT_EQ(bloc->dndTimerActive(), c.timerLeft.has_value());
        if (c.timerLeft) {
            // Stops one second short of the end, then takes the last second. With twenty minutes
            // left the status still holds at 10:19:59 and turns Online at 10:20:00.
            advance(*c.timerLeft - std::chrono::seconds(1));
            EXPECT_EQ(bloc->presence().state().appStatus, c.expected);
            advance(std::chrono::seconds(1));
            EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::online());
            // Online carries no custom id, so its report is an empty optional. Comparing the whole
            // vector also shows that it was sent once.
            EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));
        }
        EXPECT_EQ(reporter.user, (ErrorReportingUser{"1001", "demo.agent", {{"sip", "1001"}}}));
        auto done = bloc->close();
        processEvents();
        // Closing takes the user off the error reporter and the listener off the event source, so
        // the next controller starts without leftovers.
        EXPECT_FALSE(reporter.user.has_value());
        EXPECT_TRUE(events.listeners.empty());
        // The timer cases have moved the clock on; without this, the end at 10:20 would no longer
        // be twenty minutes away.
        clock.setSystemTime(at(10));
    }
}

// One controller goes through the whole sequence, so each step starts from the status, the prompts
// and the reports the step before it left.
TEST_F(CoreBlocTest, StatusChangesTimersBarsAndReports)
{
    make();
    setStatus(AppStatus::dnd());
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    setStatus(lunch);
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1); // DND to custom: no new bar
    // A custom status is reported by its id, here 7, while the built-in ones are reported without
    // an id.
    EXPECT_EQ(users.reports.back(), std::optional<int>(7));

    // One hour of DND from 10:00 ends at 11:00 and is reported.
    setStatus(AppStatus::dnd1h());
    ASSERT_TRUE(users.user->dndUntil.has_value());
    // The clock has stood at 10:00 since the start, as settling does not move it, so the stored
    // end is exactly 11:00.
    EXPECT_EQ(users.user->dndUntil->toMSecsSinceEpoch(), QDateTime(QDate(2026, 3, 2), QTime(11, 0)).toMSecsSinceEpoch());
    // The engine is told as well as the backend and the user record, so the three are checked for
    // the same status.
    EXPECT_EQ(engine.updates.back().appStatus, AppStatus::dnd1h());
    users.reports.clear();
    advance(std::chrono::hours(1));
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::online());
    // The stored end goes together with the status; left behind, it would be read at the next
    // start.
    EXPECT_FALSE(users.user->dndUntil.has_value());
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));

    // A refused custom status: the alert, then DND through the whole path.
    users.answers = {false};
    // The refusal queued above meets the report of the custom status. The controller then sets DND
    // by itself, and the checks below follow that second change into the state, the user record,
    // the engine and the last report.
    setStatus(lunch);
    EXPECT_EQ(count(CoreBloc::Prompt::CustomStatusError), 1);
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    EXPECT_EQ(users.user->appStatus, AppStatus::dnd());
    EXPECT_EQ(engine.updates.back().appStatus, AppStatus::dnd());
    EXPECT_EQ(users.reports.back(), std::nullopt);

    // A failed Online report: an alert, retried with back-off until it goes.
    users.reports.clear();
    // Three answers for three attempts. With F for kStatusRetryFirst, the first report fails at 0,
    // the second at F, and the third goes through at 3F, since the second wait is 2F.
    users.answers = {false, false, true};
    setStatus(AppStatus::online());
    // The alert comes with the first failure, before a retry has been made.
    EXPECT_EQ(count(CoreBloc::Prompt::StatusReportFailed), 1);
    EXPECT_TRUE(bloc->statusRetryPending());
    advance(CoreBloc::kStatusRetryFirst);
    EXPECT_EQ(users.reports.size(), 2u);
    advance(CoreBloc::kStatusRetryFirst); // the second wait is twice as long
    // The time is now 2F and the second wait ends at 3F, so no new report is expected yet.
    EXPECT_EQ(users.reports.size(), 2u);
    advance(CoreBloc::kStatusRetryFirst);
    EXPECT_EQ(users.reports.size(), 3u);
    EXPECT_FALSE(bloc->statusRetryPending());

    // A newer status replaces a failing one: its retries stop.
    users.answers = {false};
    // The DND report fails and waits for its retry. Choosing Online has to drop that wait, or the
    // old status could still be sent after the new one.
    setStatus(AppStatus::dnd());
    EXPECT_TRUE(bloc->statusRetryPending());
    setStatus(AppStatus::online());
    EXPECT_FALSE(bloc->statusRetryPending());
}

TEST_F(CoreBlocTest, ServerStatusChangesAndCustomStatuses)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch Break");
    const AppStatus meeting = AppStatus::custom(DndTimerValue::oneHour, 8, "Meeting");
    // The two differ in id, name and timer, so the filter and the lookup by id each have something
    // to tell apart.
    users.statuses = {lunch, meeting};
    make();
    bloc->status()->loadCustom();
    settle();
    // The list is empty-optional until it has been loaded, so this has to hold before the filtered
    // list is looked at.
    ASSERT_TRUE(bloc->presence().state().customStatuses.has_value());
    bloc->status()->filterCustom("lUNCH");
    settle();
    // The filter ignores case and matches a part of the name: "lUNCH" finds "Lunch Break" and
    // leaves "Meeting" out.
    EXPECT_EQ(bloc->presence().state().filteredCustomStatuses, (std::vector<AppStatus>{lunch}));
    bloc->status()->filterCustom("");
    settle();
    EXPECT_EQ(bloc->presence().state().filteredCustomStatuses->size(), 2u);

    // The rows run on one controller, so a row that changes nothing expects the status of the row
    // before it.
    struct Case {
        std::string sip;
        std::string status;
        std::optional<std::int64_t> customId;
        ChangeStatusInitiator initiator;
        AppStatus expected;
        const char* body; // none: ignored
    };
    const Case cases[] = {
        {"1002", "online", std::nullopt, ChangeStatusInitiator::manager, AppStatus::dnd(), nullptr},
        {"1001", "online", std::nullopt, ChangeStatusInitiator::manager, AppStatus::online(),
         "Your status was changed by administrator"},
        {"1001", "doNotDisturb", 7, ChangeStatusInitiator::cci, lunch, "Status synced with Intercom"},
        {"1001", "doNotDisturb", 99, ChangeStatusInitiator::automatic, AppStatus::dnd(),
         "Your status was changed automatically"},
        {"1001", "away", std::nullopt, ChangeStatusInitiator::app, AppStatus::dnd(),
         "Your status was changed automatically"},
    };
    setStatus(AppStatus::dnd());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + " " + c.sip);
        // Notices and reports are counted per row, so both lists are emptied before the message
        // comes in.
        desktop.notices.clear();
        users.reports.clear();
        listener().onStatusChanged(c.sip, c.status, c.initiator, c.customId);
        settle();
        // Id 7 is found among the loaded statuses and gives that status. Id 99 is not, and the
        // word doNotDisturb then gives plain DND. The unknown word "away" leaves the DND of the
        // row before.
        EXPECT_EQ(bloc->presence().state().appStatus, c.expected);
        if (!c.body) {
            EXPECT_TRUE(desktop.notices.empty());
            continue;
        }
        ASSERT_EQ(desktop.notices.size(), 1u);
        EXPECT_EQ(desktop.notices[0], (std::pair<std::string, std::string>{"Status changed", c.body}));
        // The unknown word still brings its notice but has no status to send back, so that row
        // expects no report.
        EXPECT_EQ(users.reports.size(), c.status == "away" ? 0u : 1u); // reported back
    }

    // The project renamed the agent's custom status: it stays, under its new
    // name, stored too.
    setStatus(lunch);
    // The new entry has the same id and another name, so this checks that the chosen status is
    // matched by its id.
    users.statuses = {AppStatus::custom(std::nullopt, 7, "Long lunch"), meeting};
    bloc->status()->loadCustom();
    settle();
    EXPECT_EQ(bloc->presence().state().appStatus.id, 7);
    EXPECT_EQ(bloc->presence().state().appStatus.name, "Long lunch");
    EXPECT_EQ(users.user->appStatus.name, "Long lunch");

    // The project deleted the agent's custom status: DND and its alert.
    setStatus(lunch);
    users.statuses = {meeting};
    bloc->status()->loadCustom();
    settle();
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    // One alert in the whole test: the unknown id 99 above fell back to DND without raising one,
    // unlike the deletion of the status in use.
    EXPECT_EQ(count(CoreBloc::Prompt::CustomStatusError), 1);
}

// The views read the state by topic and take the agent's choices there; a
// choice goes the whole status path (reported like any status).
TEST_F(CoreBlocTest, TopicViewsReadTheStateAndTakeTheAgentsChoices)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    users.statuses = {lunch};
    // The user record is filled before make(), as the views show what the controller read from it.
    users.user->employeeFio = "Olena Demo";
    users.user->extensionNumber = "101";
    users.user->host = "demo.example.org";
    users.user->photoUrl = "https://demo.example.org/p.png";
    users.user->autoAnswerManagedSettings = AutoAnswerManagedSettings{};
    users.user->autoAnswerManagedSettings->enabled = true;
    make();
    const CoreUserView& user = *bloc->user();
    EXPECT_EQ(user.employeeName(), "Olena Demo");
    EXPECT_EQ(user.extensionNumber(), "101");
    EXPECT_EQ(user.sipName(), "1001");
    EXPECT_EQ(user.host(), "demo.example.org");
    EXPECT_EQ(user.photoUrl(), "https://demo.example.org/p.png");
    // The departments are held by id, and the view gives their names.
    EXPECT_EQ(user.departments(), QStringList{"Sales"});
    EXPECT_TRUE(user.autoAnswerManaged());

    CoreStatusView& status = *bloc->status();
    // A custom status is chosen only among the loaded ones.
    status.choose(7);
    settle();
    // Id 7 was asked for before the list was loaded, so the choice is dropped and the agent stays
    // Online.
    EXPECT_EQ(status.kind(), CoreBloc::StatusKind::Online);
    EXPECT_FALSE(status.customLoaded());
    status.loadCustom();
    settle();
    ASSERT_TRUE(status.customLoaded());
    // A row is a map with the keys id, name and color. The id goes out as a 64-bit integer and the
    // color as an int, and the expected value is built the same way.
    EXPECT_EQ(status.custom(), (QVariantList{QVariantMap{{"id", qint64(7)}, {"name", "Lunch"}, {"color", int(lunch.color)}}}));

    struct Case {
        const char* name;
        // The action is kept as a function, so the menu, the timed choice and the disabling go
        // through the same checks below.
        std::function<void()> choose;
        CoreBloc::StatusKind kind;
        int id;
        QString shown;
        // For the built-in statuses in the rows this equals the id. A custom status keeps its own
        // id, 7, and takes this number from its length: 3 without a timer, 1 when chosen for an
        // hour.
        int equivalentId;
    };
    const Case cases[] = {
        {"a day of do-not-disturb", [&] { status.choose(2); }, CoreBloc::StatusKind::Dnd1d, 2, "", 2},
        {"a custom one from the menu", [&] { status.choose(7); }, CoreBloc::StatusKind::Custom, 7, "Lunch", 3},
        {"a custom one for an hour", [&] { status.chooseCustom(7, 1); }, CoreBloc::StatusKind::Custom, 7, "Lunch", 1},
        {"do-not-disturb disabled", [&] { status.disableDnd(); }, CoreBloc::StatusKind::Online, 0, "Online", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy is set up before the choice is made, as it records only signals sent after it
        // exists.
        QSignalSpy changed(&status, &CoreTopicView::changed);
        const auto reports = users.reports.size();
        c.choose();
        settle();
        EXPECT_GT(changed.count(), 0);
        EXPECT_EQ(status.kind(), c.kind);
        EXPECT_EQ(status.id(), c.id);
        if (!c.shown.isEmpty())
            EXPECT_EQ(status.name(), c.shown);
        EXPECT_EQ(status.equivalentId(), c.equivalentId);
        // Comparing with the count taken before the choice shows that a choice is reported once,
        // whichever way it was made.
        EXPECT_EQ(users.reports.size(), reports + 1);
    }
}

TEST_F(CoreBlocTest, WindowCloseFlowAndNavigation)
{
    make();
    for (int i = 0; i < 10; ++i) {
        // The width grows from 400 to 409, so the last size can be told from the earlier ones.
        desktop.size = QSize(400 + i, 700);
        bloc->onWindowResized();
        advance(std::chrono::seconds(5));
    }
    // Each size is stored as it comes; it is the cloud save that waits for the window to rest.
    EXPECT_EQ(settings.sizes.size(), 10u);
    EXPECT_EQ(bloc->screenSize(), QSize(409, 700));
    // Taken after the resizes, so it already includes the start-up save. What follows concerns the
    // last resize alone.
    const int savesBefore = settings.saves;
    // Five seconds have passed since the last resize. With D for the delay, D - 6 more seconds
    // reach D - 1, where no save is due, and the next second reaches D. The sum needs a delay of
    // at least six seconds.
    advance(CoreBloc::kResizeSaveDelay - std::chrono::seconds(6));
    EXPECT_EQ(settings.saves, savesBefore);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(settings.saves, savesBefore + 1);
    EXPECT_EQ(count(CoreBloc::Prompt::SettingsSaved), 0); // silent on success

    EXPECT_TRUE(desktop.preventClose);
    // The window's close button and onTerminateApp further down both lead to the same pending
    // question, which cancelClose() takes back and confirmClose() answers.
    bloc->onWindowClose();
    settle();
    EXPECT_TRUE(bloc->closeWindows());
    bloc->cancelClose();
    settle();
    EXPECT_FALSE(bloc->closeWindows());
    bloc->onTerminateApp();
    settle();
    bloc->confirmClose();
    settle();
    // Confirming leaves closeWindows as it was. It is true here because onTerminateApp raised it
    // after the cancel; in TheCloseFlowTheTabsAndTheSizeReachTheState nothing raises it again, and
    // it stays false.
    EXPECT_TRUE(bloc->closeWindows());
    EXPECT_TRUE(bloc->confirmedCloseWindows());

    bloc->onRoutesChanged({"/core", "CallView"});
    settle();
    EXPECT_EQ(bloc->currentPageName(), "CallView");
    EXPECT_EQ(bloc->callViewRoute(), "CallView");
    bloc->onRoutesChanged({"/core", ""});
    settle();
    EXPECT_EQ(bloc->currentPageName(), "CallView"); // an unnamed page changes nothing
    bloc->onRoutesChanged({"/core"});
    settle();
    EXPECT_EQ(bloc->currentPageName(), "/core");
    // The page follows the navigator back to "/core", while the call route is remembered after the
    // call view has been left.
    EXPECT_EQ(bloc->callViewRoute(), "CallView");
    bloc->navigate(0);
    settle();
    EXPECT_EQ(bloc->pageTitle(), "Messengers");

    // After close nothing reaches the controller, and no timer is left.
    bloc->onWindowResized();
    // The resize just above has its save still waiting, so the close has to drop a running timer
    // and not merely refuse new events.
    auto done = bloc->close();
    processEvents();
    bloc->onWindowClose();
    bloc->onRoutesChanged({"/core", "CallView"});
    // Two hours are meant to outlast whatever timer might be left, so a save that survived the
    // close would show in the count below.
    advance(std::chrono::hours(2));
    EXPECT_EQ(settings.saves, savesBefore + 1);
}

TEST_F(CoreBlocTest, TheNavigatorsLastNamedRouteIsThePageAndACallViewIsAlsoTheCallRoute)
{
    make();
    struct Case {
        QStringList routes;
        // None means that the row must leave the state's value as it was, not that the value
        // becomes empty.
        std::optional<std::string> page;
        std::optional<std::string> callRoute;
    };
    const Case cases[] = {
        {{"/", "CorePage"}, "CorePage", std::nullopt},
        {{"/", "CorePage", "CallView"}, "CallView", "CallView"},
        {{"/", "CorePage", ""}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routes.join(",").toStdString());
        // A copy taken before the change. The rows build on one another, so the expected value of
        // an unchanged field comes from here: after the "CallView" row, the last two rows still
        // expect "CallView" for both fields.
        const CoreState before = bloc->state();
        bloc->onRoutesChanged(c.routes);
        settle();
        EXPECT_EQ(bloc->state().currentPageName, c.page ? c.page : before.currentPageName);
        EXPECT_EQ(bloc->state().callViewRoute, c.callRoute ? c.callRoute : before.callViewRoute);
    }
    // An unnamed page left the page as it was.
    EXPECT_EQ(bloc->state().currentPageName, "CallView");
    EXPECT_EQ(bloc->state().callViewRoute, "CallView");
}

TEST_F(CoreBlocTest, TheCloseFlowTheTabsAndTheSizeReachTheState)
{
    make();
    bloc->onWindowClose();
    settle();
    EXPECT_TRUE(bloc->state().closeWindows);
    bloc->cancelClose();
    settle();
    EXPECT_FALSE(bloc->state().closeWindows);
    // Cancelling takes back the question without counting as an answer, so both flags are down
    // before confirmClose() is called.
    EXPECT_FALSE(bloc->state().confirmedCloseWindows);
    bloc->confirmClose();
    settle();
    EXPECT_TRUE(bloc->state().confirmedCloseWindows);
    EXPECT_FALSE(bloc->state().closeWindows);

    bloc->navigate(0);
    settle();
    EXPECT_EQ(bloc->state().navigationIndex, 0);
    // The state's title is compared with the same function the tabs take it from, so a renamed tab
    // needs no change here.
    EXPECT_EQ(bloc->state().pageTitle, coreNavigationTitle(0));

    // A resize shows the size at once and saves the settings, without a
    // word, once the window rests.
    desktop.size = QSize(800, 600);
    // The start-up save has already been counted, so the resize is measured against this number.
    const int saves = settings.saves;
    bloc->onWindowResized();
    settle();
    EXPECT_EQ(bloc->state().screenSize, QSize(800, 600));
    // Settling did not move the clock, so the full delay still lies ahead: nothing is saved a
    // second before its end, and one save goes out at its end.
    advance(CoreBloc::kResizeSaveDelay - std::chrono::seconds(1));
    EXPECT_EQ(settings.saves, saves);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(settings.saves, saves + 1);
    EXPECT_EQ(count(CoreBloc::Prompt::SettingsSaved), 0);

    // Closed: the shell's news reach nothing.
    auto done = bloc->close();
    processEvents();
    // The whole state is copied after the close and compared with the state after the late calls,
    // so a change to some other field would be noticed as well.
    const CoreState closed = bloc->state();
    bloc->onWindowClose();
    bloc->onRoutesChanged({"CallView"});
    settle();
    EXPECT_EQ(bloc->state(), closed);
}

TEST_F(CoreBlocTest, CloudSync)
{
    make(); // start-up: one refresh sharing one in flight, then one save
    // The flag tells the two kinds of refresh apart: true joins a refresh already running, false
    // asks for a fresh one.
    EXPECT_EQ(settings.refreshes, (std::vector<bool>{true}));
    EXPECT_EQ(settings.saves, 1);
    // The controller is dropped before the fake settings are reset, as it would otherwise still be
    // working on them.
    bloc.reset();

    // A notice during the start-up refresh: no save, a fresh refresh follows.
    settings = {};
    // The notice arrives in the middle of the first refresh, which shows that the controller
    // listens before it starts to refresh. listener() finds the new controller here because the
    // old one is gone.
    settings.duringRefresh = [this] { listener().onAppSettingsUpdated(); };
    make();
    // The copy being read may already be out of date when the notice comes, so the start-up save
    // is left out and a second, unshared refresh follows.
    EXPECT_EQ(settings.refreshes, (std::vector<bool>{true, false}));
    EXPECT_EQ(settings.saves, 0);
    bloc.reset();

    // Local changes the cloud never got are sent before its copy is taken;
    // while they cannot be sent, the cloud copy is not taken over them.
    struct Unsent {
        std::optional<bool> answer;
        std::vector<std::string> order;
    };
    // With a true answer the local changes go up, the cloud copy is read, and the usual start-up
    // save ends the sequence. With false or no answer it stops after the first save, so the
    // refresh cannot overwrite what was not sent.
    const Unsent unsentCases[] = {
        {true, {"save", "refresh", "save"}},
        {false, {"save"}},
        {std::nullopt, {"save"}},
    };
    for (const auto& c : unsentCases) {
        settings = {};
        settings.unsent = true;
        settings.saveAnswer = c.answer;
        make();
        EXPECT_EQ(settings.order, c.order);
        // An empty optional also compares unequal to true, so the changes count as unsent both
        // after a refusal and when there was no answer.
        EXPECT_EQ(settings.unsent, c.answer != true);
        EXPECT_TRUE(prompts.empty()); // the start-up sync never reports
        bloc.reset();
    }
    settings = {};
    make();

    struct Case {
        std::optional<bool> answer;
        // Decides about the success message only: a failed save is shown even where this is false.
        bool showResult;
        std::optional<CoreBloc::Prompt> prompt;
    };
    const Case cases[] = {
        {true, true, CoreBloc::Prompt::SettingsSaved},
        {true, false, std::nullopt},
        {false, false, CoreBloc::Prompt::SettingsSaveFailed},
        {std::nullopt, true, CoreBloc::Prompt::SettingsSaveFailed},
    };
    for (const auto& c : cases) {
        prompts.clear();
        settings.saveAnswer = c.answer;
        // One controller serves these rows, so the prompts are cleared for each, and the answer is
        // set just before the save that meets it.
        bloc->saveSettingsToCloud(c.showResult);
        settle();
        if (c.prompt) {
            // Stops the test here if the list is empty, before its first element is read.
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0].first, *c.prompt);
        } else {
            EXPECT_TRUE(prompts.empty());
        }
    }
}

TEST_F(CoreBlocTest, WrapUpAndManagedAutoAnswer)
{
    make();
    VoIPState voip;
    // Reports the end of a conversation by changing the last ended id in an otherwise unchanged
    // state. A new id is what marks a new end, so each call below uses a fresh one.
    auto endConversation = [&](const std::string& id) {
        voip.lastEndedConversationCallId = id;
        bloc->onCallEngineState(voip);
        settle();
    };
    // Default 30 s; a rule for departments 7 and 9 does not reach department 3.
    listener().onWrapUpTimeSettingsUpdated(Json{{"enabled", true}, {"department_ids", {7, 9}}});
    settle();
    // The message says enabled, but for this agent the rule is stored as disabled, as department 3
    // is not in its list.
    EXPECT_EQ(users.user->wrapUpTimeSettings, (WrapUpTimeSettings{false, 30, std::nullopt}));
    endConversation("c1");
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::online());

    // Wrong types fall back to their defaults.
    listener().onWrapUpTimeSettingsUpdated(Json{{"enabled", true}, {"duration", "45"}, {"department_ids", {3, "x"}}});
    settle();
    // Department 3 is in the list, so the rule applies although the list also holds a string. The
    // duration "45" is text and not a number, so it becomes 30.
    EXPECT_EQ(users.user->wrapUpTimeSettings, (WrapUpTimeSettings{true, 30, std::nullopt}));
    EXPECT_EQ(engine.updates.back().wrapUpTimeSettings, users.user->wrapUpTimeSettings);

    endConversation("c2");
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    // Lets part of the thirty seconds pass, so that the next end of a conversation has a running
    // timer to move.
    advance(std::chrono::seconds(20));
    endConversation("c3"); // moves the end, no second bar
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    // "c2" would have ended the pause at 30 s. "c3" came at 20 s and moved the end to 50 s, so DND
    // holds at 49 s and is gone one second later.
    advance(std::chrono::seconds(29));
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    advance(std::chrono::seconds(1));
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::online());

    // DND set by hand (no timer) stays as it is.
    setStatus(AppStatus::dnd());
    endConversation("c4");
    // Five minutes are far longer than the thirty-second pause, so a wrap-up timer started over
    // the agent's own DND would have ended it by now.
    advance(std::chrono::minutes(5));
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());

    // Registration while in DND reports it; once only per registration.
    users.reports.clear();
    // The state still carries "c4" as the last ended call. The id has not changed, so passing the
    // state in again counts as a registration and not as another end of a conversation.
    voip.kamailioRegistrationStatus = KamailioRegistrationStatus::registered;
    bloc->onCallEngineState(voip);
    bloc->onCallEngineState(voip);
    settle();
    // The same registered state came in twice, and one report is expected: it is the change to
    // registered that triggers it.
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));

    // A manager's actual status is applied without being sent back.
    users.reports.clear();
    users.actual = ActualSipStatus{ChangeStatusInitiator::manager, std::nullopt, "online"};
    bloc->add(GetActualSipStatusEvent{});
    settle();
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::online());
    // The status came from the backend, so sending it back would only repeat what is known there.
    // onStatusChanged, in contrast, does report back a status it has applied.
    EXPECT_TRUE(users.reports.empty());

    // Managed auto answer: other departments ignored; on each message a notice.
    listener().onAutoAnswerSettingsUpdated(Json{{"enabled", true}, {"department_ids", {8}}});
    settle();
    // A rule for other departments leaves this setting unset, whereas the wrap-up rule above was
    // stored as disabled.
    EXPECT_FALSE(users.user->autoAnswerManagedSettings.has_value());
    for (int i = 0; i < 2; ++i) {
        // Without a department list the rule reaches the agent. The delay "soon" is not a number,
        // so it is left empty while the rule itself is kept.
        listener().onAutoAnswerSettingsUpdated(Json{{"enabled", true}, {"delay", "soon"}});
        settle();
    }
    EXPECT_EQ(users.user->autoAnswerManagedSettings, (AutoAnswerManagedSettings{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(engine.updates.back().autoAnswerManagedSettings, users.user->autoAnswerManagedSettings);
    // The message for department 8 brought no notice, and the two equal messages brought one each.
    EXPECT_EQ(std::count(desktop.notices.begin(), desktop.notices.end(),
                         std::pair<std::string, std::string>{"Auto answer for calls enabled", ""}),
              2);
}

// --- version checks and the update download

struct FakeUpdates : CoreUpdates {
    std::deque<NewVersionSeverity> answers; // then none
    // Makes the check end in an exception, as it would without a connection.
    bool checkFails = false;
    int checks = 0;
    int deletes = 0;
    int cancels = 0;
    std::vector<std::string> downloads;
    std::vector<std::string> installs;
    // The download under way: its progress reports and its end.
    std::function<void(double)> progress;
    // The test holds this end of the transfer: completing it delivers the file path, failing it
    // ends the download with an error.
    Completer<std::string> pending;
    Task<NewVersionSeverity> checkVersion() override
    {
        // Counted before the failure is thrown, so a failed check appears in the number as well.
        ++checks;
        if (checkFails)
            throw std::runtime_error("offline");
        // A default value stands for "nothing newer" and is what the check returns once the
        // prepared answers are used up.
        NewVersionSeverity answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    Task<std::string> download(std::string version, std::function<void(double)> onProgress) override
    {
        downloads.push_back(version);
        progress = std::move(onProgress);
        // Each download gets a new completer, as the one before has already been completed or
        // failed.
        pending = Completer<std::string>();
        // Waits on a copy that shares its result with the member. A later download that replaces
        // the member therefore leaves this one tied to its own completer.
        auto c = pending;
        co_return co_await c;
    }
    Task<void> cancelDownload() override
    {
        ++cancels;
        // A cancel reaches the controller as a failure of the running download, which is why the
        // cancelled download is expected to show as failed.
        pending.fail(std::make_exception_ptr(std::runtime_error("canceled")));
        co_return;
    }
    Task<void> deleteDownloadedFile() override
    {
        ++deletes;
        co_return;
    }
    Task<void> runInstallerAndExit(std::string path) override
    {
        // Records the path and returns, so the test can go on after what would otherwise end the
        // program.
        installs.push_back(path);
        co_return;
    }
};

class CoreBlocUpdateTest : public CoreBlocTest {
protected:
    void SetUp() override
    {
        CoreBlocTest::SetUp();
        // Set after the base SetUp() and before the test's make(), which is when the pointer is
        // read. TearDown() destroys the controller before this fixture's own members go, so it
        // does not outlive the fake.
        updates = &fake;
    }
    // Every state the update part went through, from here on.
    void recordStates()
    {
        // Tied to the current controller, so it has to be called after make(), and again for a new
        // controller.
        QObject::connect(&bloc->updates(), &CorePart::changed, [this] { states.push_back(bloc->updates().state()); });
    }
    // Counts how often the error appears, not how many states carry it. For the flags no, yes,
    // yes, no, yes the answer is 2, so an error that merely stays up through later changes is not
    // counted twice.
    int failedStates() const
    {
        int n = 0;
        for (std::size_t i = 0; i < states.size(); ++i)
            n += states[i].hasUpdateDownloadError && (i == 0 || !states[i - 1].hasUpdateDownloadError);
        return n;
    }
    void offer(NewVersionSeverity::Kind kind, std::optional<std::string> version = "2.4.1")
    {
        // Hands the offer in as an event, so download tests need neither the four-hour timer nor a
        // prepared answer.
        bloc->add(NewerVersionIsAvailableEvent{NewVersionSeverity{kind, std::move(version)}});
        settle();
    }
    FakeUpdates fake;
    std::vector<UpdateState> states;
};

TEST_F(CoreBlocUpdateTest, ChecksEveryFourHoursAfterASecondAndAnnouncesOrCleansUp)
{
    make();
    const auto period = std::chrono::seconds(14400);
    // A tick, and the second its check waits.
    const auto nextCheck = [&] {
        // Two steps are needed: the one-second wait starts when the tick is handled, so the tick
        // has to be settled before the clock moves past the wait.
        advance(period);
        advance(std::chrono::seconds(1));
    };
    advance(period);
    EXPECT_EQ(fake.checks, 0); // each check waits a second first
    advance(std::chrono::seconds(1));
    EXPECT_EQ(fake.checks, 1);
    EXPECT_EQ(fake.deletes, 1); // nothing offered: a leftover file goes
    EXPECT_TRUE(desktop.notices.empty());
    EXPECT_EQ(bloc->update()->severity(), CoreBloc::NewVersion::None);

    // A blocking update: a notice, unlimited do-not-disturb reported, and
    // the offer in the state; each later check does it again.
    fake.answers = {NewVersionSeverity{NewVersionSeverity::Kind::block, "3.0"},
                    NewVersionSeverity{NewVersionSeverity::Kind::block, "3.0"}};
    nextCheck();
    EXPECT_EQ(fake.checks, 2);
    EXPECT_EQ(desktop.notices, (std::vector<std::pair<std::string, std::string>>{
                                   {"Newer version is available", "There is a newer version available for downloading"}}));
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    // The empty optional is the report of DND, which has no custom id.
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_EQ(bloc->update()->severity(), CoreBloc::NewVersion::Block);
    EXPECT_EQ(bloc->update()->version(), "3.0");
    // The clock has not moved since the check came back, so the stored time equals the present
    // one.
    EXPECT_EQ(bloc->updates().state().lastCheckVersionTime, clock.systemNow()); // when it was announced
    // Still the one deletion from the first check: once a version is offered, the downloaded file
    // is kept.
    EXPECT_EQ(fake.deletes, 1);
    nextCheck();
    EXPECT_EQ(desktop.notices.size(), 2u);
    // The agent is already in DND at the second check, and the status is reported again all the
    // same.
    EXPECT_EQ(users.reports.size(), 2u);

    // A failing check changes nothing; after the close the ticks add nothing.
    fake.checkFails = true;
    nextCheck();
    EXPECT_EQ(fake.checks, 4);
    // The offer of the last successful check stands, so a lost connection does not hide a blocking
    // update.
    EXPECT_EQ(bloc->update()->severity(), CoreBloc::NewVersion::Block);
    // After this the clock passes two further periods, and the number of checks has to stay at
    // four, the failed one included.
    auto done = bloc->close();
    processEvents();
    nextCheck();
    nextCheck();
    EXPECT_EQ(fake.checks, 4);
}

TEST_F(CoreBlocUpdateTest, DownloadEndsDownloadedOrFailedOnceAndInstallsTheFile)
{
    make();
    // Nothing offered (or an offer without a version): nothing to download.
    bloc->update()->startDownload();
    settle();
    // The offer has a severity but no version, and the download needs the version as its argument,
    // so nothing may start.
    offer(NewVersionSeverity::Kind::minor, std::nullopt);
    bloc->update()->startDownload();
    settle();
    EXPECT_TRUE(fake.downloads.empty());

    offer(NewVersionSeverity::Kind::minor);
    // Recording begins after the offers, so the failures counted further down belong to the
    // downloads alone.
    recordStates();
    bloc->update()->startDownload();
    settle();
    EXPECT_EQ(fake.downloads, std::vector<std::string>{"2.4.1"});
    EXPECT_TRUE(bloc->update()->downloading());
    for (double f : {0.25, 0.5}) {
        fake.progress(f);
        settle();
        EXPECT_EQ(bloc->update()->progress(), f);
    }
    fake.pending.complete("/cache/tvy_update/tvy_app_update.AppImage");
    settle();
    EXPECT_FALSE(bloc->update()->downloading());
    // The last report said 0.5, so it is the completion itself that sets the progress to 1.
    EXPECT_EQ(bloc->update()->progress(), 1.0);
    EXPECT_EQ(bloc->update()->filePath(), "/cache/tvy_update/tvy_app_update.AppImage");
    EXPECT_FALSE(bloc->update()->failed());
    bloc->update()->install();
    settle();
    EXPECT_EQ(fake.installs, std::vector<std::string>{"/cache/tvy_update/tvy_app_update.AppImage"});

    // A failure of any kind (here the signature) ends downloading once, in
    // the failed state, without a path; "Try again" starts afresh.
    bloc->update()->startDownload();
    settle();
    // Starting again drops the old path at once, so the earlier file cannot be installed while the
    // new one is on its way or has failed.
    EXPECT_EQ(bloc->update()->filePath(), "");
    fake.pending.fail(std::make_exception_ptr(std::runtime_error("the signature does not hold")));
    settle();
    EXPECT_FALSE(bloc->update()->downloading());
    EXPECT_TRUE(bloc->update()->failed());
    EXPECT_EQ(bloc->update()->progress(), 0.0);
    // The failure may be followed by further state changes, and it still has to appear as a single
    // change to failed.
    EXPECT_EQ(failedStates(), 1);
    bloc->update()->startDownload();
    settle();
    EXPECT_TRUE(bloc->update()->failed()); // until the first progress report
    fake.progress(0.1);
    settle();
    // The error is taken down by the first sign of progress, which also makes the next failure
    // countable as a new one.
    EXPECT_FALSE(bloc->update()->failed());

    // Cancel: downloading ends, and the cancelled download shows as failed.
    bloc->update()->cancelDownload();
    settle();
    EXPECT_EQ(fake.cancels, 1);
    EXPECT_FALSE(bloc->update()->downloading());
    EXPECT_TRUE(bloc->update()->failed());
    // One failure from the signature, then cleared by the report of 0.1, and one more from the
    // cancel.
    EXPECT_EQ(failedStates(), 2);
    // No path: installing only logs.
    bloc->update()->install();
    settle();
    // The one installation is that of the first download; the failed and cancelled ones have added
    // none.
    EXPECT_EQ(fake.installs.size(), 1u);
}

// Installing ends the program: the calls up are ended through the engine
// first, and the installer starts once the last has left the table, or after
// 10 s when one never does. Without a call it starts at once.
TEST_F(CoreBlocUpdateTest, InstallEndsEveryCallBeforeTheProgramLeaves)
{
    struct Case {
        const char* name;
        int calls;            // up when "Install" is pressed
        // False for the last row, so there the waiting can end only through its time limit.
        bool tableEmpties;    // the engine reports the calls gone a second later
        int installedAfterSeconds;
    };
    const Case cases[] = {
        {"no call", 0, false, 0},
        {"two calls that end", 2, true, 1},
        {"a call that never leaves the table", 1, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller of the previous row is still open. It is closed before the fakes are
        // reset, so nothing it does late is counted for the next row.
        if (bloc) {
            auto done = bloc->close();
            settle();
        }
        fake.installs.clear();
        engine.endAllCallsRequests = 0;
        make();
        VoIPState voip;
        for (int i = 0; i < c.calls; ++i) {
            ExtendedCall call;
            call.id = "call-" + std::to_string(i);
            voip.calls.put(call);
        }
        // The calls are made known before "Install" is pressed, as the controller judges by the
        // last engine state it was given.
        bloc->onCallEngineState(voip);
        offer(NewVersionSeverity::Kind::minor);
        bloc->update()->startDownload();
        settle();
        fake.pending.complete("/cache/tvy_update/tvy_app_update.AppImage");
        settle();

        bloc->update()->install();
        settle();
        // One request covers the whole table, so two calls still make one request, and without a
        // call none is made.
        EXPECT_EQ(engine.endAllCallsRequests, c.calls > 0 ? 1 : 0);
        // 0 means that the installer started without the clock moving, -1 that it has not started
        // yet.
        int installedAt = fake.installs.empty() ? -1 : 0;
        // Moves on second by second to find the one in which the installer starts. Fifteen seconds
        // go past the limit of ten, so a start that is too late gives a wrong number, and one that
        // does not come leaves -1.
        for (int second = 1; second <= 15 && installedAt < 0; ++second) {
            if (second == 1 && c.tableEmpties)
                bloc->onCallEngineState(VoIPState{});
            // In the row whose calls end, the empty table was handed in just before this step, so
            // the start is seen at second 1. For the call that stays, the tenth step brings it.
            advance(std::chrono::seconds(1));
            if (!fake.installs.empty())
                installedAt = second;
        }
        EXPECT_EQ(installedAt, c.installedAfterSeconds);
        EXPECT_EQ(fake.installs, std::vector<std::string>{"/cache/tvy_update/tvy_app_update.AppImage"});
        EXPECT_EQ(engine.endAllCallsRequests, c.calls > 0 ? 1 : 0) << "the calls were ended more than once";
    }
}

TEST_F(CoreBlocUpdateTest, ProgressAfterTheCloseIsDropped)
{
    make();
    offer(NewVersionSeverity::Kind::major);
    bloc->update()->startDownload();
    settle();
    // The controller is closed but not destroyed, so its state can still be read after the
    // transfer's late news.
    auto done = bloc->close();
    processEvents();
    fake.progress(0.5); // the transfer outlives the controller
    fake.pending.complete("/late");
    settle();
    EXPECT_EQ(bloc->updates().state().updateDownloadProgress, 0.0);
    EXPECT_FALSE(bloc->updates().state().updateDownloadedFilePath.has_value());
}

// --- audio devices

AudioDevice mic(std::string id, std::string label) { return {std::move(id), std::move(label), AudioDeviceType::input}; }
AudioDevice spk(std::string id, std::string label) { return {std::move(id), std::move(label), AudioDeviceType::output}; }

struct FakeAudio : CoreAudioDevices {
    explicit FakeAudio(FakeSettings& settings) : settings(settings) {}
    // The fixture's own settings object, so what the controller stores through this port can be
    // read where the tests look for it.
    FakeSettings& settings;
    std::vector<AudioDevice> inputs;
    std::vector<AudioDevice> outputs;
    std::optional<AudioDevice> defaultInput;
    std::optional<AudioDevice> defaultOutput;
    // The answer to the availability probe; the tests here leave it true.
    bool probe = true;
    // Tells an empty listing apart from a machine without audio: with this true, an empty list
    // does not count as missing devices.
    bool system = true;
    std::vector<std::string> refused; // ids the engine will not take
    std::vector<AudioDevice> selections;
    int stores = 0;
    std::function<void()> onChange;
    // Slows down one listing only: it is taken and set back to zero when the default input is
    // read, so a listing started later runs at full speed and can finish first.
    std::chrono::milliseconds nextReadTime{0};
    void addListener(std::function<void()> f) override { onChange = std::move(f); }
    // Empties the function, so a test can see from onChange whether the controller has stopped
    // listening.
    void removeListener() override { onChange = {}; }
    Task<Devices> getInputDevices() override { co_return inputs; }
    Task<Devices> getOutputDevices() override { co_return outputs; }
    Task<std::optional<AudioDevice>> getDefaultInputDevice() override
    {
        // A slow listing: the devices read so far may be gone by its end.
        if (const auto wait = std::exchange(nextReadTime, std::chrono::milliseconds{0}); wait.count() > 0)
            co_await delay(wait);
        co_return defaultInput;
    }
    Task<std::optional<AudioDevice>> getDefaultOutputDevice() override { co_return defaultOutput; }
    Task<bool> checkAudioDevicesAreAvailable() override { co_return probe; }
    Task<bool> hasSystemAudioDevices() override { co_return system; }
    Task<bool> setInputDevice(AudioDevice d) override { co_return select(std::move(d)); }
    Task<bool> setOutputDevice(AudioDevice d) override { co_return select(std::move(d)); }
    Task<void> setSettings(const Settings& s) override
    {
        ++stores;
        settings.value = s;
        co_return;
    }
    // Shared by input and output. A refused id leaves no trace in selections, so that list holds
    // just what the engine accepted.
    bool select(AudioDevice d)
    {
        if (std::find(refused.begin(), refused.end(), d.id) != refused.end())
            return false;
        selections.push_back(std::move(d));
        return true;
    }
};

class CoreBlocAudioTest : public CoreBlocTest {
protected:
    void SetUp() override
    {
        CoreBlocTest::SetUp();
        audio = &fake;
        // The headset is defined below but not listed, so tests can plug it in. The built-in
        // microphone and the speakers are the system's defaults.
        fake.inputs = {builtInMic, usbMic};
        fake.outputs = {speakers};
        fake.defaultInput = builtInMic;
        fake.defaultOutput = speakers;
    }
    // Writes the stored choice straight into the settings, so it does not count among the stores
    // made by the controller.
    void store(std::optional<AudioDevice> input, std::optional<AudioDevice> output)
    {
        settings.value.notificationsAndSoundsSettings.audioInput = std::move(input);
        settings.value.notificationsAndSoundsSettings.audioOutput = std::move(output);
    }
    using Notices = std::vector<std::pair<std::string, std::string>>;
    // The label has the "default (...)" form, so notices are expected to name it "Built-in Mic".
    const AudioDevice builtInMic = mic("alsa_input.pci", "default (Built-in Mic)");
    const AudioDevice usbMic = mic("alsa_input.usb", "USB Mic");
    const AudioDevice speakers = spk("alsa_output.pci", "Speakers");
    const AudioDevice headsetMic = mic("bluez_input.hs", "Headset");
    const AudioDevice headsetOut = spk("bluez_output.hs", "Headset");
    // Uses the settings of the base fixture, which are constructed before the members of this
    // class.
    FakeAudio fake{settings};
};

TEST_F(CoreBlocAudioTest, StartSelectsTheStoredDevicesOrTheSystemDefaults)
{
    struct Case {
        const char* name;
        std::optional<AudioDevice> storedInput;
        std::vector<AudioDevice> inputs;
        bool system;
        std::optional<AudioDevice> selected;
        // Empty wherever the system's default ends up in use: it is shown as selected without the
        // engine being asked to switch.
        std::vector<AudioDevice> engineTook;
        Notices notices;
        bool missing;
    };
    const AudioDevice gone = mic("alsa_input.gone", "Old Mic");
    const Case cases[] = {
        {"stored and default", builtInMic, {builtInMic, usbMic}, true, builtInMic, {}, {}, false},
        {"stored, not the default", usbMic, {builtInMic, usbMic}, true, usbMic, {usbMic}, {}, false},
        {"stored one gone", gone, {builtInMic, usbMic}, true, builtInMic, {},
         {{"Your microphone changed to: ", "Built-in Mic"}}, false},
        {"nothing stored", std::nullopt, {builtInMic}, true, builtInMic, {}, {}, false},
        {"no microphone anywhere", usbMic, {}, false, builtInMic, {}, {}, true},
        {"no listing, but the system has devices", usbMic, {}, true, builtInMic, {},
         {{"Your microphone changed to: ", "Built-in Mic"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is the default in each row, so selections and notices can come from the
        // microphone alone.
        store(c.storedInput, speakers);
        fake.inputs = c.inputs;
        fake.system = c.system;
        fake.selections.clear();
        desktop.notices.clear();
        users.reports.clear();
        // The row without a microphone puts the agent into DND, and the user record would carry
        // that into the next start.
        users.user->appStatus = AppStatus::online();
        make();
        EXPECT_EQ(bloc->audio().state().selectedAudioInput, c.selected);
        EXPECT_EQ(bloc->audio().state().selectedAudioOutput, speakers);
        EXPECT_EQ(bloc->audio().state().listAudioInputDevices, c.inputs);
        EXPECT_EQ(fake.selections, c.engineTook);
        EXPECT_EQ(desktop.notices, c.notices);
        // The last two rows have the same empty list and differ in whether the system reports
        // devices: without them the access error is set, with them the default microphone is
        // announced instead.
        EXPECT_EQ(bloc->audio().state().mediaDeviceAccessError, c.missing);
        // Missing audio puts the agent into do-not-disturb, reported.
        EXPECT_EQ(bloc->presence().state().appStatus, c.missing ? AppStatus::dnd() : AppStatus::online());
        EXPECT_EQ(users.reports.size(), c.missing ? 1u : 0u);
        EXPECT_EQ(fake.stores, 0); // the stored choice stays as it was
        // A replacement chosen at start is for the time being; the stored device is used again if
        // it is back at the next start.
        EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, c.storedInput);
        auto done = bloc->close();
        processEvents();
        EXPECT_FALSE(fake.onChange) << "the listener outlived the window";
    }
}

TEST_F(CoreBlocAudioTest, FollowsDevicesThatComeAndGoTwoSecondsLater)
{
    store(usbMic, speakers);
    make();
    ASSERT_TRUE(fake.onChange);
    desktop.notices.clear();

    // A headset plugged in: both of its devices win over those in use.
    fake.inputs.push_back(headsetMic);
    fake.outputs.push_back(headsetOut);
    fake.onChange();
    settle();
    // The change was settled first, so its two seconds are already running: at 1999 ms the old
    // device is still in use, and the next millisecond brings the switch.
    advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(bloc->audio().state().selectedAudioInput, usbMic);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(bloc->audio().state().selectedAudioInput, headsetMic);
    EXPECT_EQ(bloc->audio().state().selectedAudioOutput, headsetOut);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, headsetMic);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioOutput, headsetOut);
    EXPECT_TRUE(bloc->audio().state().isAudioDevicesListChanged);
    // Microphone and output are announced separately, although the headset has one label for both.
    EXPECT_EQ(desktop.notices, (Notices{{"Your microphone changed to: ", "Headset"},
                                        {"Your audio output device changed to: ", "Headset"}}));

    // The same lists again: nothing is selected, stored or announced.
    const int stores = fake.stores;
    fake.onChange();
    // Waits out the two seconds, so the unchanged lists really are read again before the counts
    // are compared.
    advance(std::chrono::seconds(2));
    EXPECT_EQ(fake.stores, stores);
    EXPECT_EQ(desktop.notices.size(), 2u);

    // Unplugged: the system defaults take over, stored and announced.
    fake.inputs.pop_back();
    // The headset was added at the end of both lists, so taking off the last entry unplugs it.
    fake.outputs.pop_back();
    fake.onChange();
    advance(std::chrono::seconds(2));
    // The microphone goes to the system's default and not back to the USB one used before the
    // headset. Here, unlike at start, the replacement is stored.
    EXPECT_EQ(bloc->audio().state().selectedAudioInput, builtInMic);
    EXPECT_EQ(bloc->audio().state().selectedAudioOutput, speakers);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, builtInMic);
    EXPECT_EQ(desktop.notices.back(), (std::pair<std::string, std::string>{"Your audio output device changed to: ", "Speakers"}));

    // Every device gone: missing audio, do-not-disturb; back: the flag clears.
    const auto inputs = fake.inputs;
    const auto outputs = fake.outputs;
    fake.inputs.clear();
    fake.outputs.clear();
    // An empty list alone would not count as missing audio; the system has to report no devices
    // either.
    fake.system = false;
    fake.onChange();
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(bloc->audioView()->accessError());
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    fake.inputs = inputs;
    fake.outputs = outputs;
    fake.system = true;
    fake.onChange();
    advance(std::chrono::seconds(2));
    EXPECT_FALSE(bloc->audioView()->accessError());
}

// The timeline in seconds: the headset appears at 0 and is read from 2 to 5; it is unplugged at 2,
// and the second reading runs at 4. The first reading thus ends after the newer one, with lists
// that still hold the headset.
TEST_F(CoreBlocAudioTest, AListingOvertakenByANewerChangeIsDropped)
{
    store(usbMic, speakers);
    make();
    const auto inputs = fake.inputs;
    const auto outputs = fake.outputs;
    fake.selections.clear();
    desktop.notices.clear();

    // A headset plugged in, read slowly; unplugged while that reading runs.
    fake.inputs.push_back(headsetMic);
    fake.outputs.push_back(headsetOut);
    fake.onChange();
    // Setting this after the change has been signalled is early enough, as the reading starts two
    // seconds later. Three seconds are longer than the two of the next change, which is what lets
    // the newer reading overtake.
    fake.nextReadTime = std::chrono::seconds(3);
    settle();
    advance(std::chrono::seconds(2));
    fake.inputs = inputs;
    fake.outputs = outputs;
    fake.onChange();
    settle();
    advance(std::chrono::seconds(2));
    // Takes the time to 6, past the end of the slow reading at 5, so its result has come in before
    // the checks.
    advance(std::chrono::seconds(2));

    // The slow reading ends last, yet the unplugged headset is not chosen.
    EXPECT_EQ(bloc->audio().state().selectedAudioInput, usbMic);
    EXPECT_EQ(bloc->audio().state().selectedAudioOutput, speakers);
    EXPECT_EQ(bloc->audio().state().listAudioOutputDevices, outputs);
    // The USB microphone and the speakers were in use all along, so with the slow result dropped
    // there is nothing to select or announce.
    EXPECT_TRUE(fake.selections.empty());
    EXPECT_TRUE(desktop.notices.empty());
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, usbMic);
}

TEST_F(CoreBlocAudioTest, TheAgentsChoiceStandsOnlyWhenTheEngineTakesIt)
{
    store(builtInMic, speakers);
    make();
    bloc->add(CoreUpdateAudioInputEvent{usbMic});
    settle();
    EXPECT_EQ(bloc->audio().state().selectedAudioInput, usbMic);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, usbMic);
    EXPECT_TRUE(desktop.notices.empty()); // the agent's own choice is not announced

    // Refused: neither stored nor shown; the one in use stays, with the bar.
    fake.refused = {headsetOut.id};
    // The microphone chosen above has already been stored once, so the refused choice is measured
    // against this number.
    const int stores = fake.stores;
    bloc->add(CoreUpdateAudioOutputEvent{headsetOut});
    settle();
    EXPECT_EQ(bloc->audio().state().selectedAudioOutput, speakers);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioOutput, speakers);
    EXPECT_EQ(fake.stores, stores);
    EXPECT_EQ(count(CoreBloc::Prompt::SelectAudioDeviceError), 1);
}

TEST(CoreBlocAudioNames, TheNameShownForADevice)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"default (Built-in Audio)", "Built-in Audio"},
        {"default (USB (2))", "USB (2)"},
        {"Default (USB)", "Default (USB)"},
        {"Speakers", "Speakers"},
        {"default ()", std::nullopt},
        {"", std::nullopt},
    };
    // Only the exact prefix "default (" and the last bracket are taken off: "default (USB (2))"
    // keeps its inner pair and gives "USB (2)", and the capital in "Default (USB)" leaves that
    // label whole. When nothing is left between the brackets there is no name.
    for (const auto& [label, name] : cases)
        EXPECT_EQ(CoreBloc::audioDeviceName(spk("id", label)), name) << label;
}

// The same controller over the real devices of a private PulseAudio whose
// null sinks "telvoy_sink_a" (the default) and "telvoy_sink_b" stand in for
// the sound card; the core_bloc_pulse_tests entry runs these.
class CoreBlocPulseTest : public CoreBlocAudioTest {
protected:
    void SetUp() override
    {
        // Comes first, so the clock and the reporter are in place even when the test is then
        // skipped: TearDown() still runs after a skip.
        CoreBlocAudioTest::SetUp();
        if (!qEnvironmentVariableIsSet("TELVOY_CORE_PULSE"))
            GTEST_SKIP() << "run by core_bloc_pulse_tests";
        if (qEnvironmentVariable("TELVOY_TEST_PULSE") != "1") {
            // On a build server a missing sound server is a failure and not a skip, so these tests
            // cannot drop out unnoticed there.
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "no private PulseAudio (with_pulseaudio.sh)";
            GTEST_SKIP() << "no private PulseAudio (with_pulseaudio.sh)";
        }
        webrtc::Engine::instance().start();
        repo = std::make_unique<AudioDeviceRepository>();
        // Stores into the fixture's settings and counts in this class's own stores; the counter in
        // the fake is not touched here.
        port = std::make_unique<RepositoryCoreAudioDevices>(*repo, [this](Settings s) -> Task<void> {
            settings.value = std::move(s);
            ++stores;
            co_return;
        });
        // Replaces the fake that the base SetUp() put here, and also tells TearDown() that the
        // real engine was used.
        audio = port.get();
    }
    void TearDown() override
    {
        // The controller goes first, then the port it uses, then the repository the port refers
        // to.
        CoreBlocAudioTest::TearDown();
        port.reset();
        repo.reset();
        // After a skip the pointer still leads to the fake and the engine is left alone. Otherwise
        // its device choice is overwritten, as the one engine instance serves the following tests
        // too.
        if (audio != &fake) {
            webrtc::Engine::instance().setInputDevice("");
            webrtc::Engine::instance().setOutputDevice("");
        }
    }
    // pactl's output, trimmed; none when it failed.
    static std::optional<QString> pactl(const QStringList& args)
    {
        QProcess p;
        p.start("pactl", args);
        // A program that does not start, takes longer than ten seconds or ends with an error code
        // gives no value.
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static std::optional<QString> loadSink(const QString& name, const QString& description)
    {
        // On success pactl prints the number of the loaded module, which is what the caller needs
        // to unload this one sink again.
        return pactl({"load-module", "module-null-sink", "sink_name=" + name,
                      "sink_properties=device.description=" + description});
    }
    // Waits for the device monitor's news, moving the fake clock on so the
    // controller's two seconds pass.
    bool settleUntil(const std::function<bool()>& done)
    {
        // The device news comes in real time from another process while the controller waits on
        // the fake clock. Each round therefore moves the fake clock two seconds on and then looks
        // again, until the condition holds or the waiting is given up.
        return spinUntil([&] {
            advance(std::chrono::seconds(2));
            return done();
        });
    }
    // The start's own selection, in real time (the device monitor's first
    // news wait their two seconds meanwhile, and then find the same lists).
    void waitForTheFirstListing()
    {
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(spinUntil([&] { return bloc->audio().state().listAudioInputDevices.has_value(); }));
        // Lets the monitor's first news be handled now, so it does not fall into the steps of the
        // test.
        advance(std::chrono::seconds(2));
    }
    std::string selectedId(bool input) const
    {
        const auto& d = input ? bloc->audio().state().selectedAudioInput : bloc->audio().state().selectedAudioOutput;
        return d ? d->id : std::string();
    }

    // Made only where the private PulseAudio runs.
    std::unique_ptr<AudioDeviceRepository> repo;
    std::unique_ptr<RepositoryCoreAudioDevices> port;
    int stores = 0;
};

TEST_F(CoreBlocPulseTest, AStoredDeviceGoneAtStartThenASinkPluggedInAndOut)
{
    const AudioDevice gone = mic("telvoy_gone.monitor", "Monitor of Gone");
    const AudioDevice sinkB = spk("telvoy_sink_b", "Telvoy-B");
    store(gone, sinkB);
    make();
    waitForTheFirstListing();
    // The default microphone stands in for the missing one; the stored
    // output is still there and is used; the settings keep the old choice.
    EXPECT_EQ(selectedId(true), "telvoy_sink_a.monitor");
    EXPECT_EQ(selectedId(false), "telvoy_sink_b");
    EXPECT_EQ(webrtc::Engine::instance().outputDevice(), "telvoy_sink_b");
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_EQ(desktop.notices[0].first, "Your microphone changed to: ");
    EXPECT_EQ(desktop.notices[0].second, bloc->audio().state().selectedAudioInput->label);
    // As with the fake devices, a replacement made at start does not change the stored choice.
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioInput, gone);
    EXPECT_EQ(stores, 0);

    // A sink loaded while running: it and its monitor are selected, stored
    // and announced.
    const auto module = loadSink("telvoy_sink_c", "Telvoy-C");
    // The number is needed for unloading further down, so the test stops here without it.
    ASSERT_TRUE(module);
    EXPECT_TRUE(settleUntil([&] { return selectedId(false) == "telvoy_sink_c"; }));
    // A null sink brings its monitor with it, so one module gives both a new output and a new
    // microphone.
    EXPECT_EQ(selectedId(true), "telvoy_sink_c.monitor");
    EXPECT_EQ(webrtc::Engine::instance().outputDevice(), "telvoy_sink_c");
    ASSERT_TRUE(settings.value.notificationsAndSoundsSettings.audioOutput);
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioOutput->id, "telvoy_sink_c");
    EXPECT_EQ(desktop.notices.back(), (std::pair<std::string, std::string>{"Your audio output device changed to: ", "Telvoy-C"}));

    // Unloaded: back to the system's defaults.
    ASSERT_TRUE(pactl({"unload-module", *module}));
    // The fallback is the default sink and not "telvoy_sink_b", which was in use before the new
    // one came.
    EXPECT_TRUE(settleUntil([&] { return selectedId(false) == "telvoy_sink_a"; }));
    EXPECT_EQ(selectedId(true), "telvoy_sink_a.monitor");
    EXPECT_EQ(settings.value.notificationsAndSoundsSettings.audioOutput->id, "telvoy_sink_a");
    EXPECT_FALSE(bloc->audioView()->accessError());
}

TEST_F(CoreBlocPulseTest, NoDevicesAtAllMeanDoNotDisturbAndARefusedChoiceKeepsTheOldDevice)
{
    make();
    waitForTheFirstListing();
    EXPECT_EQ(selectedId(false), "telvoy_sink_a");

    // A device the engine does not have is refused: the one in use stays.
    bloc->add(CoreUpdateAudioOutputEvent{spk("telvoy_ghost", "Ghost")});
    settle();
    EXPECT_EQ(selectedId(false), "telvoy_sink_a");
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(count(CoreBloc::Prompt::SelectAudioDeviceError), 1);
    bloc->add(CoreUpdateAudioOutputEvent{spk("telvoy_sink_b", "Telvoy-B")});
    settle();
    EXPECT_EQ(selectedId(false), "telvoy_sink_b");
    EXPECT_EQ(webrtc::Engine::instance().outputDevice(), "telvoy_sink_b");
    // One store for two choices: the refused one was not written.
    EXPECT_EQ(stores, 1);

    // Every sink gone: audio is missing, and the agent is put into
    // do-not-disturb, reported to the backend.
    ASSERT_TRUE(pactl({"unload-module", "module-null-sink"}));
    // The result is kept and checked after the sinks have been loaded again, so a failure here
    // does not leave the following tests without devices.
    const bool missing = settleUntil([&] { return bloc->audioView()->accessError(); });
    // The sinks come back for whatever runs next.
    ASSERT_TRUE(loadSink("telvoy_sink_a", "Telvoy-A"));
    ASSERT_TRUE(loadSink("telvoy_sink_b", "Telvoy-B"));
    // The tests expect "telvoy_sink_a" and its monitor as defaults, so both are set again after
    // the reload.
    ASSERT_TRUE(pactl({"set-default-sink", "telvoy_sink_a"}));
    ASSERT_TRUE(pactl({"set-default-source", "telvoy_sink_a.monitor"}));
    EXPECT_TRUE(missing);
    // DND holds although the sinks are back by now; the last check expects the access error alone
    // to clear.
    EXPECT_EQ(bloc->presence().state().appStatus, AppStatus::dnd());
    EXPECT_FALSE(users.reports.empty());
    EXPECT_TRUE(settleUntil([&] { return !bloc->audioView()->accessError(); }));
}

} // namespace
} // namespace tvy::test
