/*
 * Checks how account and user records are read from JSON and written back: defaults for absent
 * members, malformed members that reject the record or are merely dropped, managed call settings,
 * and the login name derived from the login type. Two builders supply the input, a minimal account
 * and a full user that extends it; tests edit a copy before parsing, so a failure can be traced to
 * the edit. Unreadable records must throw JsonFormatError. Round trips are compared by object
 * equality, which ignores the cloud settings, so those are checked separately.
 */
#include "base/app_debug.h"
#include "models/account/user.h"
#include "models/settings/effective_auto_answer_settings.h"
#include "models/settings/settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tvy {
namespace {

Json minimalAccount()
{
    // nlohmann turns a brace list into an object when each element is a pair starting with a
    // string. The lists therefore go through Json::array, which rules out that reading.
    return Json{{"id", 42},
                {"kongAuthKey", "key-1"},
                {"employeeFio", "Ada Agent"},
                {"extensionNumber", "101"},
                {"staffId", 7},
                {"userId", 9001},
                {"server", "s1"},
                {"registrationServer", "reg.example"},
                {"host", "Project"},
                {"departments", Json::array({Json{{"id", 1}, {"name", "Sales"}}})},
                {"sipForTvy", Json::array({101, "agent_102"})}};
}

Json fullUser()
{
    // The user's members sit beside the account's in one flat object, so whatever makes the
    // account part unreadable affects the user too.
    Json j = minimalAccount();
    j["appStatus"] = Json{{"id", 5}, {"name", "Lunch"}, {"dndTimerValue", "oneHour"}};
    j["username"] = "ada";
    j["password"] = "secret";
    j["tvyPassword"] = "sip-secret";
    j["tvySip"] = "agent_102";
    j["loginType"] = "credentials";
    j["dndUntil"] = "2026-03-04T05:06:07.089";
    j["miniCrmAccess"] = Json{{"token", "t"}, {"expired", "2026-12-31"}};
    j["turnServers"] = Json::array({"turn:a:3478"});
    j["turnTtl"] = 600;
    j["auto_answer"] = Json{{"enabled", true}, {"delay", 3}};
    j["wrapup_time"] = Json{{"enabled", true}};
    return j;
}

TEST(AccountTest, DefaultsAndTextForms)
{
    Account a = Account::fromJson(minimalAccount());
    EXPECT_TRUE(a.powerDialerEnabled);
    EXPECT_TRUE(a.messengersEnabled);
    EXPECT_FALSE(a.voiceBotEnabled);
    EXPECT_FALSE(a.crmIntegrationExists);
    // The number 101 in the input is read as the text "101", so both forms of entry end up as
    // strings.
    EXPECT_EQ(a.sipForTvy, (std::vector<std::string>{"101", "agent_102"}));
    EXPECT_FALSE(a.ketuId.has_value());
    EXPECT_FALSE(a.autoAnswerManagedSettings.has_value());
    EXPECT_FALSE(a.wrapUpTimeSettings.has_value());
    EXPECT_EQ(a.settings(), Settings::defaultState());
    EXPECT_EQ(a.debugLevel(), DebugLevel::none);
    Json withDebug = minimalAccount();
    withDebug["debugLevel"] = 1;
    EXPECT_EQ(Account::fromJson(withDebug).debugLevel(), DebugLevel::admin);
    // An unknown level falls back to none instead of making the account unreadable.
    withDebug["debugLevel"] = 99;
    EXPECT_EQ(Account::fromJson(withDebug).debugLevel(), DebugLevel::none);

    Json written = a.toJson();
    EXPECT_FALSE(written.contains("settings"));
    // Absent managed settings and ids are written as null rather than left out, and reading
    // accepts that null again.
    EXPECT_TRUE(written["auto_answer"].is_null());
    EXPECT_TRUE(written["ketuId"].is_null());
    // Sorted keys would put "auto_answer" ahead of "id", so this also checks that the writer's own
    // key order is kept.
    EXPECT_EQ(written.begin().key(), "id");
    EXPECT_EQ(Account::fromJson(written), a);
}

TEST(AccountTest, CloudSettingsTravelInBase64AndNeverFailTheAccount)
{
    Settings cloud = Settings::defaultState();
    cloud.applicationSettings.lang = "uk";
    Json j = minimalAccount();
    j["settings"] = cloud.toBase64();
    Account a = Account::fromJson(j);
    EXPECT_EQ(a.settings().applicationSettings.lang, "uk");
    // Two accounts can compare equal and still return different settings(), so equality alone
    // cannot show that cloud settings survived.
    EXPECT_EQ(a, Account::fromJson(minimalAccount())); // the settings take no part in equality
    // toJson() leaves the cloud settings out, so a written and reread account is back at the
    // defaults.
    EXPECT_EQ(Account::fromJson(a.toJson()).settings(), Settings::defaultState());

    // Undecodable text, a wrong type and null all give the default settings and leave the account
    // readable.
    for (Json bad : {Json("not base64!"), Json(12), Json(nullptr)}) {
        j["settings"] = bad;
        EXPECT_EQ(Account::fromJson(j).settings(), Settings::defaultState());
    }
}

TEST(AccountTest, RequiredAndOptionalMembers)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        bool fails;
    };
    // Departments, staffId and sipForTvy are strict: a missing or mistyped part fails the account.
    // Flags accept null but not text. Push tokens and the two managed settings never fail it,
    // whatever their shape in these cases.
    const Case cases[] = {
        {"departments missing", [](Json& j) { j.erase("departments"); }, true},
        {"department without name", [](Json& j) { j["departments"][0].erase("name"); }, true},
        {"staffId as text", [](Json& j) { j["staffId"] = "7"; }, true},
        {"sipForTvy not a list", [](Json& j) { j["sipForTvy"] = "101"; }, true},
        {"ketuId missing", [](Json& j) { j.erase("ketuId"); }, false},
        {"flags null", [](Json& j) { j["crmIntegrationEnabled"] = nullptr; j["powerDialerEnabled"] = nullptr; }, false},
        {"flag as text", [](Json& j) { j["voiceBotEnabled"] = "true"; }, true},
        {"push tokens not a map", [](Json& j) { j["pushTokens"] = Json::array({"a"}); }, false},
        {"push tokens with a number", [](Json& j) { j["pushTokens"] = Json{{"fcm", 1}}; }, false},
        {"managed delay as text", [](Json& j) { j["auto_answer"] = Json{{"enabled", true}, {"delay", "5"}}; }, false},
        {"wrap-up not a map", [](Json& j) { j["wrapup_time"] = true; }, false},
        {"managed null", [](Json& j) { j["auto_answer"] = nullptr; j["wrapup_time"] = nullptr; }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one edit from leaking into the next.
        Json j = minimalAccount();
        c.edit(j);
        if (c.fails)
            EXPECT_THROW(Account::fromJson(j), JsonFormatError) << c.name;
        else
            EXPECT_NO_THROW(Account::fromJson(j)) << c.name;
    }
    Json j = minimalAccount();
    j["pushTokens"] = Json{{"fcm", 1}};
    // That nothing is thrown does not show what was kept: a single non-text token drops the whole
    // map.
    EXPECT_FALSE(Account::fromJson(j).pushTokens.has_value());
    // A null token, unlike a number, does not cost the map its other entries.
    j["pushTokens"] = Json{{"fcm", "abc"}, {"apns", nullptr}};
    EXPECT_EQ(Account::fromJson(j).pushTokens->at("fcm"), "abc");
}

TEST(AccountTest, ManagedSettingsJson)
{
    // The same input goes through both parsers, and members meant for the other type are ignored.
    struct Case {
        Json in;
        AutoAnswerManagedSettings autoAnswer;
        WrapUpTimeSettings wrapUp;
    };
    // Absent and null members give the same result: `enabled` is false, the wrap-up duration is
    // 30, and the optional numbers stay empty. A delay of 0 is kept as 0 and not taken for an
    // absent one.
    const Case cases[] = {
        {Json{{"enabled", true}}, {true, std::nullopt, std::nullopt}, {true, 30, std::nullopt}},
        {Json::object(), {false, std::nullopt, std::nullopt}, {false, 30, std::nullopt}},
        {Json{{"enabled", nullptr}, {"delay", nullptr}, {"duration", nullptr}}, {}, {}},
        {Json{{"enabled", false}, {"delay", 0}, {"timeout_between_calls", 45}, {"duration", 10},
              {"custom_status_id", 12}},
         {false, 0, 45},
         {false, 10, 12}},
    };
    for (const auto& c : cases) {
        auto a = AutoAnswerManagedSettings::fromJson(c.in);
        auto w = WrapUpTimeSettings::fromJson(c.in);
        EXPECT_EQ(a, c.autoAnswer) << c.in.dump();
        EXPECT_EQ(w, c.wrapUp) << c.in.dump();
        EXPECT_EQ(AutoAnswerManagedSettings::fromJson(a.toJson()), a);
        EXPECT_EQ(WrapUpTimeSettings::fromJson(w.toJson()), w);
    }
    // Compares the dumped text, so key order and explicit nulls are part of what is fixed here.
    EXPECT_EQ(AutoAnswerManagedSettings{}.toJson().dump(),
              R"({"enabled":false,"delay":null,"timeout_between_calls":null})");
    EXPECT_EQ(WrapUpTimeSettings{}.toJson().dump(), R"({"enabled":false,"duration":30,"custom_status_id":null})");
    // A mistyped member falls back to its own default; the others are kept.
    EXPECT_EQ(WrapUpTimeSettings::fromJson(Json{{"enabled", true}, {"duration", "45"}, {"custom_status_id", 9}}),
              (WrapUpTimeSettings{true, 30, 9}));
    EXPECT_EQ(AutoAnswerManagedSettings::fromJson(Json{{"enabled", "yes"}, {"delay", 4}, {"timeout_between_calls", 1.5}}),
              (AutoAnswerManagedSettings{false, 4, std::nullopt}));
    EXPECT_EQ(WrapUpTimeSettings::fromJson(Json::array()), WrapUpTimeSettings{});
    {
        Json bad = minimalAccount();
        bad["auto_answer"] = Json{{"enabled", true}, {"delay", "5"}};
        // Through the account too, the mistyped delay loses just itself: `enabled` stays true, and
        // the managed settings are still present.
        EXPECT_EQ(Account::fromJson(bad).autoAnswerManagedSettings, (AutoAnswerManagedSettings{true, std::nullopt, std::nullopt}));
    }

    // Managed auto answer that is only switched on: 1 s delay, 180 s between calls.
    Json j = minimalAccount();
    j["auto_answer"] = Json{{"enabled", true}};
    Account a = Account::fromJson(j);
    // Parsing leaves the absent delay and pause empty, as the first table row shows; the numbers
    // are filled in by resolve().
    EXPECT_EQ(EffectiveAutoAnswerSettings::resolve(AutoAnswerSettings{}, a.autoAnswerManagedSettings),
              (EffectiveAutoAnswerSettings{true, 1, 180, true}));
}

TEST(UserTest, RoundTripKeyOrderAndLoginName)
{
    User u = User::fromJson(fullUser());
    EXPECT_EQ(u.appStatus, AppStatus::custom(DndTimerValue::oneHour, 5, "Lunch"));
    EXPECT_EQ(u.loginType, LoginType::credentials);
    ASSERT_TRUE(u.dndUntil.has_value());
    // The fraction ".089" is 89 milliseconds, so the leading zero must count.
    EXPECT_EQ(u.dndUntil->time().msec(), 89);
    EXPECT_EQ(u.autoAnswerManagedSettings, (AutoAnswerManagedSettings{true, 3, std::nullopt}));

    Json written = u.toJson();
    std::vector<std::string> firstKeys;
    // The user's own twelve members come first and the account's follow, starting with "id" as the
    // thirteenth. The loop relies on at least 13 members being written.
    for (auto it = written.begin(); firstKeys.size() < 13; ++it)
        firstKeys.push_back(it.key());
    EXPECT_EQ(firstKeys, (std::vector<std::string>{"appStatus", "username", "password", "tvyPassword", "tvySip",
                                                   "apiToken", "crmIntegrationExists", "loginType", "dndUntil",
                                                   "miniCrmAccess", "hasAccessToPowerDialer",
                                                   "campaignsHasNumbersForPowerDialer", "id"}));
    EXPECT_EQ(written["dndUntil"], "2026-03-04T05:06:07.089");
    // The input had "token" first, so the order comes from the writer and not from the parsed
    // text.
    EXPECT_EQ(written["miniCrmAccess"].begin().key(), "expired");
    EXPECT_FALSE(written.contains("settings"));
    EXPECT_EQ(User::fromJson(written), u);

    EXPECT_EQ(u.getUserNameForLogin(), "ada");
    User google = u;
    google.loginType = LoginType::googleOauth;
    EXPECT_EQ(google.getUserNameForLogin(), "9001"); // never the stored SIP name
    User apple = u;
    apple.loginType = LoginType::appleOauth;
    // Without a social network id the Apple login falls back to the user id, as text; once the id
    // is set below, it takes precedence.
    EXPECT_EQ(apple.getUserNameForLogin(), "9001");
    apple.userSocialNetworkId = "apple-id";
    EXPECT_EQ(apple.getUserNameForLogin(), "apple-id");

    // Clearing the do-not-disturb end is a plain assignment.
    User cleared = u;
    cleared.dndUntil.reset();
    // Unlike the cloud settings, this member takes part in equality. The cleared value must also
    // survive writing and reading as empty.
    EXPECT_NE(cleared, u);
    EXPECT_TRUE(User::fromJson(cleared.toJson()).dndUntil == std::nullopt);
}

TEST(UserTest, FromAccountDropsCloudSettingsAndPushTokens)
{
    Json j = minimalAccount();
    // Both members are filled in first, since otherwise the checks below would pass without
    // fromAccount() dropping anything.
    j["settings"] = Settings::defaultState().toBase64();
    j["pushTokens"] = Json{{"fcm", "abc"}};
    Account a = Account::fromJson(j);
    User u = User::fromAccount(a, AppStatus::online(), "ada", "pw", "sp", "101", std::nullopt, std::nullopt,
                               LoginType::googleOauth);
    EXPECT_FALSE(u.cloudSettings.value);
    EXPECT_FALSE(u.pushTokens.has_value());
    EXPECT_EQ(u.host, "Project");
}

TEST(UserTest, UnreadableUsers)
{
    // One edit per case: an unknown login type, a status that is not an object, a missing required
    // password, an unparsable date, and CRM access without its expiry.
    for (auto edit : std::vector<std::function<void(Json&)>>{
             [](Json& j) { j["loginType"] = "facebook"; },
             [](Json& j) { j["appStatus"] = 2; },
             [](Json& j) { j.erase("tvyPassword"); },
             [](Json& j) { j["dndUntil"] = "tomorrow"; },
             [](Json& j) { j["miniCrmAccess"] = Json{{"token", "t"}}; },
         }) {
        Json j = fullUser();
        edit(j);
        EXPECT_THROW(User::fromJson(j), JsonFormatError) << j.dump();
    }
    Json j = fullUser();
    // The status is an object here, though its id has the wrong type. That is tolerated, whereas
    // the plain number 2 above makes the user unreadable.
    j["appStatus"] = Json{{"id", "1"}}; // bad presence data reads as Online
    EXPECT_EQ(User::fromJson(j).appStatus, AppStatus::online());
}

} // namespace
} // namespace tvy
