// The main-window controller's parts that own a slice of what the window
// shows, on the fake clock, each behind a small controller that hands it its
// events and keeps what it adds and presents, without the main window.

#include "bloc/bloc/bloc.h"
#include "bloc/core/audio_handlers.h"
#include "bloc/core/presence_handlers.h"
#include "bloc/core/realtime_handlers.h"
#include "bloc/core/settings_handlers.h"
#include "bloc/core/update_handlers.h"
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
// running them) and the one-shot events it presents.
template <class Event>
class PartFixture : public Bloc<std::monostate, CorePresentationEvent> {
public:
    PartFixture() : Bloc(std::monostate{}) {}

    // The queue as the part sees it.
    std::function<void(Event)> adder()
    {
        // The guard is asked first, so a callback that a part or a fake kept and runs after the
        // fixture has closed leaves `added` as it was. The tests of late lists and late device
        // changes rest on this check.
        return [this, g = guard()](Event event) {
            if (g.isOpen())
                added.push_back(std::move(event));
        };
    }
    // Registers one handler per type in Es, each calling the matching part.handle() overload. The
    // handlers hold the part by reference, so it must outlive the fixture's event handling. An
    // event type left out of Es can still be recorded in `added`, but this route never gives it to
    // the part.
    template <class... Es, class Part>
    void route(Part& part)
    {
        (on<Es>([&part](const Es& e, Emitter<std::monostate>&) { return part.handle(e); }), ...);
        // Naming `this` as the context object makes Qt drop the connection when the fixture is
        // destroyed, so a part that outlives it cannot call into it.
        QObject::connect(&part, &CorePart::presented, this, [this](const CorePresentationEvent& e) { present(e); });
    }
    // The added events of type E.
    template <class E>
    std::vector<E> addedOf() const
    {
        // Returns copies and leaves `added` untouched, so repeated calls count the same events
        // again until a test clears the list or calls takeAdded().
        std::vector<E> out;
        for (const Event& e : added)
            if (const E* hit = std::get_if<E>(&e))
                out.push_back(*hit);
        return out;
    }
    // The names of the added events' types, in order, then forgotten.
    std::vector<std::string> takeAdded()
    {
        // Names and not the events are compared, because the payloads differ in type. They come
        // from typeid, whose text depends on the compiler, so expected values have to be built
        // with nameOf() and not written out.
        std::vector<std::string> names;
        for (const Event& e : added)
            names.push_back(std::visit([](const auto& x) { return std::string(typeid(x).name()); }, e));
        added.clear();
        return names;
    }
    void shut()
    {
        // The result of close() is held until the pending events have been processed, so that
        // whatever closing left in the event loop is done before shut() returns.
        auto done = close();
        processEvents();
    }

    std::vector<Event> added;
    std::vector<CorePresentationEvent> presented;

protected:
    // Keeps the one-shot events in the order they arrive. Tests look at back() for the latest
    // prompt and at size() to show that nothing else was presented.
    void presentToViews(const CorePresentationEvent& event) override { presented.push_back(event); }
};

// Gives the same typeid text that takeAdded() collects, so the two can be compared directly.
template <class E>
std::string nameOf()
{
    return typeid(E).name();
}

// The ids matter more than the names: 7 and 8 are what later tests use to recognise a renamed
// status, a deleted one and one named by the backend.
const AppStatus kLunch = AppStatus::custom(std::nullopt, 7, "Lunch");
const AppStatus kMeeting = AppStatus::custom(std::nullopt, 8, "Team meeting");

// The slice a part owns; nothing for a part that shows only prompts.
template <class Part>
struct SliceOf {
    using type = std::monostate;
};
// Chosen when Part has a nested State type; otherwise the primary template gives std::monostate,
// which build() takes as a sign that there is no slice to show or record.
template <class Part>
    requires requires { typename Part::State; }
struct SliceOf<Part> {
    using type = typename Part::State;
};

// One part behind a fresh fixture; closed, both, at the end of each test.
template <class Part>
class HandlerTest : public PartsTest {
protected:
    using Add = std::function<void(typename Part::Event)>;
    // The part goes first, inside finish(), then the fixture its handlers are registered on, then
    // the base class. The fakes are members of the derived test classes, so they are still alive
    // while the part closes.
    void TearDown() override
    {
        finish();
        fixture.reset();
        PartsTest::TearDown();
    }
    // A fixture that hands the events Es to the part `ports` describes, which
    // starts from `initial`; the earlier ones are closed. Every prompt is
    // kept with the slice it went with.
    using Slice = typename SliceOf<Part>::type;
    // Builds in dependency order: the fixture first because the part's ports need its adder, then
    // the part, then the routes between them. Calling it again within one test replaces the pair,
    // which is how the table tests get a fresh part for each case.
    template <class... Es>
    void build(const std::function<typename Part::Ports(Add)>& ports, std::optional<Slice> initial = std::nullopt)
    {
        finish();
        fixture = std::make_unique<PartFixture<typename Part::Event>>();
        part = std::make_unique<Part>(ports(fixture->adder()));
        fixture->template route<Es...>(*part);
        // Checked at compile time, since a part without a State type need not have show() or
        // state(), and the calls would not compile for it.
        if constexpr (!std::is_same_v<Slice, std::monostate>) {
            if (initial)
                part->show(std::move(*initial));
            // Connected after the initial slice is shown. It copies the state at the moment the
            // prompt is signalled, which lets a test check that the state had already changed when
            // the prompt went out.
            QObject::connect(part.get(), &CorePart::presented, fixture.get(),
                             [this] { presentedWith.push_back(part->state()); });
        }
    }
    // Closes the part, then runs the fixture's closing events while the part still exists, because
    // the registered handlers refer to it; only then is the part destroyed. It copes with a first
    // call, when both pointers are null. A test may have closed the pair itself: the fixture is
    // then skipped, but the part's close() is called a second time and has to bear that.
    void finish()
    {
        if (part)
            part->close();
        if (fixture && !fixture->isClosed())
            fixture->shut();
        part.reset();
        presentedWith.clear();
    }

    std::unique_ptr<PartFixture<typename Part::Event>> fixture;
    std::unique_ptr<Part> part;
    std::vector<Slice> presentedWith;
};

// ---- Presence ------------------------------------------------------------------

class PresenceHandlersTest : public HandlerTest<PresenceHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        User u;
        // The own account's number; the backend-status test sends 1001 as a match and 1002 as
        // somebody else.
        u.tvySip = "1001";
        users.user = u;
        users.statuses = {kLunch, kMeeting};
    }
    void make(PresenceState initial = {})
    {
        // The store port writes back into the same FakeUsers, so a test can read the saved status
        // from users.user after the part has handled an event.
        const auto ports = [this](Add add) {
            return PresenceHandlers::Ports{.users = users,
                                           .settings = settings,
                                           .desktop = desktop,
                                           .store = [this](const User& user) { return users.setUser(user); },
                                           .add = std::move(add)};
        };
        // Events the part adds go to the fixture's list and are not run, even when their type is
        // routed here. A test that wants the follow-up must add it by hand.
        build<UserSetAppStatusCoreEvent, CoreGetStatusesEvent, CoreFilterCustomStatusesEvent,
              CoreCustomStatusErrorEvent, CoreRetryStatusReportEvent, CoreApplyWrapUpTimeSettingsEvent,
              KamailioRegisteredCoreEvent, GetActualSipStatusEvent, SetTVYCallStatisticRedisEvent>(ports,
                                                                                                   std::move(initial));
    }
    PresenceState withStatus(const AppStatus& status)
    {
        // Fills the full list but leaves filteredCustomStatuses at its default, so a filtered list
        // seen later was put there by the part.
        PresenceState s;
        s.appStatus = status;
        s.customStatuses = users.statuses;
        return s;
    }

    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
};

// The bar is the statusChanged prompt. In the table, moves between plain do-not-disturb and a
// custom status show none, in either direction, while timed to plain do-not-disturb does. A
// refused custom status shows no bar and queues the error event instead.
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
        // One answer for the single report each case expects. For a refused fixed status the retry
        // is still pending at the checks, so the report count stays at 1.
        users.answers = {c.answer};
        make(withStatus(c.from));
        fixture->add(UserSetAppStatusCoreEvent{c.to});
        settle();
        EXPECT_EQ(part->state().appStatus, c.to);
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
    // The false in the event below is sendToBackend: the status is taken and shown, but
    // users.reports must stay empty.
    make(withStatus(AppStatus::online()));
    fixture->add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, false});
    settle();
    EXPECT_TRUE(users.reports.empty());
    ASSERT_EQ(fixture->presented.size(), 1u);
    // The slice copied with the prompt already holds the new status, so the state has to be
    // updated before the prompt is presented.
    EXPECT_EQ(presentedWith.back().appStatus, AppStatus::dnd());
}

TEST_F(PresenceHandlersTest, TheCustomStatusInForceFollowsTheLoadedList)
{
    // Same id as kLunch with another name. The part must match by id for this to count as a
    // rename; matching by name would make it a deleted status and end in do-not-disturb.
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
        // The initial lists are left empty, so the lists checked below can only have come from
        // handling the event.
        PresenceState initial;
        initial.appStatus = c.current;
        make(initial);
        fixture->add(CoreGetStatusesEvent{c.given});
        settle();
        // Without a given list the part loads one, and the fake's own statuses are what it should
        // end up with.
        const auto list = c.given.value_or(users.statuses);
        EXPECT_EQ(part->state().customStatuses, list);
        EXPECT_EQ(part->state().filteredCustomStatuses, list);
        EXPECT_EQ(part->state().appStatus, c.shown);
        // Only the deleted status brings a prompt. With id 7 in force and just id 8 in the list,
        // the state falls to do-not-disturb and the custom-status error is presented.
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
    // The fake keeps the callback meant for the fresher list, so the test decides when that list
    // arrives: once while the fixture is open and once after it has closed.
    ASSERT_TRUE(users.deferred);
    users.deferred({kMeeting});
    ASSERT_EQ(fixture->addedOf<CoreGetStatusesEvent>().size(), 1u);
    EXPECT_EQ(fixture->addedOf<CoreGetStatusesEvent>().back().customStatuses, std::vector<AppStatus>{kMeeting});

    // The filter narrows the shown list only.
    fixture->add(CoreFilterCustomStatusesEvent{"MEET"});
    settle();
    // "MEET" finds "Team meeting", so the match ignores case and may start inside the name. The
    // full list still has both statuses, because the fresher list was recorded as an event and
    // never handled.
    EXPECT_EQ(part->state().filteredCustomStatuses, std::vector<AppStatus>{kMeeting});
    EXPECT_EQ(part->state().customStatuses, users.statuses);

    // Once the controller closed, a late list reaches nothing.
    part->close();
    fixture->shut();
    users.deferred({kLunch});
    // The count is still the 1 from before closing; a second event would mean the late callback
    // got past the guard.
    EXPECT_EQ(fixture->addedOf<CoreGetStatusesEvent>().size(), 1u);
}

TEST_F(PresenceHandlersTest, ARefusedCustomStatusFallsBackToDndThroughTheWholeStatusPath)
{
    make(withStatus(kLunch));
    fixture->add(CoreCustomStatusErrorEvent{});
    settle();
    ASSERT_EQ(fixture->presented.size(), 1u);
    EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::customStatusError);
    // The fallback is queued as an ordinary status event with sendToBackend set, so once handled
    // it is stored and reported like a status the agent picks.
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
    // kLunch is built with no end time, so the part has nothing to time it by when it starts with
    // this user.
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
    // Steps the fake clock until something is added. The 3700 is just a ceiling above the expected
    // 3600, so an end that comes too early or not at all fails the check.
    EXPECT_EQ(secondsUntil([&] { return fixture->added.size(); }, 3700), 3600);
    taken = fixture->addedOf<UserSetAppStatusCoreEvent>();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.back().appStatus, AppStatus::online());
    EXPECT_TRUE(taken.back().sendToBackend);
}

// The part compares each call with the one before, so the steps build on each other and their
// order matters. A new conversation id starts the wrap-up, and a change from unregistered to
// registered starts the sync. The "c2", false step also drops the registration, which is why the
// last step reports it again.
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
    // The added status events are not run, so the state stays at do-not-disturb and each case
    // starts from the same place. Id 8 is kMeeting; 99 is in no list and falls back to plain
    // do-not-disturb.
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

// ---- Settings ------------------------------------------------------------------

class SettingsHandlersTest : public HandlerTest<SettingsHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        User u;
        // The agent belongs to department 3 alone; the auto-answer test uses 8 for a department
        // that is not the agent's.
        u.departments = {{3, "Sales"}};
        users.user = u;
        // CoreRefreshSettingsFromCloudEvent is not routed here, although the part adds it; the
        // tests only check that it was queued.
        build<CoreSaveSettingsToCloudEvent, CoreAutoAnswerSettingsUpdatedEvent, CoreWrapUpTimeSettingsUpdatedEvent,
              CoreManagedAutoAnswerEnabledNotificationEvent>([this](Add add) {
            return SettingsHandlers::Ports{.users = users,
                                           .settings = settings,
                                           .desktop = desktop,
                                           .store = [this](const User& user) { return users.setUser(user); },
                                           .add = std::move(add)};
        });
    }
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
};

// The answer has three values: true for saved, false for refused and none for a failed call. Only
// a save that worked with no result asked for stays silent; a refused or failed one gives a prompt
// with success false whatever showResult says.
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
        // One fixture serves the whole table, so the prompts of the previous case must go before
        // this one is counted.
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
    // The three channel calls only queue their events, in call order. The rules take effect when
    // the events are handled, which the test does separately below.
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
    // Department 3 is the agent's own, so this rule queues the notification event, where the same
    // rule for 8 queued nothing. The desktop notice appears only once that event is handled too.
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
              CoreCancelUpdateDownloadEvent, CoreRunInstallerAndExitEvent>([this](Add add) {
            return UpdateHandlers::Ports{.updates = &updates, .engine = engine, .add = std::move(add)};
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
    // A time away from the clock's start, so that lastCheckVersionTime can be told from a default
    // value.
    clock.setSystemTime(SystemTime{std::chrono::hours(500)});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const NewVersionSeverity offer{c.kind, c.kind == Kind::none ? std::nullopt : std::optional<std::string>("9.1")};
        updates.answers = {offer};
        fixture->add(CheckVersionEvent{});
        settle();
        // Handling CheckVersionEvent does not give the result at once; the check's outcome is
        // queued after the delay, so the clock has to move before `added` is read.
        advance(UpdateFlow::kCheckDelay);
        EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{c.added});
        if (c.kind == Kind::none)
            continue;
        // The recorded offer was not run, so it is handed in here. Only then does the state take
        // the severity and the check time, and a blocked version queues do-not-disturb.
        fixture->add(NewerVersionIsAvailableEvent{offer});
        settle();
        EXPECT_EQ(part->state().newVersionSeverity, offer);
        EXPECT_EQ(part->state().lastCheckVersionTime, clock.systemNow());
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
    // The counter shows that the check did run, so the empty list below means a failed check and
    // not one that never started.
    EXPECT_EQ(updates.checks, checks + 1);
    EXPECT_TRUE(fixture->added.empty());
}

TEST_F(UpdateHandlersTest, TheDownloadShowsItsProgressAndEndAndTheInstallerNeedsItsFile)
{
    // Without an offered version nothing starts; without a file nothing installs.
    fixture->add(CoreStartUpdateDownloadEvent{});
    fixture->add(CoreRunInstallerAndExitEvent{});
    settle();
    EXPECT_FALSE(part->state().isUpdateDownloading);
    EXPECT_TRUE(updates.installs.empty());

    std::vector<double> progress;
    // Records the progress at each changed signal, so the list shows both the values and how many
    // times the state changed.
    QObject::connect(part.get(), &CorePart::changed,
                     [&] { progress.push_back(part->state().updateDownloadProgress); });
    fixture->add(NewerVersionIsAvailableEvent{{NewVersionSeverity::Kind::major, "9.2"}});
    settle();
    // Taking the offer also changes the state; that entry is dropped so that only the download's
    // own changes are compared.
    progress.clear();
    fixture->add(CoreStartUpdateDownloadEvent{});
    settle();
    // Exactly three changes: the start at 0, the half and the end at 1. The file path and the end
    // of downloading must therefore come without a further signal.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(part->state().updateDownloadedFilePath, "/cache/9.2");
    EXPECT_FALSE(part->state().hasUpdateDownloadError);
    EXPECT_FALSE(part->state().isUpdateDownloading);
    fixture->add(CoreRunInstallerAndExitEvent{});
    settle();
    // The installer run is checked after 11 seconds on the fake clock. One entry is expected,
    // since the earlier attempt without a file must have added none.
    advance(11s);
    EXPECT_EQ(updates.installs, std::vector<std::string>{"/cache/9.2"});

    // A failed download shows its error and forgets the file; a cancel
    // starts from nothing.
    updates.fail = true;
    fixture->add(CoreStartUpdateDownloadEvent{});
    settle();
    // The state still held /cache/9.2 from the first download, so these checks show that a failure
    // clears the old path and sets the progress back from 1.0 to 0.
    EXPECT_TRUE(part->state().hasUpdateDownloadError);
    EXPECT_FALSE(part->state().updateDownloadedFilePath.has_value());
    EXPECT_EQ(part->state().updateDownloadProgress, 0.0);
    fixture->add(CoreCancelUpdateDownloadEvent{});
    settle();
    EXPECT_FALSE(part->state().isUpdateDownloading);
    EXPECT_EQ(part->state().updateDownloadProgress, 0.0);
}

// ---- Audio devices -------------------------------------------------------------

class AudioHandlersTest : public HandlerTest<AudioHandlers> {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        build<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreUpdateAudioInputEvent,
              CoreUpdateAudioOutputEvent, CoreSelectAudioDeviceErrorEvent>([this](Add add) {
            return AudioHandlers::Ports{.audio = &audio, .settings = settings, .desktop = desktop, .add = std::move(add)};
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
    // start() only queues the initialisation; the devices are read when that event is handled
    // below.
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
    EXPECT_EQ(part->state().listAudioInputDevices, audio.inputs);
    EXPECT_EQ(part->state().listAudioOutputDevices, audio.outputs);
    EXPECT_EQ(part->state().selectedAudioInput, builtIn);
    EXPECT_EQ(part->state().selectedAudioOutput, speakers);
    // With devices present the same event must not ask for do-not-disturb again.
    EXPECT_TRUE(fixture->added.empty());

    // The agent's choice stands when the engine takes it; a refused one
    // leaves the device in use and is told.
    fixture->add(CoreUpdateAudioInputEvent{usb});
    settle();
    EXPECT_EQ(part->state().selectedAudioInput, usb);
    audio.refuse = true;
    fixture->add(CoreUpdateAudioInputEvent{builtIn});
    settle();
    // The state keeps the device the engine last accepted. With the refusal on, asking for the
    // built-in microphone leaves the USB one selected and queues the error event, whose handling
    // then presents the prompt.
    EXPECT_EQ(part->state().selectedAudioInput, usb);
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreSelectAudioDeviceErrorEvent>()});
    fixture->add(CoreSelectAudioDeviceErrorEvent{});
    settle();
    ASSERT_EQ(fixture->presented.size(), 1u);
    EXPECT_EQ(fixture->presented.back().prompt, CorePrompt::selectAudioDeviceError);

    // The system's change comes through the controller's queue; a late one,
    // after the controller closed, reaches nothing.
    ASSERT_TRUE(audio.onChange);
    // A copy, so the callback can still be run after closing even if the part clears
    // audio.onChange when it closes.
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
    // Takes a pointer because null is a valid setup: the part then has no real-time side and must
    // stay idle.
    void make(CoreRealtimePorts* realtime)
    {
        build<DialogsWSSCoreEvent, MessengerReadyCoreEvent, InternetAvailableEvent, InternetNotAvailableEvent,
              CoreCommitInternetOfflineEvent, CoreCheckInternetConnectionEvent, CheckAppPermissionsCoreEvent>(
            [this, realtime](Add add) {
                return RealtimeHandlers::Ports{.realtime = realtime,
                                               .users = users,
                                               .settings = settings,
                                               .desktop = desktop,
                                               .engine = engine,
                                               .openChat = [] { return std::string(); },
                                               .add = std::move(add)};
            });
    }
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEngine engine;
    FakeRealtime rt;
    // Must stay below `rt`: members are initialised in the order they are declared, and this one
    // calls rt.ports().
    CoreRealtimePorts ports = rt.ports();
};

TEST_F(RealtimeHandlersTest, WithoutItsPortsTheSideIsIdle)
{
    make(nullptr);
    // The slice before any call; comparing it at the end catches a change made by any of the calls
    // or events in between.
    const RealtimeState before = part->state();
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
    EXPECT_EQ(part->state(), before);
    EXPECT_TRUE(fixture->added.empty());
    EXPECT_FALSE(part->connected());
    EXPECT_EQ(part->side(), nullptr);
    // listen() must return something that can be called even without ports, so callers can stop
    // listening without checking first.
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
    // The order counts, as the whole vector is compared with what a successful connect adds.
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
        // Two stages: the check only queues whether the network is reachable, and the connect
        // happens when InternetAvailableEvent is handled. In the "connect fails" step the internet
        // therefore counts as available while connected() stays false and nothing is refreshed.
        fixture->add(CoreCheckInternetConnectionEvent{});
        settle();
        EXPECT_EQ(fixture->takeAdded(), s.added);
        if (!s.reachable)
            continue;
        fixture->add(InternetAvailableEvent{});
        settle();
        EXPECT_TRUE(part->state().isInternetAvailable);
        EXPECT_EQ(fixture->takeAdded(), s.connectFails ? std::vector<std::string>{} : refreshes);
        EXPECT_EQ(part->connected(), !s.connectFails);
    }

    // A loss counts only after the debounce, then the state goes offline.
    fixture->add(InternetNotAvailableEvent{});
    settle();
    // The loss itself changes nothing yet. After 10 seconds on the clock the commit event is
    // queued, and the state goes offline only when that event is handled.
    EXPECT_TRUE(fixture->takeAdded().empty());
    advance(10s);
    EXPECT_EQ(fixture->takeAdded(), std::vector<std::string>{nameOf<CoreCommitInternetOfflineEvent>()});
    fixture->add(CoreCommitInternetOfflineEvent{});
    settle();
    EXPECT_FALSE(part->state().isInternetAvailable);
    EXPECT_FALSE(part->connected());

    // The badge shows a fresh count; none clears it.
    fixture->add(DialogsWSSCoreEvent{3});
    // The part is offline by now, so the badge follows the count it is given without needing a
    // connection.
    settle();
    EXPECT_EQ(part->state().messengersBadge(), 3);
    fixture->add(DialogsWSSCoreEvent{0});
    settle();
    EXPECT_EQ(part->state().messengersBadge(), 0);
}

} // namespace
} // namespace tvy::test::handlers
