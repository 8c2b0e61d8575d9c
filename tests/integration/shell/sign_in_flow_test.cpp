// The whole program offscreen against the fake platform: splash, login, sign
// in as the demo agent, choose a SIP name, the main route, logout.
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_version.h"
#include "base/app_config.h"
#include "base/app_debug.h"
#include "base/env/prod_stage.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/login/login_bloc.h"
#include "bloc/voip/voip_bloc.h"
#include "bloc/voip/voip_ports.h"
#include "main/bootstrap.h"
#include "main/core_scope.h"
#include "main/root_listener.h"
#include "main/shell_app.h"
#include "models/settings/settings.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"
#include "support/fake_platform/fake_mini_crm.h"
#include "support/fake_platform/fake_sign_in.h"
#include "support/quick_tree.h"
#include "ui/navigation/route_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>

#include <gtest/gtest.h>

using namespace tvy;

namespace {

using test::barShows;
using test::click;
using test::countNamed;
using test::findVisibleNamed;
using test::findVisibleWithPrefix;

// A page is compiled and made on its first use, and the mascot painted into
// the image cache; under the sanitizer on a loaded machine either has taken
// more than ten seconds.
constexpr std::chrono::seconds kPageMade{30};

// The program started against a fake platform, in a data folder of its own.
struct RunningShell {
    QTemporaryDir dir;
    // After holdRouteWaits(), the wait before the login route passes only
    // when the test moves this clock on.
    FakeClock routeClock;
    ShellApp shell;
    QQuickWindow* window = nullptr;
    RootListener* root = nullptr;

    // Before start: the root page's waits go by `routeClock` alone, so a case
    // decides what happens before the login route, however slow the build.
    void holdRouteWaits() { shell.setRouteClock(routeClock); }

    // Configures every role of the fake, then starts up; check `window`.
    // `beforeWindow` runs as soon as the start-up has handed over to the
    // view tree, as a status would (the root page is then usually still
    // loading).
    void start(test::FakePlatform& fake, const std::string& realm,
               const std::function<void(RootListener&)>& beforeWindow = {})
    {
        nlohmann::json overrides = nlohmann::json::object();
#define TVY_OVERRIDE(role) overrides[#role] = fake.serviceUrl(#role).toStdString();
        TVY_CONFIG_ROLES(TVY_OVERRIDE)
#undef TVY_OVERRIDE
        overrides["sipRealm"] = realm;
        overrides["sentryWindows"] = "";
        auto stage = std::make_shared<ProdStage>(ProdStage::defaults());
        stage->applyOverrides(overrides);
        appConfig().ensureInitialized(stage);

        QFile id(dir.filePath("machine-id"));
        ASSERT_TRUE(id.open(QIODevice::WriteOnly));
        id.write("0123456789abcdef0123456789abcdef\n");
        id.close();
        appDebug().setEnvSource([] { return std::optional<std::string>(); });
        appVersion().setAssetSource([](const std::string& name) -> std::optional<std::string> {
            return name == "git.branch" ? "main" : "0123456789abcdef";
        });
        LocalStorageOptions storage;
        storage.folder = dir.path().toStdString();
        storage.machineIdPath = dir.filePath("machine-id").toStdString();
        bool ran = false;
        Bootstrap bootstrap({.storage = storage,
                             .onStep = {},
                             .runApp =
                                 [&](Bootstrap& b) {
                                     ran = shell.run(b);
                                     if (ran && beforeWindow)
                                         beforeWindow(*shell.rootListener());
                                 },
                             .networkMonitors = false});
        test::await(bootstrap.run());
        ASSERT_TRUE(ran);
        root = shell.rootListener();
        ASSERT_TRUE(test::spinUntil([&] { return !shell.engine()->rootObjects().isEmpty(); }));
        window = qobject_cast<QQuickWindow*>(shell.engine()->rootObjects().value(0));
    }
};

// Opens the main page's drawer and finds one of its entries (null: none yet).
QQuickItem* openDrawerAt(QQuickWindow* window, const char* entry)
{
    QQuickItem* page = findVisibleNamed(window->contentItem(), "corePage");
    QObject* drawer = page ? page->findChild<QObject*>("coreDrawer") : nullptr;
    if (!drawer)
        return nullptr;
    if (!drawer->property("opened").toBool())
        QMetaObject::invokeMethod(drawer, "open");
    // A user taps an entry once the drawer has slid in: until then it lies
    // partly outside the window, where no tap lands.
    test::spinUntil([&] { return drawer->property("opened").toBool(); });
    QQuickItem* item = nullptr;
    test::spinUntil([&] { return (item = findVisibleNamed(window->contentItem(), entry)) != nullptr; });
    return item;
}

// The fake platform with the demo agent's sign-in, listening.
class SignInFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        signIn.install(fake);
        ASSERT_TRUE(fake.listen());
    }
    test::FakePlatform fake;
    test::FakeSignIn signIn;
};

} // namespace

TEST_F(SignInFlow, SplashLoginAccountsCoreAndBack)
{
    // The account's settings choose Ukrainian.
    Settings cloud = Settings::defaultState();
    cloud.applicationSettings.lang = "uk";
    signIn.accountSettings = cloud.toBase64();
    RunningShell app;
    app.start(fake, test::FakeSignIn::kRealm);
    QQuickWindow* window = app.window;
    ASSERT_TRUE(window);
    RootListener* root = app.root;
    ShellApp& shell = app.shell;
    EXPECT_EQ(QCoreApplication::translate("CorePage", "Dialer"), "Dialer");

    // The mascot is loaded into the image cache in the background (after the
    // first frame), under the very address the mascot pages ask for.
    QObject* mascot = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (mascot = window->findChild<QObject*>("mascotPreload")) != nullptr; }));
    EXPECT_EQ(mascot->property("source").toUrl().toString(), "image://svg/assets/images/mascot/Mascot9.svg");
    EXPECT_TRUE(test::spinUntil([&] { return mascot->property("status").toInt() == 1; }, kPageMade)); // Image.Ready

    // Splash first, then the login screen (nobody is stored).
    EXPECT_TRUE(findVisibleNamed(window->contentItem(), "splashPage") || root->route() != RootListener::Route::Splash);
    ASSERT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "loginView") != nullptr; },
        kPageMade));
    QQuickItem* loginView = findVisibleNamed(window->contentItem(), "loginView");
    auto* login = QQmlProperty::read(loginView, "bloc").value<QObject*>();
    ASSERT_TRUE(login);
    QPointer<QObject> firstLogin(login);
    auto& history = ui::routeHistory();
    EXPECT_EQ(history.routes(), QStringList{"/login"});
    QSignalSpy pushes(&history, &ui::RouteHistory::pushed);
    QSignalSpy pops(&history, &ui::RouteHistory::popped);

    // A wrong password: the backend's error under the alert bar.
    QMetaObject::invokeMethod(login, "changeUsername", Q_ARG(QString, test::FakeSignIn::kSipLogin));
    QMetaObject::invokeMethod(login, "changePassword", Q_ARG(QString, "Wrong-password-1"));
    ASSERT_TRUE(test::spinUntil([&] { return login->property("canSubmit").toBool(); }));
    QMetaObject::invokeMethod(loginView, "submit");
    ASSERT_TRUE(test::spinUntil([&] { return login->property("formStatus").value<LoginBloc::FormStatus>() == LoginBloc::FormStatus::Failure; }));
    const QString error = login->property("error").toString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(test::spinUntil([&] { return barShows(window->contentItem(), error); }));

    // The right one: the accounts, a SIP name, the main route.
    QMetaObject::invokeMethod(login, "changePassword", Q_ARG(QString, test::FakeSignIn::kPassword));
    ASSERT_TRUE(test::spinUntil([&] { return login->property("canSubmit").toBool(); }));
    QMetaObject::invokeMethod(loginView, "submit");
    ASSERT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "accountSelectView") != nullptr; }));
    // The account selection is pushed over the login route, without a name.
    EXPECT_EQ(history.routes(), (QStringList{"/login", ""}));
    EXPECT_EQ(pushes.count(), 1);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (card = findVisibleWithPrefix(window->contentItem(), "sip_")) != nullptr; }));
    click(window, card);
    ASSERT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "corePage") != nullptr; },
        kPageMade));
    EXPECT_EQ(root->route(), RootListener::Route::Core);
    EXPECT_EQ(history.routes(), QStringList{"/core"});
    EXPECT_EQ(history.current(), "/core");
    // The main route made the call engine for the signed-in agent.
    ASSERT_TRUE(shell.core());
    QPointer<QObject> engine = shell.core()->voipObject();
    ASSERT_TRUE(engine);
    EXPECT_TRUE(shell.core()->voip().isStarted());
    EXPECT_FALSE(shell.core()->voip().state().user.tvySip.empty());
    // The page reads the main window's controller and the engine's view, and
    // the interface speaks the account's language.
    QQuickItem* corePage = findVisibleNamed(window->contentItem(), "corePage");
    EXPECT_EQ(QQmlProperty::read(corePage, "core").value<QObject*>(), shell.core()->coreObject());
    EXPECT_EQ(QQmlProperty::read(corePage, "voipState").value<QObject*>(), shell.core()->voipState());
    EXPECT_EQ(shell.core()->core().lang(), "uk");
    EXPECT_TRUE(test::spinUntil(
        [&] { return QCoreApplication::translate("CorePage", "Dialer") == QString::fromUtf8("Набір номера"); }));

    // Logout: the login screen again, one second later; a new page (made
    // while the core page waited out that second) with its own controller,
    // and the page of the first sign-in has left the scene.
    QQuickItem* firstView = loginView;
    QElapsedTimer elapsed;
    elapsed.start();
    QQuickItem* logout = openDrawerAt(window, "logoutEntry");
    ASSERT_TRUE(logout);
    click(window, logout);
    ASSERT_TRUE(test::spinUntil([&] { return root->route() == RootListener::Route::Login; }));
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "loginView") != nullptr; },
        kPageMade));
    // The core page leaves with the page transition, which may end a few
    // frames after the login page shows.
    EXPECT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "corePage") == nullptr; }));
    QQuickItem* secondView = findVisibleNamed(window->contentItem(), "loginView");
    EXPECT_NE(secondView, firstView);
    auto* secondLogin = QQmlProperty::read(secondView, "bloc").value<QObject*>();
    ASSERT_TRUE(secondLogin);
    EXPECT_EQ(secondLogin->property("status").value<LoginBloc::Status>(), LoginBloc::Status::Form);
    // Its own: the first one is gone (its memory may hold the new one) or
    // another object.
    EXPECT_TRUE(firstLogin.isNull() || firstLogin.data() != secondLogin);
    EXPECT_FALSE(secondLogin->property("canSubmit").toBool());
    EXPECT_EQ(countNamed(window->contentItem(), "loginView"), 1);
    EXPECT_EQ(history.routes(), QStringList{"/login"});
    EXPECT_EQ(pops.count(), 0); // replacements are not pops
    // Leaving it closed the engine and dropped it; the page has no
    // controllers any more.
    EXPECT_EQ(shell.core(), nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return window->property("coreScope").value<QObject*>() == nullptr; }));
    EXPECT_TRUE(test::spinUntil([&] { return engine.isNull(); }));
}

// A stored sign-in that turns out valid while the login page is being made in
// the background: the main route, and the unused page and its controller go.
TEST_F(SignInFlow, SignInDuringTheWaitDropsThePrebuiltLoginPage)
{
    RunningShell app;
    app.holdRouteWaits();
    app.start(fake, test::FakeSignIn::kRealm);
    QQuickWindow* window = app.window;
    ASSERT_TRUE(window);
    RootListener* root = app.root;
    ASSERT_EQ(root->route(), RootListener::Route::Splash);

    // The switch to the login screen is pending; its page is being made.
    ASSERT_TRUE(test::spinUntil([&] { return app.routeClock.pendingTimers() > 0; }));
    EXPECT_EQ(root->pendingRoute(), RootListener::Route::Login);
    ASSERT_TRUE(test::spinUntil([&] { return countNamed(window->contentItem(), "loginView") == 1; }, kPageMade));
    EXPECT_EQ(root->route(), RootListener::Route::Splash);
    EXPECT_EQ(findVisibleNamed(window->contentItem(), "loginView"), nullptr); // not shown yet
    root->onStatus(AuthenticationStatus::authenticated);
    EXPECT_EQ(root->route(), RootListener::Route::Core);
    // (A page still being made goes as soon as it is complete.)
    EXPECT_TRUE(test::spinUntil([&] { return countNamed(window->contentItem(), "loginView") == 0; }));
    EXPECT_TRUE(findVisibleNamed(window->contentItem(), "corePage") != nullptr);
    // The second passes without a switch to the login screen.
    EXPECT_EQ(app.routeClock.pendingTimers(), 0u);
    app.routeClock.advance(Millis(1200));
    test::processEvents();
    EXPECT_EQ(root->route(), RootListener::Route::Core);
    EXPECT_EQ(countNamed(window->contentItem(), "loginView"), 0);
}

// The first frame is the splash alone; the navigator follows in the
// background. A switch that comes before it is ready makes it on the spot:
// the page shows at once.
TEST_F(SignInFlow, ARouteBeforeTheNavigatorIsReadyShowsAtOnce)
{
    RunningShell app;
    app.start(fake, test::FakeSignIn::kRealm);
    ASSERT_TRUE(app.window);
    EXPECT_TRUE(findVisibleNamed(app.window->contentItem(), "splashPage"));
    app.root->onStatus(AuthenticationStatus::authenticated);
    EXPECT_TRUE(findVisibleNamed(app.window->contentItem(), "corePage"));
    EXPECT_TRUE(findVisibleNamed(app.window->contentItem(), "navigator"));
    EXPECT_EQ(findVisibleNamed(app.window->contentItem(), "splashPage"), nullptr);
    EXPECT_EQ(ui::routeHistory().routes(), QStringList{"/core"});

    // So does a listen-in link's question (here, with the navigator there).
    emit appDeepLinking().listenInConfirmationRequested("2001");
    QObject* dialog = app.window->findChild<QObject*>("listenInDialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool() || dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("number").toString(), "2001");
}

// The root page loads while the stored sign-in is checked: a status that
// comes first is not lost, the page starts on its route.
TEST_F(SignInFlow, AStatusBeforeTheRootPageIsFollowed)
{
    {
        // The stored sign-in's own answer (nobody is stored) comes later; its
        // wait is held, so the page checked is the one of this status.
        RunningShell app;
        app.holdRouteWaits();
        app.start(fake, test::FakeSignIn::kRealm, [](RootListener& root) { root.onStatus(AuthenticationStatus::authenticated); });
        ASSERT_TRUE(app.window);
        EXPECT_TRUE(findVisibleNamed(app.window->contentItem(), "corePage"));
        EXPECT_EQ(findVisibleNamed(app.window->contentItem(), "splashPage"), nullptr);
    }
    // Signed out before the page: the login page is made during the wait
    // and shown after it.
    RunningShell app;
    app.holdRouteWaits();
    app.start(fake, test::FakeSignIn::kRealm, [](RootListener& root) { root.onStatus(AuthenticationStatus::unauthenticated); });
    ASSERT_TRUE(app.window);
    EXPECT_TRUE(test::spinUntil([&] { return countNamed(app.window->contentItem(), "loginView") == 1; }, kPageMade));
    EXPECT_EQ(app.root->route(), RootListener::Route::Splash);
    EXPECT_EQ(findVisibleNamed(app.window->contentItem(), "loginView"), nullptr) << "not before the wait is over";
    app.routeClock.advance(Millis(1000));
    EXPECT_EQ(app.root->route(), RootListener::Route::Login);
    EXPECT_TRUE(test::spinUntil([&] { return findVisibleNamed(app.window->contentItem(), "loginView") != nullptr; }));
    EXPECT_EQ(countNamed(app.window->contentItem(), "loginView"), 1);
}

// The local stack's demo agent (the README's sign-in) against the platform the
// stack runs: the right password reaches the accounts, a wrong one is refused.
TEST_F(SignInFlow, LocalStackDemoAgentSignsInOnlyWithItsPassword)
{
    QFile file(qEnvironmentVariable("TELVOY_SOURCE_DIR") + "/scripts/local-stack/demo_scenario.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto scenario = nlohmann::ordered_json::parse(file.readAll().toStdString());
    test::FakePlatform stack; // the stack's platform, not the fixture's
    stack.loadScenario(scenario);
    test::FakeSignIn::installAgents(stack, scenario.at("signIn"));
    ASSERT_TRUE(stack.listen());
    const auto& agent = scenario["signIn"]["agents"][0];

    RunningShell app;
    app.start(stack, scenario["signIn"]["realm"].get<std::string>());
    ASSERT_EQ(appConfig().stage().sipRealm(), scenario["signIn"]["realm"].get<std::string>());
    QQuickWindow* window = app.window;
    ASSERT_TRUE(window);
    ASSERT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "loginView") != nullptr; },
        kPageMade));
    QQuickItem* loginView = findVisibleNamed(window->contentItem(), "loginView");
    auto* login = QQmlProperty::read(loginView, "bloc").value<QObject*>();
    ASSERT_TRUE(login);

    const QString name = QString::fromStdString(agent["login"].get<std::string>());
    const QString password = QString::fromStdString(agent["password"].get<std::string>());
    QMetaObject::invokeMethod(login, "changeUsername", Q_ARG(QString, name));
    QMetaObject::invokeMethod(login, "changePassword", Q_ARG(QString, password + "x"));
    ASSERT_TRUE(test::spinUntil([&] { return login->property("canSubmit").toBool(); }));
    QMetaObject::invokeMethod(loginView, "submit");
    ASSERT_TRUE(test::spinUntil([&] { return login->property("formStatus").value<LoginBloc::FormStatus>() == LoginBloc::FormStatus::Failure; }));
    EXPECT_EQ(findVisibleNamed(window->contentItem(), "accountSelectView"), nullptr);

    QMetaObject::invokeMethod(login, "changePassword", Q_ARG(QString, password));
    ASSERT_TRUE(test::spinUntil([&] { return login->property("canSubmit").toBool(); }));
    QMetaObject::invokeMethod(loginView, "submit");
    ASSERT_TRUE(test::spinUntil([&] { return findVisibleNamed(window->contentItem(), "accountSelectView") != nullptr; }));
    EXPECT_TRUE(test::spinUntil([&] { return findVisibleWithPrefix(window->contentItem(), "sip_1001") != nullptr; }));
}

// The local stack's demo project names its callers in the running program:
// the caller lookup the call engine was given finds a demo client of the
// mini-CRM (account 1001) and a caller of the CRM integration (account 1002).
TEST_F(SignInFlow, LocalStackDemoProjectsNameTheirCallers)
{
    QFile file(qEnvironmentVariable("TELVOY_SOURCE_DIR") + "/scripts/local-stack/demo_scenario.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto scenario = nlohmann::ordered_json::parse(file.readAll().toStdString());
    test::FakePlatform stack;
    stack.loadScenario(scenario);
    test::FakeSignIn::installAgents(stack, scenario.at("signIn"));
    test::FakeMiniCrm miniCrm;
    miniCrm.load(scenario.at("miniCrm"));
    miniCrm.install(stack);
    ASSERT_TRUE(stack.listen());
    const auto& agent = scenario["signIn"]["agents"][0];

    RunningShell app;
    app.start(stack, scenario["signIn"]["realm"].get<std::string>());
    QQuickWindow* window = app.window;
    ASSERT_TRUE(window);
    auto signInWith = [&](const QString& sip) {
        QQuickItem* loginView = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (loginView = findVisibleNamed(window->contentItem(), "loginView")) != nullptr; }));
        auto* login = QQmlProperty::read(loginView, "bloc").value<QObject*>();
        ASSERT_TRUE(login);
        QMetaObject::invokeMethod(login, "changeUsername", Q_ARG(QString, QString::fromStdString(agent["login"].get<std::string>())));
        QMetaObject::invokeMethod(login, "changePassword", Q_ARG(QString, QString::fromStdString(agent["password"].get<std::string>())));
        ASSERT_TRUE(test::spinUntil([&] { return login->property("canSubmit").toBool(); }));
        const auto savesBefore = stack.rpcCalls("saveSettings").size();
        QMetaObject::invokeMethod(loginView, "submit");
        QQuickItem* card = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (card = findVisibleWithPrefix(window->contentItem(), "sip_" + sip)) != nullptr; }));
        click(window, card);
        ASSERT_TRUE(test::spinUntil([&] { return app.shell.core() != nullptr; }));
        // The main window takes the account's cloud copy once at start; that
        // refresh stores the user anew, without the mini-CRM access, so the
        // logins are counted once it is done (the save follows it).
        ASSERT_TRUE(test::spinUntil([&] { return stack.rpcCalls("saveSettings").size() > savesBefore; }));
    };
    auto nameOf = [&](const std::string& number) {
        return test::await(app.shell.core()->callerLookup().getCallerDataFromCRM(number)).getClientName();
    };

    signInWith("1001");
    ASSERT_FALSE(HasFatalFailure());
    // Background loads of the main window may log in first; the two lookups
    // share at most one more login.
    const int loginsBefore = miniCrm.logins();
    EXPECT_EQ(nameOf("+380445551234"), "Marta Levchenko");
    EXPECT_EQ(nameOf("+380671234567"), "Pavlo Demchenko");
    EXPECT_LE(miniCrm.logins() - loginsBefore, 1);
    EXPECT_GE(miniCrm.logins(), 1);

    QQuickItem* logout = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (logout = openDrawerAt(window, "logoutEntry")) != nullptr; }));
    click(window, logout);
    ASSERT_TRUE(test::spinUntil([&] { return app.shell.core() == nullptr; }));

    signInWith("1003");
    ASSERT_FALSE(HasFatalFailure());
    const int loginsOfSecondAgent = miniCrm.logins();
    EXPECT_EQ(nameOf("+380931112233"), "Ihor Sydorenko");
    EXPECT_EQ(stack.rpcCalls("getCallerDataFromCRM").back().data["params"]["projectId"], "1002");
    EXPECT_EQ(miniCrm.logins(), loginsOfSecondAgent); // the integration needs no mini-CRM token
}
