#pragma once

// A signed-in agent over a temporary store, with the caller lookup and the
// mini-CRM talking to the in-process fake platform's mini-CRM and CRM
// integration. Tests that include it link telvoy_repositories and
// telvoy_fake_platform.

#include "data_providers/backend/mini_crm_api_data_provider.h"
#include "data_providers/backend/vistrel_info_api_data_provider.h"
#include "data_providers/store/preferences_local_storage.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_mini_crm.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace tvy::test {

class CrmFixture {
public:
    static constexpr std::int64_t kProjectId = 1001;
    static constexpr std::int64_t kUserId = 7001;
    static constexpr const char* kApiToken = "api-token-7001-Zq8x";
    static constexpr const char* kAuthKey = "auth-key-1001-Pw3r";

    explicit CrmFixture(bool crmIntegration = false)
    {
        if (!fake.listen())
            throw std::runtime_error("fake platform cannot listen");
        miniCrm.install(fake);
        miniCrm.addProject({kProjectId, kUserId, kApiToken, {}});
        storage = std::make_unique<PreferencesLocalStorage>(LocalStorageOptions{dir.path().toStdString(), {}, {}});
        await(storage->init());
        users = std::make_unique<UserDataProvider>(*storage);
        miniCrmProvider = std::make_unique<MiniCrmAPIDataProvider>([this] { return fake.serviceUrl("miniCRM"); });
        settings = std::make_unique<SettingsDataProvider>(*storage);
        vistrelInfoProvider = std::make_unique<VistrelInfoAPIDataProvider>(
            [this] { return fake.serviceUrl("platformIntegration"); }, std::make_unique<ApiClient>(),
            [this] { return fake.serviceUrl("analyticsApi"); }, [this] { return fake.serviceUrl("reports"); });
        repository =
            std::make_unique<VistrelInfoRepository>(*users, *vistrelInfoProvider, *miniCrmProvider, settings.get());
        signIn(crmIntegration);
    }
    ~CrmFixture() { await(storage->flush()); }

    // Stores the signed-in agent of the project (without a mini-CRM token).
    User signIn(bool crmIntegration, std::optional<std::string> apiToken = std::string(kApiToken))
    {
        Account account;
        account.id = kProjectId;
        account.userId = kUserId;
        account.staffId = 5001;
        account.kongAuthKey = kAuthKey;
        account.extensionNumber = "1001";
        account.apiToken = std::move(apiToken);
        account.crmIntegrationExists = crmIntegration;
        User user = User::fromAccount(account, AppStatus::online(), "agent", "password", "tvy-password", "1001",
                                      std::nullopt, std::nullopt, LoginType::credentials);
        await(users->setUser(user));
        return user;
    }
    User storedUser() const { return *users->getUser(); }
    // The stored user with this mini-CRM access (none: without one).
    void setAccess(std::optional<MiniCrmAccess> access)
    {
        User user = storedUser();
        user.miniCrmAccess = std::move(access);
        await(users->setUser(user));
    }
    void addCrmCaller(const std::string& number, FakeMiniCrm::json result)
    {
        miniCrm.addCrmCaller({kProjectId, number, "", "", std::move(result)});
    }

    // A wall-clock time given in local time.
    static SystemTime localTime(int y, int mo, int d, int h, int mi, int s)
    {
        const qint64 ms = QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
        return SystemTime{std::chrono::milliseconds(ms)};
    }

    QTemporaryDir dir;
    FakePlatform fake;
    FakeMiniCrm miniCrm;
    std::unique_ptr<PreferencesLocalStorage> storage;
    std::unique_ptr<UserDataProvider> users;
    std::unique_ptr<SettingsDataProvider> settings;
    std::unique_ptr<MiniCrmAPIDataProvider> miniCrmProvider;
    std::unique_ptr<VistrelInfoAPIDataProvider> vistrelInfoProvider;
    std::unique_ptr<VistrelInfoRepository> repository;
};

} // namespace tvy::test
