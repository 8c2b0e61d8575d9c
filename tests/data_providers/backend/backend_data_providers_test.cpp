/*
 * Runs the backend data providers against a fake JSON-RPC platform and checks both directions of a
 * call. A test scripts the reply for a method name, awaits the provider's task, then compares the
 * decoded value and the request that the fake recorded. The script must be in place before the
 * call, and a later script for the same method replaces the earlier one for the next row. Failures
 * are compared by exception type, which shows where a provider treats an odd reply as an error and
 * where it turns it into an ordinary value.
 */
#include "data_providers/auth/zqw_api_data_provider.h"
#include "data_providers/backend/call_statistic_data_provider.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/backend/version_data_providers.h"
#include "data_providers/settings/backend_cloud_settings_data_provider.h"

#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"

#include <gtest/gtest.h>

#include <typeindex>

using namespace tvy;
using tvy::test::FakePlatform;
using json = nlohmann::ordered_json;
using Kind = NewVersionSeverity::Kind;

namespace {

class BackendProvidersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fake.listen()); }
    // Gives a provider a callback instead of a fixed address, so the URL is taken from the fake
    // when the callback runs. The name is copied into the callback, but the fixture is held by
    // pointer, so a provider built with it must not be used after the fixture is gone.
    RoleAddress role(const QString& name)
    {
        return [this, name] { return fake.rpcUrl(name); };
    }
    // Reduces the outcome of a task to one comparable type: the dynamic type of an ApiException,
    // int for anything else thrown, and void when the task finishes. The value of a finished task
    // is discarded, so void says nothing about what was returned.
    template <class T>
    std::type_index failureOf(Task<T> task)
    {
        try {
            test::await(task);
        } catch (const ApiException& e) {
            return typeid(e);
        } catch (...) {
            return typeid(int);
        }
        return typeid(void);
    }
    FakePlatform fake;
};

TEST_F(BackendProvidersTest, VersionCheckAnswers)
{
    TVYVersionAPIDataProvider provider(role("tvyBackendApi"));
    struct Row {
        const char* result;
        Kind kind;
        std::optional<std::string> version;
    };
    // A bare false is a valid answer meaning no new version, not an error. Severity names match in
    // lower case: "MINOR" with version "2.0" becomes none and its version is dropped, as happens
    // with the unknown name "later". A recognised severity stands without a version, whether the
    // member is absent or null.
    const Row rows[] = {
        {"false", Kind::none, std::nullopt},
        {R"({"severity":"minor"})", Kind::minor, std::nullopt},
        {R"({"severity":"MINOR","version":"2.0"})", Kind::none, std::nullopt},
        {R"({"severity":"major","version":"2.1"})", Kind::major, "2.1"},
        {R"({"severity":"critical","version":null})", Kind::critical, std::nullopt},
        {R"({"severity":"block","version":"3.0"})", Kind::block, "3.0"},
        {R"({"severity":"later"})", Kind::none, std::nullopt},
    };
    for (const auto& r : rows) {
        fake.rpcResult("checkVersion", json::parse(r.result));
        auto [severity, version] = test::await(provider.checkTVYVersion("telvoy", "main", "1.2.3", "abc", "windows"));
        const auto kind = NewVersionSeverity::fromString(severity, version);
        EXPECT_EQ(kind.kind, r.kind) << r.result;
        EXPECT_EQ(kind.version, r.version) << r.result;
    }
    // The name "none" also discards a version given with it, so the result equals the plain none
    // value.
    EXPECT_EQ(NewVersionSeverity::fromString("none", "1"), NewVersionSeverity::none());

    // The first recorded request belongs to the first row. The body is compared as text, which
    // fixes the order of the members and the id being the string "1", things that a comparison of
    // parsed objects could miss.
    const auto& call = fake.requests().front();
    EXPECT_EQ(call.role, "tvyBackendApi");
    EXPECT_EQ(call.body, R"({"id":"1","jsonrpc":"2.0","method":"checkVersion","params":{"appName":"telvoy",)"
                         R"("branchName":"main","version":"1.2.3","commitHash":"abc","platform":"windows"}})");

    struct Failure {
        const char* name;
        std::function<void()> script;
        std::type_index expected;
    };
    // Unlike the bare false above, a null result or an object without a text severity is a
    // failure. An RPC error and an HTTP status of 500 keep exception types of their own, so
    // callers can tell a refusal by the method from a reply that could not be read.
    const Failure failures[] = {
        {"no severity", [&] { fake.rpcResult("checkVersion", {{"version", "2"}}); }, typeid(UnableToProcess)},
        {"severity not text", [&] { fake.rpcResult("checkVersion", {{"severity", 3}}); }, typeid(UnableToProcess)},
        {"no result", [&] { fake.rpcResult("checkVersion", nullptr); }, typeid(UnableToProcess)},
        {"server error", [&] { fake.rpcError("checkVersion", -32000, "Nope"); }, typeid(ErrorResponse)},
        {"HTTP 500", [&] { fake.scriptNext(FakePlatform::Reply::withStatus(500)); }, typeid(InternalServerError)},
    };
    for (const auto& f : failures) {
        // The script runs just before its own call, because the rows share one fake and would
        // otherwise overwrite each other's reply.
        f.script();
        TVYVersionAPIDataProvider fresh(role("tvyBackendApi"));
        EXPECT_EQ(failureOf(fresh.checkTVYVersion("a", "b", "c", "d", "e")), f.expected) << f.name;
    }
}

TEST_F(BackendProvidersTest, ClientAddress)
{
    ClientIpDataProvider provider(role("tvyBackendApi"));
    struct Row {
        json result;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"203.0.113.7, 10.0.0.1", "203.0.113.7"},
        {"198.51.100.1", "198.51.100.1"},
        {" 1.2.3.4 ,x", " 1.2.3.4 "},
        {"", ""},
        {nullptr, std::nullopt},
    };
    for (const auto& r : rows) {
        fake.rpcResult("getClientIP", r.result);
        EXPECT_EQ(test::await(provider.getClientIp()), r.expected) << r.result.dump();
    }
    // This is the fifth call on the same provider and its id is still "1", so ids do not count up
    // between calls. A method without arguments sends an empty params object.
    EXPECT_EQ(fake.requests().back().body, R"({"id":"1","jsonrpc":"2.0","method":"getClientIP","params":{}})");
    fake.rpcResult("getClientIP", 42);
    EXPECT_EQ(failureOf(provider.getClientIp()), std::type_index(typeid(UnableToProcess)));
}

TEST_F(BackendProvidersTest, CustomStatuses)
{
    // The handler checks the parameters while the call is being served. It uses EXPECT because it
    // returns a value, and the ASSERT macros compile only in functions returning void.
    fake.rpc("apiV3", "getCustomStatuses", [](const json& params) {
        EXPECT_EQ(params, json({{"projectId", 77}}));
        return json::parse(R"([{"id":9,"title":"Lunch","dndTimerValue":"oneHour"},
                               {"id":5,"title":"Meeting"},
                               {"id":6,"title":"Away","dndTimerValue":null}])");
    });
    CustomStatusDataProvider provider(role("apiV3"));
    const auto statuses = test::await(provider.getCustomStatusesList(77, "AUTH-1"));
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], (CustomStatusData{9, "Lunch", "oneHour"}));
    // A missing timer value and an explicit null both read as no value; the third status covers
    // the null.
    EXPECT_EQ(statuses[1], (CustomStatusData{5, "Meeting", std::nullopt}));
    EXPECT_EQ(statuses[2].dndTimerValue, std::nullopt);
    const auto& call = fake.requests().back();
    EXPECT_EQ(call.role, "apiV3");
    // A missing header becomes an empty text here, so the comparison fails with a message instead
    // of reading an empty optional.
    EXPECT_EQ(call.header("auth-key").value_or(""), "AUTH-1");

    // The key stays with its service: the same client calling elsewhere does not carry it.
    fake.rpcResult("other", true);
    test::await(provider.apiClient().rpc("other", fake.rpcUrl("tvyBackendApi")));
    EXPECT_FALSE(fake.requests().back().header("auth-key"));

    const char* broken[] = {
        R"([{"id":1,"title":"ok"},{"id":2}])",                          // no title: the whole call fails
        R"([{"id":"4","title":"x"}])",                                 // id as text
        R"([{"id":4,"title":"x","dndTimerValue":"forever"}])",         // unknown timer value
        R"({"id":4})",                                                 // not a list
    };
    // A new provider for each body keeps the rows independent. They also mark the limit of the
    // leniency above: a timer value may be absent or null, but an unknown one fails the list.
    for (const char* body : broken) {
        fake.rpc("apiV3", "getCustomStatuses", [body](const json&) { return json::parse(body); });
        CustomStatusDataProvider fresh(role("apiV3"));
        EXPECT_EQ(failureOf(fresh.getCustomStatusesList(1, "k")), std::type_index(typeid(UnableToProcess))) << body;
    }
}

TEST_F(BackendProvidersTest, CloudSettingsSave)
{
    Settings s = Settings::defaultState();
    s.applicationSettings.lang = "bg";
    s.voIPSettings.turnRegionId = 6;
    fake.rpcResult("saveSettings", true);
    BackendCloudSettingsDataProvider provider(role("tvyBackendApi"), [] { return std::string("2.3.4"); });
    EXPECT_TRUE(test::await(provider.saveSettingsToCloud("ada", s, std::nullopt)));
    // Taken as a copy, so it stays valid while later calls add to the record.
    const auto call = fake.rpcCalls("saveSettings").at(0);
    EXPECT_EQ(call.role, "tvyBackendApi");
    // The expected parameters come from the provider's own static builder, with "2.3.4" being what
    // the version callback returned. That comparison would agree with itself if the builder
    // changed, so the next line pins one value by hand: turnRegionId 6 is sent as regionId 6.
    EXPECT_EQ(call.data["params"], CloudSettingsDataProvider::saveSettingsParams("ada", s, std::nullopt, "2.3.4"));
    EXPECT_EQ(call.data["params"]["regionId"], 6);

    struct Case {
        json result;
        std::type_index failure;
    };
    // A false reply is a valid outcome, so the call finishes without an exception. Text "true" and
    // null are not booleans and fail.
    const Case cases[] = {
        {false, typeid(void)},
        {"true", typeid(UnableToProcess)},
        {json(nullptr), typeid(UnableToProcess)},
    };
    for (const auto& c : cases) {
        fake.rpcResult("saveSettings", c.result);
        EXPECT_EQ(failureOf(provider.saveSettingsToCloud("ada", s, 9)), c.failure) << c.result.dump();
    }
    fake.rpcError("saveSettings", -32000, "Service unavailable");
    EXPECT_EQ(failureOf(provider.saveSettingsToCloud("ada", s, 9)), std::type_index(typeid(ErrorResponse)));
}

} // namespace

TEST_F(BackendProvidersTest, CloudSettingsCarryNoSignInSecrets)
{
    // A Google account: its social id is the password of its sign-in.
    Account google;
    google.id = 42;
    google.userSocialNetworkId = "g-social-secret-1";
    google.intercomUserHash = "intercom-hash-2";
    google.kongAuthKey = "kong-key-3";
    google.apiToken = "api-token-4";
    google.turnPassword = "turn-password-5";
    Settings s = Settings::defaultState();
    s.accountsSettings.accounts = {google};
    fake.rpcResult("saveSettings", true);
    BackendCloudSettingsDataProvider provider(role("tvyBackendApi"), [] { return std::string("2.3.4"); });
    ASSERT_TRUE(test::await(provider.saveSettingsToCloud("ada", s, std::nullopt)));

    // The settings travel as base64 of a JSON text, so they are decoded before single members can
    // be checked.
    const auto call = fake.rpcCalls("saveSettings").at(0);
    const QByteArray settings = QByteArray::fromBase64(
        QByteArray::fromStdString(call.data["params"]["settings"].get<std::string>()));
    const json sent = json::parse(settings.toStdString());
    const json& account = sent["accountsSettings"]["accounts"].at(0);
    // The id shows that the account itself is still sent. The two members below are expected to be
    // present and hold null, because operator[] on a const json requires the key to exist.
    EXPECT_EQ(account["id"], 42);
    EXPECT_TRUE(account["userSocialNetworkId"].is_null());
    EXPECT_TRUE(account["intercomUserHash"].is_null());
    // Nowhere in the request, in any form.
    const std::string request = call.data.dump() + settings.toStdString();
    // The search covers the encoded request and the decoded settings together, since base64 would
    // hide a plain value. Each value is distinct, so a failure names the field that got through.
    for (const char* secret : {"g-social-secret-1", "intercom-hash-2", "kong-key-3", "api-token-4", "turn-password-5"})
        EXPECT_EQ(request.find(secret), std::string::npos) << secret;
}

TEST_F(BackendProvidersTest, CallStatisticsMarkAndSipStatus)
{
    CallStatisticDataProvider statistics(role("tvyBackendApi"));
    struct Mark {
        const char* result;
        bool expected;
    };
    // Success is exactly the text "OK". A boolean true or a lower-case "ok" gives false without an
    // exception, so false also covers replies of an unexpected kind; an RPC error still throws.
    for (const Mark& m : {Mark{R"("OK")", true}, Mark{"true", false}, Mark{"false", false}, Mark{R"("ok")", false}}) {
        fake.rpcResult("setTelvoyCallStatisticsRedis", json::parse(m.result));
        EXPECT_EQ(test::await(statistics.setTVYCallStatisticRedis("7001", "42")), m.expected) << m.result;
    }
    EXPECT_EQ(fake.rpcCalls("setTelvoyCallStatisticsRedis").at(0).data["params"].dump(),
              R"({"sip":"7001","projectId":"42","isTVYApp":true})");
    EXPECT_EQ(fake.rpcCalls("setTelvoyCallStatisticsRedis").at(0).role, "tvyBackendApi");
    fake.rpcError("setTelvoyCallStatisticsRedis", -32000, "Nope");
    EXPECT_EQ(failureOf(statistics.setTVYCallStatisticRedis("7001", "42")), std::type_index(typeid(ErrorResponse)));

    ZQWAPIDataProvider zqw(role("tvyBackendApi"));
    fake.rpcResult("catchZqwSipStatus", true);
    // The third argument is sent inverted: true becomes "zqwOffline":false. Omitted optionals go
    // out as null instead of being left out, as customStatusId and isOffline show here; the second
    // call sends 5 and true for them.
    EXPECT_TRUE(test::await(zqw.setZqwSipStatus("42", "7001", true, std::nullopt)));
    EXPECT_EQ(fake.rpcCalls("catchZqwSipStatus").back().data["params"].dump(),
              R"({"projectId":"42","sip":"7001","zqwOffline":false,"customStatusId":null,"isOffline":null,)"
              R"("changeStatusInitiator":"app"})");
    // Text "true" is not the boolean true, so the answer is false, again without an exception.
    fake.rpcResult("catchZqwSipStatus", "true");
    EXPECT_FALSE(test::await(zqw.setZqwSipStatus("42", "7001", false, 5, true)));
    EXPECT_EQ(fake.rpcCalls("catchZqwSipStatus").back().data["params"].dump(),
              R"({"projectId":"42","sip":"7001","zqwOffline":true,"customStatusId":5,"isOffline":true,)"
              R"("changeStatusInitiator":"app"})");

    fake.rpcResult("getActualSipStatus", {{"statusType", "online"}, {"customStatusId", nullptr}});
    const auto status = test::await(zqw.getActualSipStatus(42, "7001"));
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["statusType"], "online");
    EXPECT_EQ(fake.rpcCalls("getActualSipStatus").back().data["params"].dump(), R"({"projectId":42,"sip":"7001"})");
    // A result that is not an object, be it a list, a text or null, reads as no status. The
    // project id goes out as a number in this method, while the setter above sends it as text.
    for (const char* other : {"[1]", R"("online")", "null"}) {
        fake.rpcResult("getActualSipStatus", json::parse(other));
        EXPECT_EQ(test::await(zqw.getActualSipStatus(42, "7001")), std::nullopt) << other;
    }
    fake.rpcError("getActualSipStatus", -32000, "Nope");
    EXPECT_EQ(failureOf(zqw.getActualSipStatus(42, "7001")), std::type_index(typeid(ErrorResponse)));
}
