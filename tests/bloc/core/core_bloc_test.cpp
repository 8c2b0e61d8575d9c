// The main-window controller over in-memory ports on a fake clock.

#include "bloc/core/core_bloc.h"
#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"
#include "support/event_loop.h"
#include "core_bloc_fakes.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <deque>

namespace tvy::test {
namespace {

// 10:00 local time on a fixed day.
SystemTime at(int h, int m = 0)
{
    return SystemTime{std::chrono::milliseconds(QDateTime(QDate(2026, 3, 2), QTime(h, m)).toMSecsSinceEpoch())};
}

class CoreBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        clock.setSystemTime(at(10));
        setErrorReporter(&reporter);
        User u;
        u.id = 1001;
        u.username = "demo.agent";
        u.tvySip = "1001";
        u.departments = {{3, "Sales"}};
        users.user = u;
    }
    void TearDown() override
    {
        if (bloc && !bloc->isClosed()) {
            auto done = bloc->close();
            processEvents();
        }
        bloc.reset();
        setErrorReporter(nullptr);
        setClock(nullptr);
    }
    void make()
    {
        bloc = makeBloc<CoreBloc>(CoreBlocDeps{users, engine, settings, desktop, nullptr}, events);
        QObject::connect(bloc.get(), &CoreBloc::presented,
                         [this](CoreBloc::Prompt p, const QString& t) { prompts.emplace_back(p, t); });
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock.runDue();
            processEvents();
        }
    }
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
    int count(CoreBloc::Prompt p) const
    {
        return int(std::count_if(prompts.begin(), prompts.end(), [p](const auto& e) { return e.first == p; }));
    }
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
};

TEST_F(CoreBlocTest, StartRestoresTheStoredStatus)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    struct Case {
        const char* name;
        std::optional<AppStatus> status;
        std::optional<SystemTime> dndUntil;
        AppStatus expected;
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
        users.user->appStatus = c.status.value_or(AppStatus::online());
        users.user->dndUntil = c.dndUntil ? std::optional(QDateTime::fromMSecsSinceEpoch(
                                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    c.dndUntil->time_since_epoch()).count()))
                                          : std::nullopt;
        users.reports.clear();
        make();
        EXPECT_EQ(bloc->state().appStatus, c.expected);
        EXPECT_EQ(bloc->state().navigationIndex, 2);
        EXPECT_EQ(bloc->pageTitle(), "Dialer");
        EXPECT_TRUE(users.reports.empty()); // nothing reported at start
        EXPECT_EQ(bloc->dndTimerActive(), c.timerLeft.has_value());
        if (c.timerLeft) {
            advance(*c.timerLeft - std::chrono::seconds(1));
            EXPECT_EQ(bloc->state().appStatus, c.expected);
            advance(std::chrono::seconds(1));
            EXPECT_EQ(bloc->state().appStatus, AppStatus::online());
            EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));
        }
        EXPECT_EQ(reporter.user, (ErrorReportingUser{"1001", "demo.agent", {{"sip", "1001"}}}));
        auto done = bloc->close();
        processEvents();
        EXPECT_FALSE(reporter.user.has_value());
        EXPECT_TRUE(events.listeners.empty());
        clock.setSystemTime(at(10));
    }
}

TEST_F(CoreBlocTest, StatusChangesTimersBarsAndReports)
{
    make();
    setStatus(AppStatus::dnd());
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    setStatus(lunch);
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1); // DND to custom: no new bar
    EXPECT_EQ(users.reports.back(), std::optional<int>(7));

    // One hour of DND from 10:00 ends at 11:00 and is reported.
    setStatus(AppStatus::dnd1h());
    ASSERT_TRUE(users.user->dndUntil.has_value());
    EXPECT_EQ(users.user->dndUntil->toMSecsSinceEpoch(), QDateTime(QDate(2026, 3, 2), QTime(11, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(engine.updates.back().appStatus, AppStatus::dnd1h());
    users.reports.clear();
    advance(std::chrono::hours(1));
    EXPECT_EQ(bloc->state().appStatus, AppStatus::online());
    EXPECT_FALSE(users.user->dndUntil.has_value());
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));

    // A refused custom status: the alert, then DND through the whole path.
    users.answers = {false};
    setStatus(lunch);
    EXPECT_EQ(count(CoreBloc::Prompt::CustomStatusError), 1);
    EXPECT_EQ(bloc->state().appStatus, AppStatus::dnd());
    EXPECT_EQ(users.user->appStatus, AppStatus::dnd());
    EXPECT_EQ(engine.updates.back().appStatus, AppStatus::dnd());
    EXPECT_EQ(users.reports.back(), std::nullopt);

    // A failed Online report: an alert, retried with back-off until it goes.
    users.reports.clear();
    users.answers = {false, false, true};
    setStatus(AppStatus::online());
    EXPECT_EQ(count(CoreBloc::Prompt::StatusReportFailed), 1);
    EXPECT_TRUE(bloc->statusRetryPending());
    advance(CoreBloc::kStatusRetryFirst);
    EXPECT_EQ(users.reports.size(), 2u);
    advance(CoreBloc::kStatusRetryFirst); // the second wait is twice as long
    EXPECT_EQ(users.reports.size(), 2u);
    advance(CoreBloc::kStatusRetryFirst);
    EXPECT_EQ(users.reports.size(), 3u);
    EXPECT_FALSE(bloc->statusRetryPending());

    // A newer status replaces a failing one: its retries stop.
    users.answers = {false};
    setStatus(AppStatus::dnd());
    EXPECT_TRUE(bloc->statusRetryPending());
    setStatus(AppStatus::online());
    EXPECT_FALSE(bloc->statusRetryPending());
}

TEST_F(CoreBlocTest, ServerStatusChangesAndCustomStatuses)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch Break");
    const AppStatus meeting = AppStatus::custom(DndTimerValue::oneHour, 8, "Meeting");
    users.statuses = {lunch, meeting};
    make();
    bloc->loadCustomStatuses();
    settle();
    ASSERT_TRUE(bloc->state().customStatuses.has_value());
    bloc->filterCustomStatuses("lUNCH");
    settle();
    EXPECT_EQ(bloc->state().filteredCustomStatuses, (std::vector<AppStatus>{lunch}));
    bloc->filterCustomStatuses("");
    settle();
    EXPECT_EQ(bloc->state().filteredCustomStatuses->size(), 2u);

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
        desktop.notices.clear();
        users.reports.clear();
        listener().onStatusChanged(c.sip, c.status, c.initiator, c.customId);
        settle();
        EXPECT_EQ(bloc->state().appStatus, c.expected);
        if (!c.body) {
            EXPECT_TRUE(desktop.notices.empty());
            continue;
        }
        ASSERT_EQ(desktop.notices.size(), 1u);
        EXPECT_EQ(desktop.notices[0], (std::pair<std::string, std::string>{"Status changed", c.body}));
        EXPECT_EQ(users.reports.size(), c.status == "away" ? 0u : 1u); // reported back
    }

    // The project deleted the agent's custom status: DND and its alert.
    setStatus(lunch);
    users.statuses = {meeting};
    bloc->loadCustomStatuses();
    settle();
    EXPECT_EQ(bloc->state().appStatus, AppStatus::dnd());
    EXPECT_EQ(count(CoreBloc::Prompt::CustomStatusError), 1);
}

TEST_F(CoreBlocTest, WindowCloseFlowAndNavigation)
{
    make();
    for (int i = 0; i < 10; ++i) {
        desktop.size = QSize(400 + i, 700);
        bloc->onWindowResized();
        advance(std::chrono::seconds(5));
    }
    EXPECT_EQ(settings.sizes.size(), 10u);
    EXPECT_EQ(bloc->screenSize(), QSize(409, 700));
    const int savesBefore = settings.saves;
    advance(CoreBloc::kResizeSaveDelay - std::chrono::seconds(6));
    EXPECT_EQ(settings.saves, savesBefore);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(settings.saves, savesBefore + 1);
    EXPECT_EQ(count(CoreBloc::Prompt::SettingsSaved), 0); // silent on success

    EXPECT_TRUE(desktop.preventClose);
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
    EXPECT_EQ(bloc->callViewRoute(), "CallView");
    bloc->navigate(0);
    settle();
    EXPECT_EQ(bloc->pageTitle(), "Messengers");

    // After close nothing reaches the controller, and no timer is left.
    bloc->onWindowResized();
    auto done = bloc->close();
    processEvents();
    bloc->onWindowClose();
    bloc->onRoutesChanged({"/core", "CallView"});
    advance(std::chrono::hours(2));
    EXPECT_EQ(settings.saves, savesBefore + 1);
}

TEST_F(CoreBlocTest, CloudSync)
{
    make(); // start-up: one refresh sharing one in flight, then one save
    EXPECT_EQ(settings.refreshes, (std::vector<bool>{true}));
    EXPECT_EQ(settings.saves, 1);
    bloc.reset();

    // A notice during the start-up refresh: no save, a fresh refresh follows.
    settings = {};
    settings.duringRefresh = [this] { listener().onAppSettingsUpdated(); };
    make();
    EXPECT_EQ(settings.refreshes, (std::vector<bool>{true, false}));
    EXPECT_EQ(settings.saves, 0);
    bloc.reset();

    // Local changes the cloud never got are sent before its copy is taken;
    // while they cannot be sent, the cloud copy is not taken over them.
    struct Unsent {
        std::optional<bool> answer;
        std::vector<std::string> order;
    };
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
        EXPECT_EQ(settings.unsent, c.answer != true);
        EXPECT_TRUE(prompts.empty()); // the start-up sync never reports
        bloc.reset();
    }
    settings = {};
    make();

    struct Case {
        std::optional<bool> answer;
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
        bloc->saveSettingsToCloud(c.showResult);
        settle();
        if (c.prompt) {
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
    auto endConversation = [&](const std::string& id) {
        voip.lastEndedConversationCallId = id;
        bloc->onCallEngineState(voip);
        settle();
    };
    // Default 30 s; a rule for departments 7 and 9 does not reach department 3.
    listener().onWrapUpTimeSettingsUpdated(Json{{"enabled", true}, {"department_ids", {7, 9}}});
    settle();
    EXPECT_EQ(users.user->wrapUpTimeSettings, (WrapUpTimeSettings{false, 30, std::nullopt}));
    endConversation("c1");
    EXPECT_EQ(bloc->state().appStatus, AppStatus::online());

    // Wrong types fall back to their defaults.
    listener().onWrapUpTimeSettingsUpdated(Json{{"enabled", true}, {"duration", "45"}, {"department_ids", {3, "x"}}});
    settle();
    EXPECT_EQ(users.user->wrapUpTimeSettings, (WrapUpTimeSettings{true, 30, std::nullopt}));
    EXPECT_EQ(engine.updates.back().wrapUpTimeSettings, users.user->wrapUpTimeSettings);

    endConversation("c2");
    EXPECT_EQ(bloc->state().appStatus, AppStatus::dnd());
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    advance(std::chrono::seconds(20));
    endConversation("c3"); // moves the end, no second bar
    EXPECT_EQ(count(CoreBloc::Prompt::StatusChanged), 1);
    advance(std::chrono::seconds(29));
    EXPECT_EQ(bloc->state().appStatus, AppStatus::dnd());
    advance(std::chrono::seconds(1));
    EXPECT_EQ(bloc->state().appStatus, AppStatus::online());

    // DND set by hand (no timer) stays as it is.
    setStatus(AppStatus::dnd());
    endConversation("c4");
    advance(std::chrono::minutes(5));
    EXPECT_EQ(bloc->state().appStatus, AppStatus::dnd());

    // Registration while in DND reports it; once only per registration.
    users.reports.clear();
    voip.kamailioRegistrationStatus = KamailioRegistrationStatus::registered;
    bloc->onCallEngineState(voip);
    bloc->onCallEngineState(voip);
    settle();
    EXPECT_EQ(users.reports, (std::vector<std::optional<int>>{std::nullopt}));

    // A manager's actual status is applied without being sent back.
    users.reports.clear();
    users.actual = ActualSipStatus{ChangeStatusInitiator::manager, std::nullopt, "online"};
    bloc->add(GetActualSipStatusEvent{});
    settle();
    EXPECT_EQ(bloc->state().appStatus, AppStatus::online());
    EXPECT_TRUE(users.reports.empty());

    // Managed auto answer: other departments ignored; on each message a notice.
    listener().onAutoAnswerSettingsUpdated(Json{{"enabled", true}, {"department_ids", {8}}});
    settle();
    EXPECT_FALSE(users.user->autoAnswerManagedSettings.has_value());
    for (int i = 0; i < 2; ++i) {
        listener().onAutoAnswerSettingsUpdated(Json{{"enabled", true}, {"delay", "soon"}});
        settle();
    }
    EXPECT_EQ(users.user->autoAnswerManagedSettings, (AutoAnswerManagedSettings{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(engine.updates.back().autoAnswerManagedSettings, users.user->autoAnswerManagedSettings);
    EXPECT_EQ(std::count(desktop.notices.begin(), desktop.notices.end(),
                         std::pair<std::string, std::string>{"Auto answer for calls enabled", ""}),
              2);
}

} // namespace
} // namespace tvy::test
