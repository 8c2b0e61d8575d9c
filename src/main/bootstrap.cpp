#include "main/bootstrap.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/app_network_quality_monitor.h"
#include "app/shell/app_lifecycle.h"
#include "app/shell/app_version.h"
#include "app/shell/app_window_manager.h"
#include "app/shell/platform_stubs.h"
#include "base/app_config.h"
#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "base/error_reporter.h"
#include "data_providers/store/app_info_data_provider.h"
#include "data_providers/store/local_storage_factory.h"
#include "data_providers/store/settings_data_provider.h"
#include "main/error_reporting.h"
#include "main/process_wiring.h"
#include "repositories/settings/app_info_repository.h"
#include "repositories/settings/settings_repository.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

// The store, opened and read. A preferences file that is not JSON is deleted
// and the store opened afresh; nothing when there is no folder to look in.
Task<std::unique_ptr<LocalStorage>> openCheckedStorage(bool encryption, const LocalStorageOptions& options)
{
    log.d("StorageChecker", "ensureInitialized");
    try {
        auto store = createLocalStorage(encryption, options);
        co_await store->init();
        co_return store;
    } catch (const StorageFormatError& e) {
        log.e("StorageChecker", "ensureInitialized", e);
    }
    const std::string folder = options.folder.empty() ? defaultStorageFolder() : options.folder;
    if (folder.empty())
        co_return nullptr;
    QFile::remove(QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(kPreferencesFileName)));
    auto fresh = createLocalStorage(encryption, options);
    co_await fresh->init();
    co_return fresh;
}

} // namespace

Task<bool> ensureStorageInitialized(bool encryption, const LocalStorageOptions& options)
{
    co_return (co_await openCheckedStorage(encryption, options)) != nullptr;
}

Bootstrap::Bootstrap(Options options) : options_(std::move(options)) {}
Bootstrap::~Bootstrap() = default;

void Bootstrap::step(const char* name)
{
    if (options_.onStep)
        options_.onStep(name);
}

Task<void> Bootstrap::run()
{
    step("appDebug");
    co_await appDebug().ensureInitialized();
    step("log");
    co_await AppLogs::instance().ensureInitialized();
    log.d("bootstrap", "init");
    step("binding"); // the QGuiApplication of main()
    step("appLifecycle");
    co_await appLifecycle().ensureInitialized();
    step("storageCheck");
    const bool encryption = appDebug().localStorageEncryption();
    // The store that passed the check is the one kept: reading the file and
    // unwrapping its key a second time would only lengthen the start.
    storage_ = co_await openCheckedStorage(encryption, options_.storage);
    step("localStorage");
    if (!storage_) {
        storage_ = createLocalStorage(encryption, options_.storage);
        co_await storage_->init();
    }
    step("localization"); // translations load with the view tree, in the settings' language
    step("dateFormatting"); // QLocale carries every locale's data
    step("appVersion");
    co_await appVersion().ensureInitialized();
    // Before the first backend client is made: they read the hooks then.
    installBackendHooks();
    installSupportChatIdentity();
    installLogoutCloseGuard();
    routeOauthReturns();
    step("internetChecker");
    if (options_.networkMonitors) {
        co_await appInternetChecker->ensureInitialized();
        co_await appNetworkQualityMonitor->ensureInitialized();
    }
    step("appInfo");
    {
        AppInfoDataProvider provider(*storage_);
        AppInfoRepository repository(provider);
        const BuildInfo& b = *appVersion().info();
        const AppInfo running{b.name, b.version, b.branch, b.commit, b.platform};
        const auto stored = repository.getAppInfo();
        if (!stored || !(*stored == running)) {
            log.d("bootstrap", "set app version");
            co_await repository.setAppInfo(running);
            storedAppInfo_ = true;
        }
    }
    step("settings");
    SettingsDataProvider settingsProvider(*storage_);
    SettingsRepository settingsRepository(settingsProvider);
    settings_ = settingsRepository.getSettings();
    step("windowManager");
    co_await appWindowManager().ensureInitialized();
    appWindowManager().setThemeMode(static_cast<AppWindowManager::ThemeMode>(settingsRepository.themeMode()));
    const auto& app = settings_.applicationSettings;
    appWindowManager().setupWindowSize(int(app.appWidth), int(app.appHeight), app.alwaysOnTop);
    step("pushManager");
    (void)appPushManager();
    step("errorReporter");
    static std::unique_ptr<EnvelopeErrorReporter> reporter;
    if (appConfig().hasStage()) {
        if (auto target = parseDsn(appConfig().stage().sentryWindows())) {
            reporter = std::make_unique<EnvelopeErrorReporter>(*target, appVersion().asJson());
            setErrorReporter(reporter.get());
        }
    }
    // A task that nobody awaits and that fails is as unhandled as a
    // handler's failure: both reach the reporter.
    setUnhandledTaskErrorHandler(
        [](std::exception_ptr error) { log.unhandled("Task", "a task nobody awaits failed", error); });
    step("runApp");
    if (options_.runApp)
        options_.runApp(*this);
}

} // namespace tvy
