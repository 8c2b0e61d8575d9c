// The permission center's controller over the real settings store and a
// permission manager whose answers each case picks: the desktop's answers,
// failed loads and their reload, the outcomes of an exemption request, the
// resolution of an action left pending (8 questions 250 ms apart on the fake
// clock), and its end with the controller.
#include "settings_world.h"

#include "app/app_lifecycle_listeners.h"
#include "app/shell/platform_stubs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using Loaded = PermissionCenterSettingsLoadedState;
using Prompt = BatteryOptimizationPromptState;
using Result = IgnoreBatteryOptimizationsRequestResult;

struct PermissionCenterTest : ::testing::Test {
    PermissionCenterSettingsBloc& open(PermissionsManager* manager = nullptr)
    {
        bloc = makeBloc<PermissionCenterSettingsBloc>(w.settings, manager ? manager : &w.permissions);
        instructions = std::make_unique<QSignalSpy>(bloc.get(),
                                                    &PermissionCenterSettingsBloc::manualInstructionsRequested);
        bloc->load();
        settle();
        return *bloc;
    }
    ~PermissionCenterTest() override
    {
        if (bloc)
            test::await(bloc->close());
    }
    // Lets handlers run as far as they can without time passing.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            test::processEvents();
    }
    void poll(int times)
    {
        for (int i = 0; i < times; ++i) {
            w.clock.clock.advance(PermissionCenterSettingsBloc::kPollInterval);
            settle();
        }
    }
    const Loaded& loaded()
    {
        const auto* l = std::get_if<Loaded>(&bloc->state());
        EXPECT_NE(l, nullptr);
        static const Loaded none;
        return l ? *l : none;
    }
    Prompt stored() { return w.settings.batteryOptimizationPromptState(); }

    SettingsWorld w;
    std::unique_ptr<PermissionCenterSettingsBloc> bloc;
    std::unique_ptr<QSignalSpy> instructions;
};

// The desktop's own manager: every row unmarked as granted, a request
// changes nothing, an exemption request has no system dialog and asks for
// the manual instructions.
TEST_F(PermissionCenterTest, OnTheDesktopNothingIsGrantedAndARequestChangesNothing)
{
    UnsupportedPermissionsManager desktop;
    auto& b = open(&desktop);
    ASSERT_EQ(b.kind(), PermissionCenterSettingsBloc::Kind::Loaded);
    EXPECT_EQ(loaded(), (Loaded{AppPermissions{}, false, Prompt::notAsked, 0, false}));
    EXPECT_FALSE(b.recordAudioAllowed() || b.notificationsAllowed() || b.contactsAllowed());

    const Loaded before = loaded();
    b.requestPermissions();
    settle();
    EXPECT_EQ(loaded(), before);

    b.requestIgnoreBatteryOptimizations();
    settle();
    EXPECT_EQ(loaded(), (Loaded{AppPermissions{}, false, Prompt::shown, 1, false}));
    EXPECT_EQ(instructions->count(), 1);
}

// A request answered with permissions shows them; no answer keeps the old.
TEST_F(PermissionCenterTest, RequestShowsTheAnswerOrKeepsThePermissions)
{
    w.permissions.granted.isContactsAllowed = true;
    auto& b = open();
    EXPECT_TRUE(b.contactsAllowed());
    b.requestPermissions();
    settle();
    EXPECT_TRUE(b.contactsAllowed()) << "no answer keeps what was checked";
    w.permissions.requestAnswer = AppPermissions{.isNotificationsAllowed = true, .isRecordAudioAllowed = true};
    b.requestPermissions();
    settle();
    EXPECT_EQ(loaded().permissions, *w.permissions.requestAnswer);
    EXPECT_EQ(w.permissions.requests, 2);
}

// A failed load shows the error state with the failure's text; the reload
// from there loads again.
TEST_F(PermissionCenterTest, FailedLoadShowsTheErrorAndReloadRecovers)
{
    struct Case {
        const char* name;
        bool failChecks;
        bool noAnswer;
        const char* error;
    };
    for (const Case& c : {Case{"check throws", true, false, "permission service down"},
                          Case{"check answers nothing", false, true, "Can't check permissions"}}) {
        SCOPED_TRACE(c.name);
        w.permissions.failChecks = c.failChecks;
        w.permissions.noAnswer = c.noAnswer;
        auto& b = open();
        ASSERT_EQ(b.kind(), PermissionCenterSettingsBloc::Kind::Error);
        EXPECT_EQ(std::get<PermissionCenterSettingsErrorState>(b.state()).error, c.error);
        // Nothing but a reload works from the error state.
        b.requestIgnoreBatteryOptimizations();
        settle();
        EXPECT_EQ(w.permissions.exemptionRequests, 0);
        w.permissions.failChecks = w.permissions.noAnswer = false;
        b.load();
        settle();
        EXPECT_EQ(b.kind(), PermissionCenterSettingsBloc::Kind::Loaded);
        test::await(bloc->close());
        bloc.reset();
    }
}

// What an exemption request leaves: the state, the stored prompt, the
// counter of manual instructions and whether it waits for the next load.
TEST_F(PermissionCenterTest, ExemptionRequestOutcomes)
{
    struct Case {
        Result result;
        Loaded after;
        Prompt stored;
        int instructions;
    };
    const Case cases[] = {
        {Result::granted, {AppPermissions{}, true, Prompt::granted, 0, false}, Prompt::granted, 0},
        {Result::unavailable, {AppPermissions{}, false, Prompt::shown, 1, false}, Prompt::shown, 1},
        {Result::deferred, {AppPermissions{}, false, Prompt::notAsked, 0, true}, Prompt::shown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.result));
        w.permissions.requestResult = c.result;
        (void)w.settings.setBatteryOptimizationPromptState(Prompt::notAsked);
        auto& b = open();
        b.requestIgnoreBatteryOptimizations();
        settle();
        EXPECT_EQ(loaded(), c.after);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(instructions->count(), c.instructions);
        test::await(bloc->close());
        bloc.reset();
    }
}

// While a request waits for the agent's verdict, further requests and
// settings visits are ignored; coming back to the application resolves it.
TEST_F(PermissionCenterTest, DeferredRequestBlocksOthersAndResolvesOnResume)
{
    w.permissions.requestResult = Result::deferred;
    auto& b = open();
    b.requestIgnoreBatteryOptimizations();
    settle();
    b.requestIgnoreBatteryOptimizations();
    b.openIgnoreBatteryOptimizationsSettings();
    settle();
    EXPECT_EQ(w.permissions.exemptionRequests, 1);
    EXPECT_EQ(w.permissions.settingsVisits, 0);
    EXPECT_TRUE(b.requestInFlight());

    // The agent allowed it in the system's dialog; the system tells on the
    // second question after the return.
    w.permissions.exemptAfter = w.permissions.exemptionQuestions + 1;
    const int checks = w.permissions.checks;
    appLifecycleListeners().dispatch(AppLifecycleState::resumed);
    settle();
    EXPECT_EQ(w.permissions.checks, checks + 1) << "resuming reloads";
    EXPECT_TRUE(b.requestInFlight());
    poll(1);
    EXPECT_EQ(loaded(), (Loaded{AppPermissions{}, true, Prompt::granted, 0, false}));
    EXPECT_EQ(stored(), Prompt::granted);
    poll(8);
    EXPECT_EQ(w.permissions.exemptionQuestions, 3) << "no question once it holds";
}

// No exemption after 8 questions 250 ms apart: denied. Only a pending
// request (not a settings visit) asks for the manual instructions.
TEST_F(PermissionCenterTest, PendingActionWithoutExemptionIsDeniedAfterEightPolls)
{
    struct Case {
        const char* name;
        bool viaSettings;
        int requestId;
    };
    for (const Case& c : {Case{"settings visit", true, 0}, Case{"request", false, 1}}) {
        SCOPED_TRACE(c.name);
        w.permissions.requestResult = Result::deferred;
        w.permissions.exemptionQuestions = 0;
        auto& b = open();
        if (c.viaSettings)
            b.openIgnoreBatteryOptimizationsSettings();
        else
            b.requestIgnoreBatteryOptimizations();
        settle();
        EXPECT_TRUE(b.requestInFlight());
        b.load();
        settle();
        poll(7);
        EXPECT_TRUE(b.requestInFlight()) << "still asking after 7 polls";
        EXPECT_EQ(instructions->count(), 0);
        poll(1);
        EXPECT_EQ(w.permissions.exemptionQuestions, 2 + 8) << "one per load, then eight polls";
        EXPECT_EQ(loaded(), (Loaded{AppPermissions{}, false, Prompt::denied, c.requestId, false}));
        EXPECT_EQ(stored(), Prompt::denied);
        EXPECT_EQ(instructions->count(), c.requestId);
        poll(4);
        EXPECT_EQ(w.permissions.exemptionQuestions, 10);
        test::await(bloc->close());
        bloc.reset();
    }
}

// A settings visit answered "exempt" settles at once; a load that fails
// before it can ask again keeps the pending action for the next load.
TEST_F(PermissionCenterTest, PendingActionSurvivesAFailedLoad)
{
    auto& b = open();
    w.permissions.settingsAnswer = true;
    b.openIgnoreBatteryOptimizationsSettings();
    settle();
    EXPECT_EQ(loaded(), (Loaded{AppPermissions{}, true, Prompt::granted, 0, false}));

    w.permissions.settingsAnswer = false;
    b.load();
    settle();
    b.openIgnoreBatteryOptimizationsSettings();
    settle();
    ASSERT_TRUE(b.requestInFlight());
    w.permissions.failChecks = true;
    b.load();
    settle();
    ASSERT_EQ(b.kind(), PermissionCenterSettingsBloc::Kind::Error);
    w.permissions.failChecks = false;
    b.load();
    settle();
    EXPECT_TRUE(b.requestInFlight()) << "the kept action is being resolved";
    poll(8);
    EXPECT_EQ(loaded().batteryOptimizationPromptState, Prompt::denied);
    EXPECT_FALSE(b.requestInFlight());
}

// Closing the controller while it polls ends the poll: no more questions,
// no state, nothing stored.
TEST_F(PermissionCenterTest, ClosingEndsThePoll)
{
    w.permissions.requestResult = Result::deferred;
    auto& b = open();
    b.requestIgnoreBatteryOptimizations();
    settle();
    b.load();
    settle();
    poll(2);
    const int asked = w.permissions.exemptionQuestions;
    test::await(b.close());
    poll(8);
    EXPECT_EQ(w.permissions.exemptionQuestions, asked);
    EXPECT_EQ(stored(), Prompt::shown);
    appLifecycleListeners().dispatch(AppLifecycleState::resumed);
    settle();
    EXPECT_EQ(w.permissions.exemptionQuestions, asked) << "a closed controller hears no lifecycle";
}

} // namespace
} // namespace tvy::test
