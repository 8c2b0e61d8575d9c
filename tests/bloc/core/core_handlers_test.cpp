// The main-window controller's handler parts on the fake clock, each behind
// a small controller that hands it its events and keeps what it adds and
// presents, without the main window.

#include "bloc/bloc/bloc.h"
#include "bloc/core/audio_handlers.h"
#include "bloc/core/presence_handlers.h"
#include "bloc/core/realtime_handlers.h"
#include "bloc/core/settings_handlers.h"
#include "bloc/core/update_handlers.h"
#include "bloc/core/window_handlers.h"
#include "core_bloc_fakes.h"
#include "core_part_fakes.h"
#include "parts_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

// Its own namespace: the part tests share one unity source.
namespace tvy::test::handlers {
namespace {

using namespace std::chrono_literals;

// Hands its events to one part; keeps the events the part adds (without
// running them) and the one-shot events it presents, each with the state it
// went with.
template <class Event>
class PartFixture : public Bloc<CoreState, CorePresentationEvent> {
public:
    explicit PartFixture(CoreState initial = {}) : Bloc(std::move(initial)) {}

    CoreControl<Event> control()
    {
        return {
            .tag = "CoreBloc",
            .state = [this]() -> const CoreState& { return state(); },
            .add =
                [this, g = guard()](Event event) {
                    if (g.isOpen())
                        added.push_back(std::move(event));
                },
            .present =
                [this](Emitter<CoreState>& emitter, std::optional<CoreState> next, const CorePresentationEvent& e) {
                    if (next)
                        present(emitter, std::move(*next), e);
                    else
                        present(emitter, e);
                },
            .announce =
                [this, g = guard()](const CorePresentationEvent& e) {
                    if (g.isOpen())
                        present(e);
                },
        };
    }
    template <class... Es, class Part>
    void route(Part& part)
    {
        (on<Es>([&part](const Es& e, Emitter<CoreState>& emitter) { return part.handle(e, emitter); }), ...);
    }
    // The added events of type E.
    template <class E>
    std::vector<E> addedOf() const
    {
        std::vector<E> out;
        for (const Event& e : added)
            if (const E* hit = std::get_if<E>(&e))
                out.push_back(*hit);
        return out;
    }
    // The names of the added events' types, in order, then forgotten.
    std::vector<std::string> takeAdded()
    {
        std::vector<std::string> names;
        for (const Event& e : added)
            names.push_back(std::visit([](const auto& x) { return std::string(typeid(x).name()); }, e));
        added.clear();
        return names;
    }
    void shut()
    {
        auto done = close();
        processEvents();
    }

    std::vector<Event> added;
    std::vector<CorePresentationEvent> presented;
    std::vector<CoreState> presentedWith;

protected:
    void presentToViews(const CorePresentationEvent& event) override
    {
        presented.push_back(event);
        presentedWith.push_back(state());
    }
};

template <class E>
std::string nameOf()
{
    return typeid(E).name();
}

const AppStatus kLunch = AppStatus::custom(std::nullopt, 7, "Lunch");
const AppStatus kMeeting = AppStatus::custom(std::nullopt, 8, "Team meeting");

// One part behind a fresh fixture; closed, both, at the end of each test.
template <class Part>
class HandlerTest : public PartsTest {
protected:
    using Control = CoreControl<typename Part::Event>;
    void TearDown() override
    {
        finish();
        fixture.reset();
        PartsTest::TearDown();
    }
    // A fixture that starts from `initial` and hands the events Es to the part
    // `ports` describes; the earlier ones are closed.
    template <class... Es>
    void build(CoreState initial, const std::function<typename Part::Ports(Control)>& ports)
    {
        finish();
        fixture = std::make_unique<PartFixture<typename Part::Event>>(std::move(initial));
        part = std::make_unique<Part>(ports(fixture->control()));
        fixture->template route<Es...>(*part);
    }
    void finish()
    {
        if constexpr (requires(Part& p) { p.close(); })
            if (part)
                part->close();
        if (fixture && !fixture->isClosed())
            fixture->shut();
        part.reset();
    }

    std::unique_ptr<PartFixture<typename Part::Event>> fixture;
    std::unique_ptr<Part> part;
};

// ---- Presence ------------------------------------------------------------------

class PresenceHandlersTest : public HandlerTest<PresenceHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        User u;
        u.tvySip = "1001";
        users.user = u;
        users.statuses = {kLunch, kMeeting};
    }
    void make(CoreState initial = {})
    {
        const auto ports = [this](Control control) {
            return PresenceHandlers::Ports{.users = users,
                                           .settings = settings,
                                           .desktop = desktop,
                                           .store = [this](const User& user) { return users.setUser(user); },
                                           .control = std::move(control)};
        };
        build<UserSetAppStatusCoreEvent, CoreGetStatusesEvent, CoreFilterCustomStatusesEvent,
              CoreCustomStatusErrorEvent, CoreRetryStatusReportEvent, CoreApplyWrapUpTimeSettingsEvent,
              KamailioRegisteredCoreEvent, GetActualSipStatusEvent, SetTVYCallStatisticRedisEvent>(std::move(initial),
                                                                                                   ports);
    }
    CoreState withStatus(const AppStatus& status)
    {
        CoreState s;
        s.appStatus = status;
        s.customStatuses = users.statuses;
        return s;
    }

    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
};

TEST_F(PresenceHandlersTest, AChosenStatusIsShownReportedAndBarredOnlyWhenItLeavesTheDndKinds)
{
    struct Case {
        const char* name;
        AppStatus from, to;
        bool answer; // the backend's
        bool bar;
        bool refusedCustom; // the custom-status error follows
    };
    const Case cases[] = {
        {"online to dnd", AppStatus::online(), AppStatus::dnd(), true, true, false},
        {"dnd to custom", AppStatus::dnd(), kLunch, true, false, false},
        {"custom to dnd", kLunch, AppStatus::dnd(), true, false, false},
        {"timed dnd to dnd", AppStatus::dnd1h(), AppStatus::dnd(), true, true, false},
        {"dnd to online", AppStatus::dnd(), AppStatus::online(), true, true, false},
        {"refused fixed status", AppStatus::online(), AppStatus::dnd1d(), false, true, false},
        {"refused custom status", AppStatus::online(), kMeeting, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        users.reports.clear();
        users.answers = {c.answer};
        make(withStatus(c.from));
        fixture->add(UserSetAppStatusCoreEvent{c.to});
        settle();
        EXPECT_EQ(fixture->state().appStatus, c.to);
        EXPECT_EQ(users.user->appStatus, c.to);
        EXPECT_EQ(users.reports.size(), 1u);
        const bool barred = !fixture->presented.empty() && fixture->presented.back().prompt == CorePrompt::statusChanged;
        EXPECT_EQ(barred, c.bar);
        EXPECT_EQ(fixture->addedOf<CoreCustomStatusErrorEvent>().size(), c.refusedCustom ? 1u : 0u);
        // A refused fixed status is announced and tried again.
        EXPECT_EQ(part->presence().retryPending(), !c.answer && !c.to.isCustom());
        part->close();
        fixture->shut();
    }

    // Not sent: no report, the bar all the same.
    users.reports.clear();
    make(withStatus(AppStatus::online()));
    fixture->add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, false});
    settle();
    EXPECT_TRUE(users.reports.empty());
    ASSERT_EQ(fixture->presented.size(), 1u);
    EXPECT_EQ(fixture->presentedWith.back().appStatus, AppStatus::dnd());
}

TEST_F(PresenceHandlersTest, TheCustomStatusInForceFollowsTheLoadedList)
{
    const AppStatus renamed = AppStatus::custom(std::nullopt, 7, "Long lunch");
    struct Case {
        const char* name;
        AppStatus current;
        std::optional<std::vector<AppStatus>> given; // none: loaded
        AppStatus shown;
        bool gone;
    };
    const Case cases[] = {
        {"loaded, still there", kLunch, std::nullopt, kLunch, false},
        {"given, renamed", kLunch, std::vector<AppStatus>{renamed}, renamed, false},
        {"given, deleted", kLunch, std::vector<AppStatus>{kMeeting}, AppStatus::dnd(), true},
        {"a fixed status stays", AppStatus::dnd1h(), std::vector<AppStatus>{}, AppStatus::dnd1h(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreState initial;
        initial.appStatus = c.current;
        make(initial);
        fixture->add(CoreGetStatusesEvent{c.given});
        settle();
        const auto list = c.given.value_or(users.statuses);
        EXPECT_EQ(fixture->state().customStatuses, list);
        EXPECT_EQ(fixture->state().filteredCustomStatuses, list);
        EXPECT_EQ(fixture->state().appStatus, c.shown);
        ASSERT_EQ(fixture->presented.size(), c.gone ? 1u : 0u);
        if (c.gone)
            EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::customStatusError);
        // Shown, never reported: the status did not change for the backend.
        EXPECT_TRUE(fixture->addedOf<UserSetAppStatusCoreEvent>().empty());
        part->close();
        fixture->shut();
    }

    // A fresher list after the cached one comes back as the event.
    make(withStatus(AppStatus::online()));
    fixture->add(CoreGetStatusesEvent{});
    settle();
    ASSERT_TRUE(users.deferred);
    users.deferred({kMeeting});
    ASSERT_EQ(fixture->addedOf<CoreGetStatusesEvent>().size(), 1u);
    EXPECT_EQ(fixture->addedOf<CoreGetStatusesEvent>().back().customStatuses, std::vector<AppStatus>{kMeeting});

    // The filter narrows the shown list only.
    fixture->add(CoreFilterCustomStatusesEvent{"MEET"});
    settle();
    EXPECT_EQ(fixture->state().filteredCustomStatuses, std::vector<AppStatus>{kMeeting});
    EXPECT_EQ(fixture->state().customStatuses, users.statuses);

    // Once the controller closed, a late list reaches nothing.
    part->close();
    fixture->shut();
    users.deferred({kLunch});
    EXPECT_EQ(fixture->addedOf<CoreGetStatusesEvent>().size(), 1u);
}

TEST_F(PresenceHandlersTest, ARefusedCustomStatusFallsBackToDndThroughTheWholeStatusPath)
{
    make(withStatus(kLunch));
    fixture->add(CoreCustomStatusErrorEvent{});
    settle();
    ASSERT_EQ(fixture->presented.size(), 1u);
    EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::customStatusError);
    const auto taken = fixture->addedOf<UserSetAppStatusCoreEvent>();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.back().appStatus, AppStatus::dnd());
    EXPECT_TRUE(taken.back().sendToBackend);
}

TEST_F(PresenceHandlersTest, ALostEndBecomesDndAndATimedStatusEndsOnTheClock)
{
    // A custom status without its end: the unlimited do-not-disturb, not
    // reported.
    User lost = *users.user;
    lost.appStatus = kLunch;
    make();
    part->start(lost);
    auto taken = fixture->addedOf<UserSetAppStatusCoreEvent>();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.back().appStatus, AppStatus::dnd());
    EXPECT_FALSE(taken.back().sendToBackend);
    part->close();
    fixture->shut();

    // A timed status taken now ends an hour later with Online, reported.
    make(withStatus(AppStatus::online()));
    fixture->add(UserSetAppStatusCoreEvent{AppStatus::dnd1h()});
    settle();
    EXPECT_EQ(secondsUntil([&] { return fixture->added.size(); }, 3700), 3600);
    taken = fixture->addedOf<UserSetAppStatusCoreEvent>();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.back().appStatus, AppStatus::online());
    EXPECT_TRUE(taken.back().sendToBackend);
}

TEST_F(PresenceHandlersTest, TheCallEngineStatesStartTheWrapUpAndTheSyncOnceEach)
{
    make(withStatus(AppStatus::online()));
    struct Step {
        std::optional<std::string> lastEnded;
        bool registered;
        std::vector<std::string> added;
    };
    const std::string wrapUp = nameOf<CoreApplyWrapUpTimeSettingsEvent>();
    const std::string registered = nameOf<KamailioRegisteredCoreEvent>();
    const Step steps[] = {
        {std::nullopt, false, {}},
        {std::nullopt, true, {registered}},
        {"c1", true, {wrapUp}},
        {"c1", true, {}}, // the same conversation, the same registration
        {"c2", false, {wrapUp}},
        {"c2", true, {registered}}, // registered again
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        part->callEngineState(s.lastEnded, s.registered);
        EXPECT_EQ(fixture->takeAdded(), s.added);
    }
}

TEST_F(PresenceHandlersTest, TheBackendsStatusIsTakenForTheOwnAccountOnly)
{
    struct Case {
        const char* name;
        std::string sip;
        std::string type;
        std::optional<std::int64_t> customId;
        std::optional<AppStatus> taken;
    };
    const Case cases[] = {
        {"online", "1001", "online", std::nullopt, AppStatus::online()},
        {"a custom status", "1001", "doNotDisturb", 8, kMeeting},
        {"an unknown custom status", "1001", "doNotDisturb", 99, AppStatus::dnd()},
        {"an unknown type", "1001", "away", std::nullopt, std::nullopt},
        {"another account", "1002", "online", std::nullopt, std::nullopt},
    };
    make(withStatus(AppStatus::dnd()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture->added.clear();
        part->statusChanged(c.sip, c.type, ChangeStatusInitiator::manager, c.customId);
        const auto taken = fixture->addedOf<UserSetAppStatusCoreEvent>();
        ASSERT_EQ(taken.size(), c.taken ? 1u : 0u);
        if (c.taken)
            EXPECT_EQ(taken.back().appStatus, *c.taken);
    }
}

// ---- Window --------------------------------------------------------------------

class WindowHandlersTest : public HandlerTest<WindowHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        build<NavigatePageCoreEvent, CloseAppEvent, CancelCloseAppEvent, ConfirmCloseAppEvent,
              CoreChangeCurrentPageEvent, CoreSetCurrentCallViewRouteEvent, CoreScreenSizeChangedEvent>(
            {}, [this](Control control) {
                return WindowHandlers::Ports{.settings = settings, .desktop = desktop, .control = std::move(control)};
            });
    }
    FakeSettings settings;
    FakeDesktop desktop;
};

TEST_F(WindowHandlersTest, TheNavigatorsLastNamedRouteIsThePageAndACallViewIsAlsoTheCallRoute)
{
    struct Case {
        QStringList routes;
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
        fixture->added.clear();
        part->routesChanged(c.routes);
        const auto pages = fixture->addedOf<CoreChangeCurrentPageEvent>();
        const auto calls = fixture->addedOf<CoreSetCurrentCallViewRouteEvent>();
        ASSERT_EQ(pages.size(), c.page ? 1u : 0u);
        ASSERT_EQ(calls.size(), c.callRoute ? 1u : 0u);
        if (c.page)
            EXPECT_EQ(pages.back().pageName, *c.page);
        for (const auto& e : fixture->added)
            std::visit([&](const auto& x) { fixture->add(x); }, e);
        settle();
    }
    // An unnamed page left the page as it was.
    EXPECT_EQ(fixture->state().currentPageName, "CallView");
    EXPECT_EQ(fixture->state().callViewRoute, "CallView");
}

TEST_F(WindowHandlersTest, TheCloseFlowTheTabsAndTheSizeReachTheState)
{
    part->closeAsked();
    ASSERT_EQ(fixture->addedOf<CloseAppEvent>().size(), 1u);
    fixture->add(CloseAppEvent{});
    settle();
    EXPECT_TRUE(fixture->state().closeWindows);
    fixture->add(CancelCloseAppEvent{});
    settle();
    EXPECT_FALSE(fixture->state().closeWindows);
    EXPECT_FALSE(fixture->state().confirmedCloseWindows);
    fixture->add(ConfirmCloseAppEvent{});
    settle();
    EXPECT_TRUE(fixture->state().confirmedCloseWindows);
    EXPECT_FALSE(fixture->state().closeWindows);

    fixture->add(NavigatePageCoreEvent{0});
    settle();
    EXPECT_EQ(fixture->state().navigationIndex, 0);
    EXPECT_EQ(fixture->state().pageTitle, coreNavigationTitle(0));

    // A resize shows the size at once and saves the settings once the
    // window rests.
    desktop.size = QSize(800, 600);
    fixture->added.clear();
    part->resized();
    const auto sizes = fixture->addedOf<CoreScreenSizeChangedEvent>();
    ASSERT_EQ(sizes.size(), 1u);
    fixture->add(sizes.back());
    settle();
    EXPECT_EQ(fixture->state().screenSize, QSize(800, 600));
    advance(WindowTracker::kSaveDelay - 1s);
    EXPECT_TRUE(fixture->addedOf<CoreSaveSettingsToCloudEvent>().empty());
    advance(1s);
    ASSERT_EQ(fixture->addedOf<CoreSaveSettingsToCloudEvent>().size(), 1u);
    EXPECT_FALSE(fixture->addedOf<CoreSaveSettingsToCloudEvent>().back().showResult);

    // Closed: the shell's news reach nothing.
    fixture->shut();
    fixture->added.clear();
    part->closeAsked();
    part->routesChanged({"CallView"});
    EXPECT_TRUE(fixture->added.empty());
}

// ---- Settings ------------------------------------------------------------------

class SettingsHandlersTest : public HandlerTest<SettingsHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        User u;
        u.departments = {{3, "Sales"}};
        users.user = u;
        build<CoreSaveSettingsToCloudEvent, CoreAutoAnswerSettingsUpdatedEvent, CoreWrapUpTimeSettingsUpdatedEvent,
              CoreManagedAutoAnswerEnabledNotificationEvent>({}, [this](Control control) {
            return SettingsHandlers::Ports{.users = users,
                                           .settings = settings,
                                           .desktop = desktop,
                                           .store = [this](const User& user) { return users.setUser(user); },
                                           .control = std::move(control)};
        });
    }
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
};

TEST_F(SettingsHandlersTest, ASaveShowsItsResultWhenAskedAndAlwaysWhenItFailed)
{
    struct Case {
        std::optional<bool> answer;
        bool showResult;
        std::optional<bool> shown; // the prompt's success; none: no prompt
    };
    const Case cases[] = {
        {true, false, std::nullopt},
        {true, true, true},
        {false, false, false},
        {std::nullopt, false, false},
        {std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? (*c.answer ? "saved" : "refused") : "failed") +
                     (c.showResult ? ", result asked" : ""));
        fixture->presented.clear();
        settings.saveAnswer = c.answer;
        fixture->add(CoreSaveSettingsToCloudEvent{c.showResult});
        settle();
        ASSERT_EQ(fixture->presented.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::saveSettingsToCloud);
            EXPECT_EQ(fixture->presented.back().success, *c.shown);
        }
    }
}

TEST_F(SettingsHandlersTest, TheRulesOfTheChannelAreQueuedAndAnOnAutoAnswerIsAnnounced)
{
    part->autoAnswerRule(Json{{"enabled", true}, {"department_ids", {8}}});
    part->wrapUpRule(Json{{"enabled", true}, {"duration", "45"}});
    part->settingsChanged();
    EXPECT_EQ(fixture->takeAdded(),
              (std::vector<std::string>{nameOf<CoreAutoAnswerSettingsUpdatedEvent>(),
                                        nameOf<CoreWrapUpTimeSettingsUpdatedEvent>(),
                                        nameOf<CoreRefreshSettingsFromCloudEvent>()}));

    // Another department's auto answer is no news; the agent's own is.
    fixture->add(CoreAutoAnswerSettingsUpdatedEvent{Json{{"enabled", true}, {"department_ids", {8}}}});
    fixture->add(CoreWrapUpTimeSettingsUpdatedEvent{Json{{"enabled", true}, {"duration", "45"}}});
    settle();
    EXPECT_TRUE(fixture->takeAdded().empty());
    fixture->add(CoreAutoAnswerSettingsUpdatedEvent{Json{{"enabled", true}, {"department_ids", {3}}}});
    settle();
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreManagedAutoAnswerEnabledNotificationEvent>()});
    fixture->add(CoreManagedAutoAnswerEnabledNotificationEvent{});
    settle();
    EXPECT_EQ(desktop.notices.size(), 1u);
}

// ---- Updates -------------------------------------------------------------------

class UpdateHandlersTest : public HandlerTest<UpdateHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        build<CheckVersionEvent, NewerVersionIsAvailableEvent, CoreStartUpdateDownloadEvent,
              CoreCancelUpdateDownloadEvent, CoreRunInstallerAndExitEvent>({}, [this](Control control) {
            return UpdateHandlers::Ports{.updates = &updates, .engine = engine, .control = std::move(control)};
        });
    }
    Updates updates;
    FakeEngine engine;
};

TEST_F(UpdateHandlersTest, AnOfferIsShownAndABlockedVersionPutsTheAgentIntoDnd)
{
    using Kind = NewVersionSeverity::Kind;
    struct Case {
        Kind kind;
        std::string added;
        bool dnd;
    };
    const Case cases[] = {
        {Kind::none, nameOf<CoreDeleteDownloadedUpdateFileEvent>(), false},
        {Kind::minor, nameOf<NewerVersionIsAvailableEvent>(), false},
        {Kind::block, nameOf<NewerVersionIsAvailableEvent>(), true},
    };
    clock.setSystemTime(SystemTime{std::chrono::hours(500)});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const NewVersionSeverity offer{c.kind, c.kind == Kind::none ? std::nullopt : std::optional<std::string>("9.1")};
        updates.answers = {offer};
        fixture->add(CheckVersionEvent{});
        settle();
        advance(UpdateFlow::kCheckDelay);
        EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{c.added});
        if (c.kind == Kind::none)
            continue;
        fixture->add(NewerVersionIsAvailableEvent{offer});
        settle();
        EXPECT_EQ(fixture->state().newVersionSeverity, offer);
        EXPECT_EQ(fixture->state().lastCheckVersionTime, clock.systemNow());
        const auto dnd = fixture->addedOf<UserSetAppStatusCoreEvent>();
        ASSERT_EQ(dnd.size(), c.dnd ? 1u : 0u);
        if (c.dnd)
            EXPECT_EQ(dnd.back().appStatus, AppStatus::dnd());
        fixture->added.clear();
    }
    // A failed check offers nothing.
    updates.fail = true;
    const int checks = updates.checks;
    fixture->add(CheckVersionEvent{});
    settle();
    advance(UpdateFlow::kCheckDelay);
    EXPECT_EQ(updates.checks, checks + 1);
    EXPECT_TRUE(fixture->added.empty());
}

TEST_F(UpdateHandlersTest, TheDownloadShowsItsProgressAndEndAndTheInstallerNeedsItsFile)
{
    // Without an offered version nothing starts; without a file nothing installs.
    fixture->add(CoreStartUpdateDownloadEvent{});
    fixture->add(CoreRunInstallerAndExitEvent{});
    settle();
    EXPECT_FALSE(fixture->state().isUpdateDownloading);
    EXPECT_TRUE(updates.installs.empty());

    std::vector<double> progress;
    QObject::connect(fixture.get(), &BlocBase::stateChanged,
                     [&] { progress.push_back(fixture->state().updateDownloadProgress); });
    fixture->add(NewerVersionIsAvailableEvent{{NewVersionSeverity::Kind::major, "9.2"}});
    settle();
    progress.clear();
    fixture->add(CoreStartUpdateDownloadEvent{});
    settle();
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(fixture->state().updateDownloadedFilePath, "/cache/9.2");
    EXPECT_FALSE(fixture->state().hasUpdateDownloadError);
    EXPECT_FALSE(fixture->state().isUpdateDownloading);
    fixture->add(CoreRunInstallerAndExitEvent{});
    settle();
    advance(11s);
    EXPECT_EQ(updates.installs, std::vector<std::string>{"/cache/9.2"});

    // A failed download shows its error and forgets the file; a cancel
    // starts from nothing.
    updates.fail = true;
    fixture->add(CoreStartUpdateDownloadEvent{});
    settle();
    EXPECT_TRUE(fixture->state().hasUpdateDownloadError);
    EXPECT_FALSE(fixture->state().updateDownloadedFilePath.has_value());
    EXPECT_EQ(fixture->state().updateDownloadProgress, 0.0);
    fixture->add(CoreCancelUpdateDownloadEvent{});
    settle();
    EXPECT_FALSE(fixture->state().isUpdateDownloading);
    EXPECT_EQ(fixture->state().updateDownloadProgress, 0.0);
}

// ---- Audio devices -------------------------------------------------------------

class AudioHandlersTest : public HandlerTest<AudioHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        build<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreUpdateAudioInputEvent,
              CoreUpdateAudioOutputEvent, CoreSelectAudioDeviceErrorEvent>({}, [this](Control control) {
            return AudioHandlers::Ports{
                .audio = &audio, .settings = settings, .desktop = desktop, .control = std::move(control)};
        });
    }
    Audio audio;
    FakeSettings settings;
    FakeDesktop desktop;
    const AudioDevice builtIn = mic("pci", "Built-in Mic");
    const AudioDevice usb = mic("usb", "USB Mic");
    const AudioDevice speakers = spk("pci-out", "Speakers");
};

TEST_F(AudioHandlersTest, TheDevicesAreShownAndMissingOrRefusedAudioIsActedOn)
{
    // No device at all: shown as none, and the agent goes to do-not-disturb.
    part->start();
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreInitAudioDeviceEvent>()});
    fixture->add(CoreInitAudioDeviceEvent{});
    settle();
    const auto dnd = fixture->addedOf<UserSetAppStatusCoreEvent>();
    ASSERT_EQ(dnd.size(), 1u);
    EXPECT_EQ(dnd.back().appStatus, AppStatus::dnd());
    fixture->added.clear();

    // Devices plugged in: listed and the defaults chosen.
    audio.inputs = {builtIn, usb};
    audio.outputs = {speakers};
    audio.defaultInput = builtIn;
    audio.defaultOutput = speakers;
    fixture->add(CoreInitAudioDeviceEvent{});
    settle();
    EXPECT_EQ(fixture->state().listAudioInputDevices, audio.inputs);
    EXPECT_EQ(fixture->state().listAudioOutputDevices, audio.outputs);
    EXPECT_EQ(fixture->state().selectedAudioInput, builtIn);
    EXPECT_EQ(fixture->state().selectedAudioOutput, speakers);
    EXPECT_TRUE(fixture->added.empty());

    // The agent's choice stands when the engine takes it; a refused one
    // leaves the device in use and is told.
    fixture->add(CoreUpdateAudioInputEvent{usb});
    settle();
    EXPECT_EQ(fixture->state().selectedAudioInput, usb);
    audio.refuse = true;
    fixture->add(CoreUpdateAudioInputEvent{builtIn});
    settle();
    EXPECT_EQ(fixture->state().selectedAudioInput, usb);
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreSelectAudioDeviceErrorEvent>()});
    fixture->add(CoreSelectAudioDeviceErrorEvent{});
    settle();
    ASSERT_EQ(fixture->presented.size(), 1u);
    EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::selectAudioDeviceError);

    // The system's change comes through the controller's queue; a late one,
    // after the controller closed, reaches nothing.
    ASSERT_TRUE(audio.onChange);
    const auto late = audio.onChange;
    audio.onChange();
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreChangeAudioDeviceEvent>()});
    part->close();
    fixture->shut();
    late();
    EXPECT_TRUE(fixture->added.empty());
}

// ---- Real-time side ------------------------------------------------------------

class RealtimeHandlersTest : public HandlerTest<RealtimeHandlers> {
protected:
    void make(CoreRealtimePorts* realtime)
    {
        build<DialogsWSSCoreEvent, MessengerReadyCoreEvent, InternetAvailableEvent, InternetNotAvailableEvent,
              CoreCommitInternetOfflineEvent, CoreCheckInternetConnectionEvent, CheckAppPermissionsCoreEvent>(
            {}, [this, realtime](Control control) {
                return RealtimeHandlers::Ports{.realtime = realtime,
                                               .users = users,
                                               .settings = settings,
                                               .desktop = desktop,
                                               .engine = engine,
                                               .openChat = [] { return std::string(); },
                                               .control = std::move(control)};
            });
    }
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEngine engine;
    FakeRealtime rt;
    CoreRealtimePorts ports = rt.ports();
};

TEST_F(RealtimeHandlersTest, WithoutItsPortsTheSideIsIdle)
{
    make(nullptr);
    const CoreState before = fixture->state();
    part->start();
    part->online();
    part->offline();
    part->resumed();
    part->wokeUp();
    part->inactive();
    fixture->add(DialogsWSSCoreEvent{5});
    fixture->add(InternetAvailableEvent{});
    fixture->add(InternetNotAvailableEvent{});
    fixture->add(CoreCommitInternetOfflineEvent{});
    fixture->add(CoreCheckInternetConnectionEvent{});
    fixture->add(CheckAppPermissionsCoreEvent{});
    fixture->add(MessengerReadyCoreEvent{});
    settle();
    EXPECT_EQ(fixture->state(), before);
    EXPECT_TRUE(fixture->added.empty());
    EXPECT_FALSE(part->connected());
    EXPECT_EQ(part->side(), nullptr);
    part->listen([](const CoreStreamEvent&) {})(); // nothing to stop
}

TEST_F(RealtimeHandlersTest, AConnectRefreshesWhatMayHaveChangedAndALongLossGoesOffline)
{
    make(&ports);
    part->start();
    EXPECT_EQ(fixture->takeAdded(), (std::vector<std::string>{nameOf<CoreCheckInternetConnectionEvent>(),
                                                          nameOf<CheckAppPermissionsCoreEvent>()}));
    struct Step {
        const char* name;
        bool reachable;
        bool connectFails;
        std::vector<std::string> added; // by the check, then by the connect
    };
    const std::vector<std::string> refreshes = {nameOf<DialogsWSSCoreEvent>(), nameOf<CheckVersionEvent>(),
                                                nameOf<SetTVYCallStatisticRedisEvent>(),
                                                nameOf<GetActualSipStatusEvent>()};
    const Step steps[] = {
        {"unreachable", false, false, {nameOf<InternetNotAvailableEvent>()}},
        {"connect fails", true, true, {nameOf<InternetAvailableEvent>()}},
        {"connected", true, false, {nameOf<InternetAvailableEvent>()}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        rt.reachable = s.reachable;
        rt.connectFails = s.connectFails;
        fixture->add(CoreCheckInternetConnectionEvent{});
        settle();
        EXPECT_EQ(fixture->takeAdded(), s.added);
        if (!s.reachable)
            continue;
        fixture->add(InternetAvailableEvent{});
        settle();
        EXPECT_TRUE(fixture->state().isInternetAvailable);
        EXPECT_EQ(fixture->takeAdded(), s.connectFails ? std::vector<std::string>{} : refreshes);
        EXPECT_EQ(part->connected(), !s.connectFails);
    }

    // A loss counts only after the debounce, then the state goes offline.
    fixture->add(InternetNotAvailableEvent{});
    settle();
    EXPECT_TRUE(fixture->takeAdded().empty());
    advance(10s);
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreCommitInternetOfflineEvent>()});
    fixture->add(CoreCommitInternetOfflineEvent{});
    settle();
    EXPECT_FALSE(fixture->state().isInternetAvailable);
    EXPECT_FALSE(part->connected());

    // The badge shows a fresh count; none clears it.
    fixture->add(DialogsWSSCoreEvent{3});
    settle();
    EXPECT_EQ(fixture->state().messengersBadge(), 3);
    fixture->add(DialogsWSSCoreEvent{0});
    settle();
    EXPECT_EQ(fixture->state().messengersBadge(), 0);
}

} // namespace
} // namespace tvy::test::handlers
