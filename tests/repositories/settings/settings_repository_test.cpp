/*
 * Runs the settings, registry and app info repositories against real encrypted storage in a
 * temporary directory, with the cloud replaced by a recording fake. SetUp opens the storage and
 * builds the settings and user providers on it; each test then creates its own repositories, so a
 * second one on the same store plays the part of a restart. Values go from repository to provider
 * to store, and are read back or compared with what the fake received. The storage has to be
 * initialised before a provider is used and is flushed at the end of each test.
 */
#include "data_providers/store/encrypted_local_storage.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/settings/app_info_repository.h"
#include "repositories/settings/settings_repository.h"
#include "support/event_loop.h"
#include "../../data_providers/store/store_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace tvy {
namespace {

// Stands in for the cloud and is steered through its public fields, which a test may change
// between saves. A save is recorded first, then runs the hook, then fails or answers, so calls
// also holds the saves that were refused or failed.
class FakeCloudSettings : public CloudSettingsDataProvider {
public:
    // Holds copies, since login and settings arrive as references and the test looks at them after
    // the save has ended.
    struct Call {
        std::string login;
        Settings settings;
        std::optional<std::int64_t> regionId;
    };
    Task<bool> saveSettingsToCloud(const std::string& login, const Settings& settings,
                                   std::optional<std::int64_t> regionId) override
    {
        calls.push_back({login, settings, regionId});
        // The hook is taken out of during before it runs, so it fires for one save and the next
        // goes through undisturbed.
        if (during)
            std::exchange(during, {})();
        // Thrown inside the coroutine, so the exception reaches whoever awaits the task.
        if (fail)
            throw std::runtime_error("Service unavailable");
        co_return result;
    }
    std::vector<Call> calls;
    bool result = true;
    bool fail = false;
    std::function<void()> during; // runs inside the next save
};

// The username is the part that shows later: it is the login a cloud save is expected to send.
User sampleUser()
{
    User u;
    u.username = "ada@example";
    u.password = "pw";
    u.loginType = LoginType::credentials;
    return u;
}

class SettingsRepositoryTest : public ::testing::Test {
protected:
    // The machine-id file is written first because the storage options name it, and init() is
    // awaited before the providers are built on the storage.
    void SetUp() override
    {
        std::ofstream(dir.path().toStdString() + "/machine-id") << "abc\n";
        storage = std::make_unique<EncryptedLocalStorage>(
            LocalStorageOptions{dir.path().toStdString(), {}, dir.path().toStdString() + "/machine-id"});
        test::await(storage->init());
        settingsProvider = std::make_unique<SettingsDataProvider>(*storage);
        userProvider = std::make_unique<UserDataProvider>(*storage);
    }
    void TearDown() override { test::await(storage->flush()); }

    // Declared first and so destroyed last: the directory is still there while the storage and the
    // providers go.
    QTemporaryDir dir;
    std::unique_ptr<EncryptedLocalStorage> storage;
    std::unique_ptr<SettingsDataProvider> settingsProvider;
    std::unique_ptr<UserDataProvider> userProvider;
    FakeCloudSettings cloud;
    // Collects reported errors, which lets the tests check that a save that gives no answer also
    // leaves a report.
    test::RecordingReporter reporter;
};

TEST_F(SettingsRepositoryTest, DocumentFallbackAndChangeCounter)
{
    SettingsRepository repo(*settingsProvider);
    EXPECT_EQ(repo.getSettings(), Settings::defaultState());
    test::await(storage->set("settings", Json{{"applicationSettings", Json::object()}}));
    EXPECT_EQ(repo.getSettings(), Settings::defaultState()); // fails to parse: the defaults

    std::vector<int> seen;
    // The check inside the handler fixes the order: setSettings must write the document before it
    // signals, or a listener that reads back at once would get the old language.
    QObject::connect(&repo, &SettingsRepository::settingsChangesChanged, [&](int v) {
        seen.push_back(v);
        EXPECT_EQ(repo.getSettings().applicationSettings.lang, "uk"); // the store already holds it
    });
    Settings s = Settings::defaultState();
    s.applicationSettings.lang = "uk";
    (void)repo.setSettings(s);
    (void)repo.setSettings(s); // equal documents still count
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(repo.settingsChanges(), 2);
}

// Setting light over a stored light sends no signal, so the later change to dark is the single one
// seen. A second repository then reads dark from the store, which shows that the setter writes
// through.
TEST_F(SettingsRepositoryTest, ThemeModeIsReadOnceAndSignalledOnChange)
{
    test::await(storage->set("themeMode", Json{{"value", "light"}}));
    SettingsRepository repo(*settingsProvider);
    std::vector<int> seen;
    QObject::connect(&repo, &SettingsRepository::themeModeChanged, [&](int m) { seen.push_back(m); });
    EXPECT_EQ(repo.themeMode(), ThemeMode::light);
    (void)repo.setThemeMode(ThemeMode::light);
    (void)repo.setThemeMode(ThemeMode::dark);
    EXPECT_EQ(seen, (std::vector<int>{int(ThemeMode::dark)}));
    EXPECT_EQ(SettingsRepository(*settingsProvider).themeMode(), ThemeMode::dark);

    (void)repo.setMobileNumber("+100");
    EXPECT_EQ(repo.getMobileNumber(), "+100");
}

TEST_F(SettingsRepositoryTest, CloudRefreshKeepsWhatTheCloudFormLeavesOut)
{
    SettingsRepository repo(*settingsProvider, userProvider.get(), &cloud);
    Settings local = Settings::defaultState();
    local.autoAnswerSettings = {true, "4", "40"};
    local.mediaSettings.allowCellular = false;
    (void)repo.setSettings(local);

    // Passing through base64 gives the settings in the form the cloud holds. After applying them,
    // the language and useTurn follow the cloud, while the auto-answer settings and allowCellular
    // stay as set locally.
    Settings fromCloud = Settings::defaultState();
    fromCloud.applicationSettings.lang = "ru";
    fromCloud.voIPSettings.useTurn = true;
    (void)repo.applyCloudSettings(Settings::fromBase64(fromCloud.toBase64()));
    Settings now = repo.getSettings();
    EXPECT_EQ(now.autoAnswerSettings, local.autoAnswerSettings);
    EXPECT_FALSE(now.mediaSettings.allowCellular);
    EXPECT_EQ(now.applicationSettings.lang, "ru");
    EXPECT_TRUE(now.voIPSettings.useTurn);
}

// The result has three states: true or false is the cloud's own answer, and nullopt means that
// none was had, because a provider or the user was missing or the save failed.
TEST_F(SettingsRepositoryTest, SaveSettingsToCloud)
{
    // Without the providers nothing is sent.
    SettingsRepository bare(*settingsProvider);
    EXPECT_EQ(test::await(bare.saveSettingsToCloud()), std::nullopt);

    SettingsRepository repo(*settingsProvider, userProvider.get(), &cloud);
    EXPECT_EQ(test::await(repo.saveSettingsToCloud()), std::nullopt); // no stored user
    EXPECT_TRUE(cloud.calls.empty());
    // One report after both attempts above, and no call to the cloud.
    EXPECT_EQ(reporter.errors.size(), 1u);

    (void)userProvider->setUser(sampleUser());
    Settings s = Settings::defaultState();
    s.voIPSettings.turnRegionId = 6;
    (void)repo.setSettings(s);
    EXPECT_EQ(test::await(repo.saveSettingsToCloud()), std::optional<bool>(true));
    ASSERT_EQ(cloud.calls.size(), 1u);
    EXPECT_EQ(cloud.calls[0].login, "ada@example");
    EXPECT_EQ(cloud.calls[0].settings, s);
    EXPECT_EQ(cloud.calls[0].regionId, std::nullopt); // the provider falls back to the document's

    cloud.result = false;
    // The 9 travels beside the document as a region of its own; the document sent still says 6, so
    // the argument doesn't rewrite the settings.
    EXPECT_EQ(test::await(repo.saveSettingsToCloud(9)), std::optional<bool>(false));
    EXPECT_EQ(cloud.calls[1].regionId, 9);
    EXPECT_EQ(cloud.calls[1].settings.voIPSettings.turnRegionId, 6);

    cloud.fail = true;
    // Emptied so that the count below covers this save alone. The repository catches the
    // exception, reports it once and returns nullopt instead of letting it through.
    reporter.errors.clear();
    EXPECT_EQ(test::await(repo.saveSettingsToCloud()), std::nullopt);
    EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(SettingsRepositoryTest, LocalChangesStayMarkedUnsentUntilACloudSaveCoversThem)
{
    (void)userProvider->setUser(sampleUser());
    SettingsRepository repo(*settingsProvider, userProvider.get(), &cloud);
    EXPECT_FALSE(repo.hasUnsentChanges());
    (void)repo.applyCloudSettings(Settings::defaultState()); // the cloud's own copy
    EXPECT_FALSE(repo.hasUnsentChanges());

    Settings s = Settings::defaultState();
    s.applicationSettings.lang = "pl";
    (void)repo.setSettings(s);
    EXPECT_TRUE(repo.hasUnsentChanges());
    // Kept over a restart (a new repository on the same store).
    EXPECT_TRUE(SettingsRepository(*settingsProvider).hasUnsentChanges());

    cloud.result = false;
    (void)test::await(repo.saveSettingsToCloud());
    EXPECT_TRUE(repo.hasUnsentChanges()); // refused
    cloud.result = true;
    cloud.fail = true;
    (void)test::await(repo.saveSettingsToCloud());
    EXPECT_TRUE(repo.hasUnsentChanges()); // failed
    cloud.fail = false;
    // A change made while the save is under way is not covered by it.
    cloud.during = [&] { (void)repo.setSettings(s); };
    EXPECT_EQ(test::await(repo.saveSettingsToCloud()), std::optional<bool>(true));
    // The hook wrote the very same document, yet the mark stays: it follows writes made during the
    // save, not differences in content. The hook is used up by now, so the next save covers
    // everything and clears the mark.
    EXPECT_TRUE(repo.hasUnsentChanges());
    EXPECT_EQ(test::await(repo.saveSettingsToCloud()), std::optional<bool>(true));
    EXPECT_FALSE(repo.hasUnsentChanges());

    // Signing out clears the mark with the document.
    (void)repo.setSettings(s);
    (void)settingsProvider->clear();
    // clear() was called on the provider, not on repo, so the mark can't live in the repository's
    // memory alone.
    EXPECT_FALSE(repo.hasUnsentChanges());
}

// Both pairs share the fixture's storage, and each value must come back equal to what was written.
TEST_F(SettingsRepositoryTest, RegistryAndAppInfoRepositories)
{
    RegistryDataProvider registryProvider(*storage);
    RegistryRepository registry(registryProvider);
    (void)registry.setMissedCallsFilter(MissedCallsFilter::own);
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::own);

    AppInfoDataProvider appInfoProvider(*storage);
    AppInfoRepository appInfo(appInfoProvider);
    AppInfo build{"Telvoy", "1.0.0", "main", "deadbeef", "linux"};
    test::await(appInfo.setAppInfo(build));
    EXPECT_EQ(appInfo.getAppInfo(), build);
}

} // namespace
} // namespace tvy
