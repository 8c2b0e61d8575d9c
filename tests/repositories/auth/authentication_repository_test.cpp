#include "sign_in_fixture.h"

#include "api/api_client.h"
#include "api/api_client_hooks.h"
#include "models/settings/settings.h"
#include "platform/async/awaitables.h"
#include "platform/async/clock.h"
#include "repositories/auth/authentication_hooks.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using test::FakePlatform;
using test::FakeSignIn;
using json = nlohmann::ordered_json;

std::vector<std::string> keysOf(const json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Runs the event loop and the fake clock until the task is done (the backend
// client's back-off after a failure waits on the clock).
template <class T>
decltype(auto) awaitAdvancing(Task<T>& task, FakeClock& clock)
{
    for (int i = 0; i < 400 && !task.isDone(); ++i) {
        test::spinUntil([&] { return task.isDone(); }, std::chrono::milliseconds(20));
        clock.advance(std::chrono::seconds(1));
    }
    return test::await(task);
}

class AuthenticationRepositoryTest : public ::testing::Test {
protected:
    std::vector<AuthenticationStatus> statuses; // outlives the repository that writes here
    test::SignInFixture f;

    void listen()
    {
        f.repo->checkUser([this](AuthenticationStatus s) { statuses.push_back(s); });
    }
    json lastParams(const char* method)
    {
        const auto calls = f.fake.rpcCalls(method);
        return calls.empty() ? json() : calls.back().data["params"];
    }
};

TEST_F(AuthenticationRepositoryTest, ParameterTablesOfEveryMethod)
{
    const std::vector<std::string> credentialKeys{"timestamp", "loginType", "data", "platform", "regionIds"};
    struct Row {
        const char* login;
        LoginType type;
        std::optional<std::int64_t> region;
        bool sipDigest;
    };
    const Row rows[] = {
        {FakeSignIn::kSipLogin, LoginType::credentials, std::nullopt, true},
        {FakeSignIn::kEmail, LoginType::credentials, 7, false},
        {FakeSignIn::kGoogleCode, LoginType::googleOauth, std::nullopt, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.login);
        if (r.region) {
            Settings s = Settings::defaultState();
            s.voIPSettings.turnRegionId = r.region;
            test::await(f.settings->setSettings(s));
        } else {
            test::await(f.settings->clear());
        }
        const std::string password = r.type == LoginType::googleOauth ? "nonce-123" : FakeSignIn::kPassword;
        const auto accounts = test::await(f.repo->login(r.login, password, r.type));
        EXPECT_EQ(accounts.size(), 2u);
        const json p = lastParams("tvyApplicationGetSips");
        EXPECT_EQ(keysOf(p), credentialKeys);
        EXPECT_EQ(p["loginType"], std::string(loginTypeName(r.type)));
        EXPECT_EQ(p["platform"], "windows");
        EXPECT_EQ(p["regionIds"], r.region ? json::array({*r.region}) : json::array());
        EXPECT_EQ(keysOf(p["data"]), (std::vector<std::string>{"login", "password"}));
        const std::string ts = p["timestamp"];
        EXPECT_LE(std::abs(std::stoll(ts) - QDateTime::currentSecsSinceEpoch()), 5);
        const std::string sent = p["data"]["password"];
        EXPECT_NE(sent, password);
        EXPECT_EQ(sent, FakeSignIn::expectedDigest(r.login, password, r.sipDigest ? "credentials" : "googleOauth", ts));
        // The stored settings became the defaults after a sign-in.
        EXPECT_EQ(f.settings->getSettings(), Settings::defaultState());
    }

    // Authorisation of one SIP name.
    const auto sipPassword = test::await(f.repo->authSips(FakeSignIn::kSipLogin, FakeSignIn::kPassword, {"ada_101"},
                                                          LoginType::credentials, 101, "ketu-101"));
    EXPECT_EQ(sipPassword, FakeSignIn::sipPassword("ada_101"));
    json p = lastParams("tvyApplicationAuthSips");
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"timestamp", "loginType", "sips", "platform", "data"}));
    EXPECT_EQ(p["sips"], json::array({"ada_101"}));

    // TURN credentials: the login's parameters; regions: empty parameters.
    const auto creds = test::await(f.repo->getTurnCredentials(FakeSignIn::kSipLogin, FakeSignIn::kPassword,
                                                              LoginType::credentials));
    EXPECT_EQ(creds["password"], "turn-secret");
    EXPECT_EQ(keysOf(lastParams("getTurnCreds")), credentialKeys);
    const auto regions = test::await(f.repo->getTurnRegions());
    EXPECT_EQ(regions, (std::vector<TurnCountry>{{1, "Europe"}, {2, "North America"}, {3, ""}}));
    EXPECT_EQ(lastParams("getTurnRegions"), json::object());

    // Logout carries no password and no platform.
    f.signInAs(202, "ada_202");
    test::await(f.repo->logout(LogoutInitiator::user));
    p = lastParams("tvyApplicationLogout");
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"sips", "projectId", "logoutInitiator", "isForcedLogout"}));
    EXPECT_EQ(p, (json{{"sips", {"ada_202"}}, {"projectId", 202}, {"logoutInitiator", "user"}, {"isForcedLogout", false}}));
}

TEST_F(AuthenticationRepositoryTest, FailuresOfTheMethods)
{
    // A wrong password reaches the caller with the server's message and
    // leaves the stored settings alone.
    Settings s = Settings::defaultState();
    s.voIPSettings.userSTUNServer = "stun:keep.me";
    test::await(f.settings->setSettings(s));
    try {
        test::await(f.repo->login(FakeSignIn::kSipLogin, "wrong-password", LoginType::credentials));
        ADD_FAILURE() << "login succeeded";
    } catch (const ErrorResponse& e) {
        EXPECT_EQ(e.message(), "Invalid login or password");
    }
    EXPECT_EQ(f.settings->getSettings(), s);

    f.fake.rpcResult("getTurnCreds", json::array());
    try {
        test::await(f.repo->getTurnCredentials(FakeSignIn::kSipLogin, FakeSignIn::kPassword, LoginType::credentials));
        ADD_FAILURE() << "empty TURN answer accepted";
    } catch (const UnexpectedError&) {
    }
    f.fake.rpcResult("getTurnRegions", json{{"regions", 1}});
    EXPECT_TRUE(test::await(f.repo->getTurnRegions()).empty());
    f.fake.rpcResult("tvyApplicationGetSips", json::array({json{{"id", "not a number"}}}));
    EXPECT_THROW(test::await(f.repo->login(FakeSignIn::kSipLogin, FakeSignIn::kPassword, LoginType::credentials)),
                 ApiException);
}

TEST(SignInSort, ConsistentOrderWithAccountsWithoutSipNames)
{
    auto account = [](std::int64_t id, const char* host, bool sip) {
        Account a;
        a.id = id;
        a.host = host;
        if (sip)
            a.sipForTvy = {"s" + std::to_string(id)};
        return a;
    };
    std::vector<Account> accounts{account(1, "Alpha", false), account(2, "Beta", true), account(3, "Zeta", false),
                                  account(4, "Gamma", true),  account(5, "beta", true), account(6, "Alpha", true)};
    sortSignInAccounts(accounts);
    std::vector<std::int64_t> ids;
    for (const auto& a : accounts)
        ids.push_back(a.id);
    // SIP accounts by host descending (code units: lower case after upper),
    // then the others in the order they came.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 4, 2, 6, 1, 3}));
}

TEST_F(AuthenticationRepositoryTest, AuthorisationStoresEverythingAndPublishes)
{
    listen();
    test::spinUntil([&] { return !statuses.empty(); });
    ASSERT_EQ(statuses, std::vector<AuthenticationStatus>{AuthenticationStatus::unauthenticated}); // nobody stored
    const User u = f.signInAs(101, "ada_102");
    const auto stored = f.user->getUser();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, u);
    EXPECT_EQ(stored->tvyPassword, FakeSignIn::sipPassword("ada_102"));
    EXPECT_EQ(stored->sipForTvy, (std::vector<std::string>{"ada_101", "ada_102", "7001"}));
    const auto settings = f.settings->getSettings();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->accountsSettings.accounts.size(), 2u);
    EXPECT_EQ(settings->accountsSettings.accounts[0].host, "Northwind Support"); // sorted, descending
    test::spinUntil([&] { return statuses.size() == 2; });
    EXPECT_EQ(statuses.back(), AuthenticationStatus::authenticated);
}

TEST_F(AuthenticationRepositoryTest, ConcurrentRefreshesShareOneCall)
{
    f.signInAs(101, "ada_101");
    f.fake.clearRequests();
    auto a = f.repo->refreshUser();
    auto b = f.repo->refreshUser();
    EXPECT_TRUE(test::await(a));
    EXPECT_TRUE(test::await(b));
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationGetSips").size(), 1u);

    // Refreshed: rebuilt from the account, sign-in fields kept.
    const auto stored = f.user->getUser();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tvySip, "ada_101");
    EXPECT_EQ(stored->password, FakeSignIn::kPassword);

    // Remote VoIP settings that differ from the local ones are announced
    // (the account carries a cloud copy: the default document).
    f.signIn.accountSettings = Settings::defaultState().toBase64();
    int announced = 0;
    QObject::connect(f.repo.get(), &AuthenticationRepository::remoteVoIPSettingsChanged, [&] { ++announced; });
    EXPECT_TRUE(test::await(f.repo->refreshUser()));
    EXPECT_EQ(announced, 0);
    Settings local = *f.settings->getSettings();
    local.voIPSettings.userSTUNServer = "stun:local.example:3478";
    test::await(f.settings->setSettings(local));
    EXPECT_TRUE(test::await(f.repo->refreshUser()));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(f.settings->getSettings()->voIPSettings.userSTUNServer, ""); // the account's document won

    // A non-reusing refresh waits for the running one, even a failing one,
    // and then makes its own call.
    test::ClockGuard guard;
    FakeClock& clock = guard.clock;
    f.fake.clearRequests();
    // A dropped connection is sent again once by the transport: drop both.
    f.fake.scriptNext(FakePlatform::Reply::drop());
    f.fake.scriptNext(FakePlatform::Reply::drop());
    auto first = f.repo->refreshUser();
    auto second = f.repo->refreshUser(false);
    EXPECT_THROW(awaitAdvancing(first, clock), std::exception);
    EXPECT_TRUE(awaitAdvancing(second, clock));
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationGetSips").size(), 3u); // two dropped sends, then its own
    EXPECT_TRUE(f.user->getUser()); // a transport failure keeps the agent signed in
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationLogout").empty());
}

TEST_F(AuthenticationRepositoryTest, RefreshKeepsTheAgentsLocalChoices)
{
    f.signInAs(101, "ada_101");
    Settings local = *f.settings->getSettings();
    local.autoAnswerSettings.isEnabled = true;
    local.autoAnswerSettings.delayInSeconds = "5";
    local.debugSettings.registrationServer = "debug.example.net";
    local.mediaSettings.allowCellular = false;
    local.notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled = false;
    local.applicationSettings.lang = "uk";
    test::await(f.settings->setSettings(local));

    // The account's cloud document: another language, every local part at
    // its default.
    Settings cloud = Settings::defaultState();
    cloud.applicationSettings.lang = "pl";
    json accounts = FakeSignIn::accounts();
    for (auto& a : accounts)
        a["settings"] = cloud.toBase64();
    f.fake.rpcResult("tvyApplicationGetSips", accounts);
    ASSERT_TRUE(test::await(f.repo->refreshUser()));

    const Settings after = *f.settings->getSettings();
    EXPECT_EQ(after.applicationSettings.lang, "pl") << "the cloud's fields come from the cloud";
    EXPECT_EQ(after.autoAnswerSettings, local.autoAnswerSettings);
    EXPECT_EQ(after.debugSettings, local.debugSettings);
    EXPECT_EQ(after.mediaSettings, local.mediaSettings);
    EXPECT_EQ(after.notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled, false);
    EXPECT_EQ(after.accountsSettings.accounts.size(), 2u);
}

// An account without a cloud copy (the backend answers "settings": null)
// leaves the whole local document as it is: the power dialer's pause and the
// STUN server do not fall back to their defaults, and nothing announces a
// remote VoIP change.
TEST_F(AuthenticationRepositoryTest, RefreshWithoutACloudCopyKeepsTheLocalDocument)
{
    f.signInAs(101, "ada_101");
    Settings local = *f.settings->getSettings();
    local.powerDialerSettings.timeoutBetweenCalls = "1";
    local.voIPSettings.userSTUNServer = "stun.example.org:3478";
    local.voIPSettings.turnRegionId = 2;
    test::await(f.settings->setSettings(local));
    int remoteChanges = 0;
    QObject::connect(f.repo.get(), &AuthenticationRepository::remoteVoIPSettingsChanged, [&] { ++remoteChanges; });

    ASSERT_TRUE(test::await(f.repo->refreshUser()));

    const Settings after = *f.settings->getSettings();
    EXPECT_EQ(after.powerDialerSettings.timeoutBetweenCalls, "1");
    EXPECT_EQ(after.voIPSettings.userSTUNServer, "stun.example.org:3478");
    EXPECT_EQ(after.voIPSettings.turnRegionId, 2);
    EXPECT_EQ(after.accountsSettings.accounts.size(), 2u) << "the accounts are still replaced";
    EXPECT_EQ(remoteChanges, 0);
}

TEST(AuthenticationRefresh, FailuresByClass)
{
    struct Row {
        const char* name;
        std::function<void(FakePlatform&)> script;
        std::optional<std::string> cause; // none: stays signed in
    };
    const Row rows[] = {
        {"error member", [](FakePlatform& p) { p.rpcError("tvyApplicationGetSips", -32000, "Session revoked"); },
         "authError"},
        {"HTTP 409", [](FakePlatform& p) { p.rpcReply("tvyApplicationGetSips", FakePlatform::Reply::withStatus(409)); },
         "httpConflict"},
        {"HTTP 401", [](FakePlatform& p) { p.rpcReply("tvyApplicationGetSips", FakePlatform::Reply::withStatus(401)); },
         "unauthorized"},
        {"HTTP 404", [](FakePlatform& p) { p.rpcReply("tvyApplicationGetSips", FakePlatform::Reply::withStatus(404)); },
         "notFound"},
        {"HTTP 429", [](FakePlatform& p) { p.rpcReply("tvyApplicationGetSips", FakePlatform::Reply::withStatus(429)); },
         "tooManyRequests"},
        {"transport",
         [](FakePlatform& p) {
             p.scriptNext(FakePlatform::Reply::drop()); // sent again once by the transport
             p.scriptNext(FakePlatform::Reply::drop());
         },
         std::nullopt},
        {"account gone", [](FakePlatform& p) { p.rpcResult("tvyApplicationGetSips", json::array()); }, std::nullopt},
    };
    test::ClockGuard guard;
    FakeClock& clock = guard.clock;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<AuthenticationStatus> statuses; // outlives the repository that writes here
        test::SignInFixture f;
        f.signInAs(101, "ada_101");
        f.repo->checkUser([&](AuthenticationStatus s) { statuses.push_back(s); });
        test::spinUntil([&] { return !statuses.empty(); });
        r.script(f.fake);
        auto refresh = f.repo->refreshUser();
        EXPECT_THROW(awaitAdvancing(refresh, clock), std::exception);
        test::processEvents();
        const auto logouts = f.fake.rpcCalls("tvyApplicationLogout");
        if (r.cause) {
            ASSERT_EQ(logouts.size(), 1u);
            const json p = logouts[0].data["params"];
            EXPECT_EQ(p["logoutInitiator"], *r.cause);
            EXPECT_EQ(p["isForcedLogout"], *r.cause == "httpConflict");
            EXPECT_FALSE(f.user->getUser());
            EXPECT_FALSE(f.settings->getSettings());
            EXPECT_EQ(statuses.back(), AuthenticationStatus::unauthenticated);
        } else {
            EXPECT_TRUE(logouts.empty());
            EXPECT_TRUE(f.user->getUser());
            EXPECT_EQ(statuses.back(), AuthenticationStatus::authenticated);
        }
    }
}

// The sign-out of "nobody stored" at start may still be under way when the
// agent signs in: the sign-in stays (settings kept, no "unauthenticated").
TEST_F(AuthenticationRepositoryTest, ASignInDuringTheStartSignOutStays)
{
    bool released = false;
    bool held = false;
    authenticationHooks().supportChatLogout = [&]() -> Task<void> {
        held = true;
        while (!released)
            co_await delay(Millis(1));
    };
    listen(); // nobody stored: the start-up sign-out begins and waits in the hook
    ASSERT_TRUE(test::spinUntil([&] { return held; }));
    const User u = f.signInAs(101, "ada_102");
    released = true;
    test::spinUntil([&] { return false; }, std::chrono::milliseconds(50));
    authenticationHooks().supportChatLogout = {};
    ASSERT_TRUE(f.user->getUser());
    EXPECT_EQ(*f.user->getUser(), u);
    ASSERT_TRUE(f.settings->getSettings());
    EXPECT_EQ(f.settings->getSettings()->accountsSettings.accounts.size(), 2u);
    EXPECT_EQ(statuses, std::vector<AuthenticationStatus>{AuthenticationStatus::authenticated});
}

TEST_F(AuthenticationRepositoryTest, LogoutPaths)
{
    listen();
    test::spinUntil([&] { return !statuses.empty(); });
    statuses.clear();

    // Without a stored user: no backend call, still signed out.
    test::await(f.repo->logout(LogoutInitiator::user));
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationLogout").empty());

    // A SIP conflict is a forced logout with its own status.
    f.signInAs(202, "ada_202");
    test::await(f.repo->logout(LogoutInitiator::sipConflict));
    json p = lastParams("tvyApplicationLogout");
    EXPECT_EQ(p["logoutInitiator"], "sipConflict");
    EXPECT_EQ(p["isForcedLogout"], true);

    // A failing backend logout still signs the agent out here, and the
    // secret headers of every client are forgotten.
    f.signInAs(101, "ada_101");
    f.provider->apiClient().setHeaders({{"auth-key", "kong-101"}}, f.fake.rpcUrl("tvyBackendApi"));
    f.signIn.logoutFails = true;
    test::await(f.repo->logout(LogoutInitiator::user));
    EXPECT_FALSE(f.user->getUser());
    EXPECT_FALSE(f.settings->getSettings());
    for (const auto& [name, value] : f.provider->apiClient().headersFor(f.fake.rpcUrl("tvyBackendApi")))
        EXPECT_NE(name, "auth-key");

    test::spinUntil([&] { return statuses.size() == 5; });
    EXPECT_EQ(statuses, (std::vector<AuthenticationStatus>{
                            AuthenticationStatus::unauthenticated, AuthenticationStatus::authenticated,
                            AuthenticationStatus::conflictUnauthenticated, AuthenticationStatus::authenticated,
                            AuthenticationStatus::unauthenticated}));

    // A refresh without a stored user ends without error and signs out.
    statuses.clear();
    EXPECT_FALSE(test::await(f.repo->refreshUser()));
    test::spinUntil([&] { return !statuses.empty(); });
    EXPECT_EQ(statuses, std::vector<AuthenticationStatus>{AuthenticationStatus::unauthenticated});
}

// The repository goes while its sign-out waits for the backend (a scope
// dropped right after start-up signed out "nobody stored"): the sign-out ends
// as cancelled and clears nothing more through the freed repository.
TEST_F(AuthenticationRepositoryTest, ASignOutEndsWithItsRepository)
{
    f.signInAs(101, "ada_101");
    ASSERT_TRUE(f.settings->getSettings());
    auto signOut = f.repo->logout(LogoutInitiator::user);
    ASSERT_FALSE(signOut.isDone());
    f.repo.reset();
    ASSERT_TRUE(test::spinUntil([&] { return signOut.isDone(); }));
    EXPECT_THROW(signOut.result(), Cancelled);
    EXPECT_TRUE(f.settings->getSettings());
    EXPECT_TRUE(f.user->getUser());
}

// The repository goes while work it runs on its own waits for the backend:
// the shared refresh (whose answer here would sign the agent out) and a
// sign-in end as cancelled, and nothing is stored, cleared or sent through
// the freed repository once the answer comes (the address sanitizer would
// tell of any touch).
TEST_F(AuthenticationRepositoryTest, WorkUnderWayEndsWithItsRepository)
{
    struct Row {
        const char* name;
        const char* method; // the backend call it waits for
        std::function<void(FakePlatform&)> script;
        std::function<Task<void>(AuthenticationRepository&)> start;
    };
    const Row rows[] = {
        {"shared refresh", "tvyApplicationGetSips",
         [](FakePlatform& p) { p.rpcReply("tvyApplicationGetSips", FakePlatform::Reply::withStatus(401)); },
         [](AuthenticationRepository& r) -> Task<void> { (void)co_await r.refreshUser(); }},
        {"sign-in", "tvyApplicationGetSips", [](FakePlatform&) {},
         [](AuthenticationRepository& r) -> Task<void> {
             (void)co_await r.login(FakeSignIn::kSipLogin, FakeSignIn::kPassword, LoginType::credentials);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::SignInFixture w;
        w.signInAs(101, "ada_101");
        Settings local = *w.settings->getSettings();
        local.voIPSettings.userSTUNServer = "stun:local.example:3478";
        test::await(w.settings->setSettings(local));
        row.script(w.fake);
        const auto asked = w.fake.rpcCalls(row.method).size();

        auto work = row.start(*w.repo);
        ASSERT_FALSE(work.isDone());
        w.repo.reset();
        ASSERT_TRUE(test::spinUntil([&] { return work.isDone() && w.fake.rpcCalls(row.method).size() > asked; }));
        EXPECT_THROW(work.result(), Cancelled);
        test::processEvents(); // the answer reaches what waited for it
        ASSERT_TRUE(w.user->getUser());
        ASSERT_TRUE(w.settings->getSettings());
        EXPECT_EQ(w.settings->getSettings()->voIPSettings.userSTUNServer, "stun:local.example:3478");
        EXPECT_TRUE(w.fake.rpcCalls("tvyApplicationLogout").empty());
    }
}

// The scope that owns the providers goes (the agent quits) while a sign-out's
// backend call waits out the client's back-off: the call and the sign-out end
// as cancelled at once, nothing more is sent, and nothing touches the freed
// provider, client or repository (the address sanitizer would tell).
TEST_F(AuthenticationRepositoryTest, ASignOutDuringTheBackOffEndsWithItsProvider)
{
    f.signInAs(101, "ada_101");
    test::ClockGuard time;
    struct Offline : ReachabilityVerdictSource {
        std::optional<bool> lastVerdict() const override { return false; }
    } offline;
    apiClientEnvironment().reachability = &offline;
    struct Restore {
        ~Restore() { apiClientEnvironment().reachability = nullptr; }
    } restore;

    // One failed call: the next one first waits at least 5 s (offline).
    f.fake.scriptNext(FakePlatform::Reply::withStatus(500));
    EXPECT_EQ(test::await(f.provider->apiClient().get(f.fake.restUrl("/x"))).status, ApiResponseStatus::error);
    ASSERT_EQ(f.provider->apiClient().errorCount(), 1);

    auto signOut = f.repo->logout(LogoutInitiator::user);
    test::processEvents();
    time.clock.advance(std::chrono::seconds(1));
    ASSERT_FALSE(signOut.isDone()) << "the call waits out its back-off";
    const auto sent = f.fake.requests().size();

    f.repo.reset();
    f.provider.reset();
    time.clock.runDue();
    test::processEvents();
    ASSERT_TRUE(signOut.isDone()) << "woken at once, not after the back-off";
    EXPECT_THROW(signOut.result(), Cancelled);
    time.clock.advance(std::chrono::seconds(10));
    test::processEvents();
    EXPECT_EQ(f.fake.requests().size(), sent);
}

} // namespace
} // namespace tvy
