#include "api/api_client.h"
#include "api/api_client_hooks.h"
#include "app/internet/app_internet_connection_checker.h"
#include "app/shell/app_deep_linking.h"
#include "data_providers/auth/google_sign_in.h"
#include "app/shell/app_version.h"
#include "base/app_debug.h"
#include "data_providers/store/app_info_data_provider.h"
#include "data_providers/store/local_storage_factory.h"
#include "main/accessibility.h"

#include <QAccessible>
#include <QGuiApplication>

#include "main/bootstrap.h"
#include "main/error_reporting.h"
#include "main/root_listener.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace tvy;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile id(dir.filePath("machine-id"));
        ASSERT_TRUE(id.open(QIODevice::WriteOnly));
        id.write("0123456789abcdef0123456789abcdef\n");
        id.close();
        appDebug().setEnvSource([] { return std::optional<std::string>(); });
        useBuild("1.0.0", "aaaa");
    }
    void TearDown() override
    {
        appVersion().reset();
        appVersion().setAssetSource({});
    }
    void useBuild(std::string version, std::string commit)
    {
        appVersion().reset();
        appVersion().setNameAndVersion("Telvoy", version);
        appVersion().setAssetSource([commit](const std::string& name) -> std::optional<std::string> {
            return name == "git.branch" ? std::string("main") : commit;
        });
    }
    LocalStorageOptions storageOptions() const
    {
        LocalStorageOptions o;
        o.folder = dir.path().toStdString();
        o.machineIdPath = dir.filePath("machine-id").toStdString();
        return o;
    }
    // Runs the whole sequence; gives the steps and whether build info was stored.
    std::pair<std::vector<std::string>, bool> start()
    {
        std::vector<std::string> steps;
        bool ranApp = false;
        Bootstrap b({.storage = storageOptions(),
                     .onStep = [&](const std::string& s) { steps.push_back(s); },
                     .runApp = [&](Bootstrap&) { ranApp = true; },
                     .networkMonitors = false});
        test::await(b.run());
        EXPECT_TRUE(ranApp);
        return {steps, b.storedAppInfo()};
    }
    QString prefsPath() const { return dir.filePath("shared_preferences.json"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Startup, StepsRunInOrder)
{
    const auto [steps, stored] = start();
    EXPECT_EQ(steps, (std::vector<std::string>{"appDebug", "log", "binding", "appLifecycle", "storageCheck",
                                               "localStorage", "localization", "dateFormatting", "appVersion",
                                               "internetChecker", "appInfo", "settings", "windowManager",
                                               "pushManager", "errorReporter", "runApp"}));
    EXPECT_TRUE(stored);
}

TEST_F(Startup, BuildInfoStoredOnFirstRunAndAfterAnUpgradeOnly)
{
    EXPECT_TRUE(start().second);
    EXPECT_FALSE(start().second); // same build again
    useBuild("1.0.0", "bbbb");    // new commit
    EXPECT_TRUE(start().second);
    EXPECT_FALSE(start().second);
    useBuild("1.1.0", "bbbb"); // new version
    EXPECT_TRUE(start().second);

    auto store = createLocalStorage(true, storageOptions());
    test::await(store->init());
    AppInfoDataProvider provider(*store);
    const auto info = provider.getAppInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "1.1.0");
    EXPECT_EQ(info->commit, "bbbb");
}

TEST_F(Startup, PreferencesFileThatIsNotJsonIsDeleted)
{
    start();
    QFile f(prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{not json");
    f.close();
    // Starts as on a first run: the build information is stored again.
    EXPECT_TRUE(start().second);
    QFile again(prefsPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_NE(again.readAll(), QByteArray("{not json"));
}

TEST_F(Startup, WiresTheBackendClientsAndTheSignInReturn)
{
    start();
    // Every backend client made from now on: timed, backing off on the
    // checker's verdict, named after the running build.
    const ApiClientEnvironment& env = apiClientEnvironment();
    EXPECT_NE(env.timing, nullptr);
    EXPECT_NE(env.reachability, nullptr);
    ApiClient client;
    QByteArray agent;
    for (const auto& [name, value] : client.headersFor("https://tvyBackendApi.example/"))
        if (name == "user-agent")
            agent = value;
    EXPECT_EQ(agent, "JsSIP windows Telvoy 1.0.0 main aaaa");
    EXPECT_TRUE(appInternetChecker->hasClientIpFetcher());

    // A sign-in return, as a second start hands it over, reaches the
    // registry the sign-in controller waits on; a second start-up does not
    // route it twice.
    start();
    std::vector<std::string> returns;
    const auto id = oauthRedirectHandlers().addOauthHandler(
        [&](const std::string& code, const std::string& state) { returns.push_back(code + "/" + state); });
    appDeepLinking().onLink("kelvora-oauth://auth?code=4%2F0Ab&state=s1");
    oauthRedirectHandlers().removeOauthHandler(id);
    EXPECT_EQ(returns, std::vector<std::string>{"4/0Ab/s1"});
}

TEST_F(Startup, StorageCheckLeavesOtherFailuresToTheCaller)
{
    // A folder where the file should be: not a format error, so start-up stops.
    ASSERT_TRUE(QDir(dir.path()).mkpath("shared_preferences.json"));
    EXPECT_ANY_THROW(test::await(ensureStorageInitialized(true, storageOptions())));
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir());
}

TEST(BeforeSend, FilterTable)
{
    using Ex = std::vector<ReportedException>;
    struct Case {
        std::optional<Ex> exceptions;
        bool sent;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true},
        {Ex{}, true},
        {Ex{{"NoInternetConnection", std::nullopt}}, true}, // no text: sent unchanged
        {Ex{{"NoInternetConnection", "No internet connection"}}, false},
        {Ex{{"RequestTimeout", "x"}}, false},
        {Ex{{"ConnectTimeout", "x"}}, false},
        {Ex{{"UnexpectedError", "x"}}, false},
        {Ex{{"ReceiveTimeout", "x"}}, false},
        {Ex{{"SendTimeout", "x"}}, true},
        {Ex{{"Error", "SIP: Invalid Reason_Phrase in reply"}}, false},
        {Ex{{"Error", "something else"}, {"NoInternetConnection", "x"}}, true}, // only the first counts
        {Ex{{"NoInternetConnectionX", "x"}}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shouldSendReport({cases[i].exceptions, {}}), cases[i].sent) << "case " << i;
}

TEST(BeforeSend, EnvelopeAddressFromTheDsn)
{
    const auto t = parseDsn("https://abc123@errors.example.com/42");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->envelopeUrl, "https://errors.example.com/api/42/envelope/");
    EXPECT_NE(t->authHeader.find("sentry_key=abc123"), std::string::npos);
    EXPECT_FALSE(parseDsn(""));
    EXPECT_FALSE(parseDsn("https://errors.example.com/42")); // no key
    EXPECT_FALSE(parseDsn("ftp://k@h/1"));

    EnvelopeErrorReporter r(*t, {{"version", "1.0"}});
    const std::string env = r.envelope({std::vector<ReportedException>{{"Conflict", "Error due to a conflict"}}, {}});
    EXPECT_NE(env.find(R"("type":"Conflict")"), std::string::npos);
    EXPECT_NE(env.find(R"("contexts":{"version":{"version":"1.0"}})"), std::string::npos);
    EXPECT_EQ(env.find(R"("user")"), std::string::npos);
    r.setUser(ErrorReportingUser{"1001", "demo.agent", {{"sip", "1001"}}});
    const std::string withUser = r.envelope({std::vector<ReportedException>{{"Conflict", "x"}}, {}});
    EXPECT_NE(withUser.find(R"("user":{"id":"1001","username":"demo.agent","data":{"sip":"1001"}})"), std::string::npos);
    r.setUser(std::nullopt);
    EXPECT_EQ(r.envelope({std::vector<ReportedException>{{"Conflict", "x"}}, {}}).find(R"("user")"), std::string::npos);
}

TEST(RootListenerTest, RoutesFollowTheStatus)
{
    FakeClock fake;
    setClock(&fake);
    {
        RootListener root;
        std::vector<std::string> routes;
        QObject::connect(&root, &RootListener::presented, [&](RootListener::Prompt p, RootListener::Route r) {
            if (p == RootListener::Prompt::ReplaceStack)
                routes.push_back(RootListener::nameOf(r).toStdString());
            else if (p == RootListener::Prompt::SignedInElsewhere)
                routes.back() += "!";
        });
        root.onStatus(AuthenticationStatus::unknown);
        root.onStatus(AuthenticationStatus::progress);
        root.onStatus(AuthenticationStatus::unauthenticated);
        fake.advance(Millis(999));
        EXPECT_TRUE(routes.empty());
        fake.advance(Millis(1));
        EXPECT_EQ(routes, std::vector<std::string>{"/login"});
        root.onStatus(AuthenticationStatus::authenticated);
        EXPECT_EQ(routes.back(), "/core");
        // Signed out, then signed in again within the second: no login screen.
        root.onStatus(AuthenticationStatus::unauthenticated);
        fake.advance(Millis(500));
        root.onStatus(AuthenticationStatus::authenticated);
        fake.advance(Millis(2000));
        EXPECT_EQ(routes, (std::vector<std::string>{"/login", "/core", "/core"}));
        root.onStatus(AuthenticationStatus::conflictUnauthenticated);
        fake.advance(Millis(1000));
        EXPECT_EQ(routes.back(), "/login!");
        root.onStatus(AuthenticationStatus::unauthenticated); // pending at destruction
    }
    EXPECT_NO_THROW(fake.advance(Millis(2000)));
    setClock(nullptr);
}

TEST(Accessibility, TheProgramStaysOutOfTheAccessibilityTree)
{
    EXPECT_FALSE(excludedFromAccessibility());
    excludeFromAccessibility();
    EXPECT_TRUE(excludedFromAccessibility());
    // The application root and the events go nowhere.
    QAccessible::setRootObject(qApp);
    QAccessibleEvent event(qApp, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
