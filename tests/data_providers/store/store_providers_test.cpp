/*
 * Checks the typed providers that sit on top of one shared local storage: settings, user,
 * registry, app info and the battery prompt. Tests put raw JSON straight into the storage, as an
 * older or damaged file might hold it, and read it back through a provider, which must return a
 * typed value, a default or nothing. In the other direction they write through a provider and
 * examine the value or the stored JSON. Provider writes are often not awaited, because the storage
 * shows them to readers at once; the fixture flushes them at the end.
 */
#include "data_providers/store/app_info_data_provider.h"
#include "data_providers/store/battery_optimization_prompt_store.h"
#include "data_providers/store/local_storage_factory.h"
#include "data_providers/store/preferences_local_storage.h"
#include "data_providers/store/registry_data_provider.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "support/event_loop.h"
#include "store_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tvy {
namespace {

// A user entry with every field the reader needs, so that only the status differs between cases.
// The parameter is JSON, so an old numeric status can be passed as a plain int: storedUser(2)
// stores "appStatus": 2.
Json storedUser(Json appStatus)
{
    return Json{{"appStatus", std::move(appStatus)},
                {"username", "ada"},
                {"password", "pw"},
                {"tvyPassword", "sip"},
                {"tvySip", "101"},
                {"loginType", "credentials"},
                {"id", 1},
                {"kongAuthKey", "k"},
                {"employeeFio", "Ada"},
                {"extensionNumber", "101"},
                {"staffId", 2},
                {"userId", 3},
                {"server", "s"},
                {"registrationServer", "r"},
                {"host", "h"},
                {"departments", Json::array()},
                {"sipForTvy", Json::array({"101"})}};
}

// The providers are locals of the tests and hold a reference to the storage here, which outlives
// them.
class StoreProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Encryption off, as the debug flag can have it.
        storage = createLocalStorage(false, LocalStorageOptions{dir.path().toStdString(), {}, {}});
        // The cast gives null for any other store type, which proves that the flag selected the
        // unencrypted one.
        ASSERT_NE(dynamic_cast<PreferencesLocalStorage*>(storage.get()), nullptr);
        test::await(storage->init());
    }
    // Finishes the writes that tests started without awaiting, while the storage and its directory
    // still exist.
    void TearDown() override { test::await(storage->flush()); }

    // Writes past the providers, so that a test can store values they would not produce
    // themselves.
    void put(const std::string& key, Json value) { test::await(storage->set(key, value)); }

    QTemporaryDir dir;
    // Declared after the directory and therefore destroyed before it, so closing the store still
    // finds its folder.
    std::unique_ptr<LocalStorage> storage;
    test::RecordingReporter reporter;
};

TEST_F(StoreProvidersTest, SettingsThemeAndMobileNumber)
{
    SettingsDataProvider settings(*storage);
    EXPECT_FALSE(settings.getSettings().has_value());

    put("settings", Json{{"voIPSettings", 1}});
    // An object lacking the other fields is refused as a whole, not filled up with defaults.
    EXPECT_FALSE(settings.getSettings().has_value());
    // The count runs from the start of the test, so it also shows that the earlier read of a
    // missing entry logged nothing.
    EXPECT_EQ(reporter.errors.size(), 1u);

    put("themeMode", Json{{"value", "Dark"}});
    EXPECT_EQ(settings.getThemeMode(), ThemeMode::system); // names are case-sensitive
    put("themeMode", Json{{"value", "dark"}});
    EXPECT_EQ(settings.getThemeMode(), ThemeMode::dark);

    put("mobileNumber", Json{{"value", 12345}});
    // A number where text is expected reads as an empty string.
    EXPECT_EQ(settings.getMobileNumber(), "");
    (void)settings.setMobileNumber("+4912345");
    EXPECT_EQ(settings.getMobileNumber(), "+4912345");

    (void)settings.setDefaultSettings();
    EXPECT_EQ(settings.getSettings(), Settings::defaultState());
    (void)settings.clear(); // logout keeps the theme
    EXPECT_FALSE(settings.getSettings().has_value());
    EXPECT_EQ(settings.getMobileNumber(), "");
    EXPECT_EQ(settings.getThemeMode(), ThemeMode::dark);
}

TEST_F(StoreProvidersTest, SettingsAreParsedOnlyWhenTheStoreChanged)
{
    Settings custom = Settings::defaultState();
    custom.applicationSettings.lang = "bg";
    // Stored before the provider exists, so its first read has to parse.
    put("settings", custom.toJson());

    SettingsDataProvider settings(*storage);
    EXPECT_EQ(settings.getSettings(), custom);
    EXPECT_EQ(settings.getSettings(), custom);
    // Two reads, one parse: the second is answered from the kept result.
    EXPECT_EQ(settings.parseCount(), 1);

    (void)settings.setSettings(Settings::defaultState()); // its own write needs no parse
    EXPECT_EQ(settings.getSettings(), Settings::defaultState());
    EXPECT_EQ(settings.parseCount(), 1);

    // A write by someone else over the same store is seen.
    Json other = custom.toJson();
    other["applicationSettings"]["lang"] = "ru";
    // This write bypasses the provider, which must notice that the store changed and parse again,
    // taking the count from 1 to 2.
    put("settings", other);
    EXPECT_EQ(settings.getSettings()->applicationSettings.lang, "ru");
    EXPECT_EQ(settings.parseCount(), 2);
}

TEST_F(StoreProvidersTest, StoredUserAndMigrationOfTheNumericStatus)
{
    UserDataProvider users(*storage);
    EXPECT_FALSE(users.getUser().has_value());

    // The old numeric status, the status the user must get, and the JSON that must replace the
    // number in the store.
    struct Case {
        int stored;
        AppStatus expected;
        Json entry;
    };
    // Covers a known number, an unknown positive one that becomes "Custom" without a time limit,
    // zero, and a negative one. The last reads as online, yet its stored entry keeps the id -4.
    const Case cases[] = {
        {2, AppStatus::dnd1d(), Json{{"id", 2}, {"name", "Do not disturb (1d)"}, {"dndTimerValue", "oneDay"}}},
        {7, AppStatus{7, "Custom", 0xEB5757, DndTimerValue::unlimited},
         Json{{"id", 7}, {"name", "Custom"}, {"dndTimerValue", "unlimited"}}},
        {0, AppStatus::online(), Json{{"id", 0}, {"name", "Online"}, {"dndTimerValue", nullptr}}},
        {-4, AppStatus::online(), Json{{"id", -4}, {"name", "Online"}, {"dndTimerValue", nullptr}}},
    };
    for (const auto& c : cases) {
        put("_user", storedUser(c.stored));
        auto user = users.getUser();
        ASSERT_TRUE(user.has_value()) << c.stored;
        EXPECT_EQ(user->appStatus, c.expected);
        EXPECT_EQ((*storage->get("_user"))["appStatus"], c.entry); // stored in the new form
        // This second read starts from the migrated entry and must give the same user as the
        // migration did.
        EXPECT_EQ(users.getUser(), user);
    }
    EXPECT_EQ(users.userChanges(), 0); // the migration is no change of user

    int signalled = 0;
    QObject::connect(&users, &UserDataProvider::userChangesChanged, [&](int) { ++signalled; });
    User u = *users.getUser();
    u.appStatus = AppStatus::dnd();
    (void)users.setUser(u);
    EXPECT_EQ(users.getUser(), u);
    // A single setUser() raises the counter by one and sends one signal, even though only the
    // status differs.
    EXPECT_EQ(users.userChanges(), 1);
    EXPECT_EQ(signalled, 1);

    put("_user", Json{{"username", "ada"}}); // unreadable: signed out
    reporter.errors.clear();
    EXPECT_FALSE(users.getUser().has_value());
    EXPECT_EQ(reporter.errors.size(), 1u);
    // An array is no user object, so there is nothing to migrate and no value comes back.
    EXPECT_FALSE(MigrationHelper::migrateOldUserData(Json::array({1}), *storage).has_value());

    (void)users.clear();
    EXPECT_FALSE(users.getUser().has_value());
    // The entry was already unreadable when clear() ran, and the counter stays at 1.
    EXPECT_EQ(users.userChanges(), 1);
}

TEST_F(StoreProvidersTest, RegistryAppInfoAndBatteryPrompt)
{
    RegistryDataProvider registry(*storage);
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::all);
    put("_app", Json{{"_missed_calls_filter", "mine"}, {"other", 1}});
    // An unknown filter name falls back to showing all.
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::all);
    (void)registry.setMissedCallsFilter(MissedCallsFilter::own);
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::own);
    // The provider changes its own field only; "other", stored beside it, must survive.
    EXPECT_EQ(*storage->get("_app"), (Json{{"_missed_calls_filter", "own"}, {"other", 1}}));
    put("_app", Json{{"_missed_calls_filter", 5}});
    reporter.errors.clear();
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::all);
    // A value of the wrong type gives the default too, and is logged once.
    EXPECT_EQ(reporter.errors.size(), 1u);

    AppInfoDataProvider appInfo(*storage);
    EXPECT_FALSE(appInfo.getAppInfo().has_value());
    AppInfo build{"Telvoy", "1.2.3", "main", "abc123", "linux"};
    (void)appInfo.setAppInfo(build);
    EXPECT_EQ(appInfo.getAppInfo(), build);
    Json withoutCommit = build.toJson();
    // One missing field is enough for the whole entry to be refused.
    withoutCommit.erase("commit");
    put("app_info", withoutCommit);
    EXPECT_FALSE(appInfo.getAppInfo().has_value());

    using S = BatteryOptimizationPromptState;
    EXPECT_EQ(BatteryOptimizationPromptStore::read(*storage), S::notAsked);
    put("battery_optimization_prompt_state", Json{{"state", "granted"}});
    EXPECT_EQ(BatteryOptimizationPromptStore::read(*storage), S::granted);
    put("battery_optimization_prompt_state", Json{{"state", "GRANTED"}});
    // State names are case-sensitive, so "GRANTED" counts as not asked instead of granted.
    EXPECT_EQ(BatteryOptimizationPromptStore::read(*storage), S::notAsked);
    (void)BatteryOptimizationPromptStore::write(*storage, S::denied);
    EXPECT_EQ(BatteryOptimizationPromptStore::read(*storage), S::denied);
}

} // namespace
} // namespace tvy
