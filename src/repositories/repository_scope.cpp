#include "repositories/repository_scope.h"

#include "data_providers/backend/version_data_providers.h"
#include "repositories/version/version_repository.h"

#include "base/app_config.h"
#include "base/env/app_stage.h"
#include "data_providers/api_data_providers/messenger_api_data_provider.h"
#include "repositories/media/media_repository.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "data_providers/power_dialer/power_dialer_api_data_provider.h"
#include "repositories/power_dialer/power_dialer_repository.h"
#include "data_providers/auth/authentication_api_data_provider.h"
#include "data_providers/auth/google_sign_in.h"
#include "data_providers/auth/zqw_api_data_provider.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/backend/mini_crm_api_data_provider.h"
#include "data_providers/backend/vistrel_info_api_data_provider.h"
#include "data_providers/store/app_info_data_provider.h"
#include "data_providers/store/registry_data_provider.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "repositories/auth/authentication_repository.h"
#include "data_providers/events/desktop_events_data_provider.h"
#include "data_providers/settings/backend_cloud_settings_data_provider.h"
#include "repositories/audio/audio_device_repository.h"
#include "repositories/auth/push_approve_repository.h"
#include "repositories/call_control/call_control_repository.h"
#include "repositories/call_statistic/call_statistic_repository.h"
#include "repositories/events/events_repository.h"
#include "data_providers/backend/call_card_data_provider.h"
#include "repositories/call_card/call_card_repository.h"
#include "repositories/call_history/ai_voice_agent_repository.h"
#include "repositories/call_history/call_history_repository.h"
#include "repositories/contact_book/contact_book_repository.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/settings/app_info_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "repositories/sip/store_sip_ua_data_source.h"
#include "repositories/taskbar/notification_taskbar_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

struct RepositoryScope::Entry {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<void>(RepositoryScope&)> make;
    std::shared_ptr<void> instance; // holds the repository and what it owns
    void* repository = nullptr;
};

namespace {

// A repository together with the data providers made for it alone.
template <class R>
struct Owned {
    std::vector<std::shared_ptr<void>> parts;
    std::unique_ptr<R> repository;
};

template <class R, class... P>
std::shared_ptr<R> own(std::unique_ptr<R> repository, std::shared_ptr<P>... parts)
{
    auto holder = std::make_shared<Owned<R>>();
    (holder->parts.push_back(std::move(parts)), ...);
    holder->repository = std::move(repository);
    R* raw = holder->repository.get();
    return std::shared_ptr<R>(holder, raw); // aliasing: the holder keeps everything
}

} // namespace

template <class T>
void RepositoryScope::add(std::string name, std::function<std::shared_ptr<T>(RepositoryScope&)> make)
{
    auto entry = std::make_unique<Entry>(Entry{std::move(name), std::type_index(typeid(T)), {}, {}, nullptr});
    entry->make = [make = std::move(make)](RepositoryScope& scope) -> std::shared_ptr<void> { return make(scope); };
    entries_.push_back(std::move(entry));
}

RepositoryScope::RepositoryScope(LocalStorage& storage, Options options)
    : storage_(storage), options_(std::move(options))
{
    if (!options_.roleAddress)
        options_.roleAddress = [](ConfigRole role) { return QString::fromStdString(appConfig().stage().value(role)); };

    user_ = std::make_unique<UserDataProvider>(storage_);
    settings_ = std::make_unique<SettingsDataProvider>(storage_);
    zqw_ = std::make_unique<ZQWAPIDataProvider>([this] { return roleAddress(ConfigRole::tvyBackendApi); });

    auto role = [this](ConfigRole r) -> RoleAddress { return [this, r] { return roleAddress(r); }; };

    // The order matters: a creation function sees only the entries above it.
    add<UserRepository>("UserRepository", [role](RepositoryScope& s) {
        return std::make_shared<UserRepository>(
            *s.user_, s.zqw_.get(), std::make_unique<CustomStatusDataProvider>(role(ConfigRole::apiV3)),
            std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5)));
    });
    add<AuthenticationRepository>("AuthenticationRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<AuthenticationAPIDataProvider>(
            role(ConfigRole::tvyBackendApi),
            [&s] { return s.roleAddress(ConfigRole::sipRealm).toStdString(); });
        auto google = std::make_shared<GoogleSignInDataProvider>();
        return own(std::make_unique<AuthenticationRepository>(*provider, *s.settings_, *s.user_, *google, s.zqw_.get()),
                   provider, google);
    });
    add<EventsRepository>("EventsRepository", [](RepositoryScope& s) {
        DesktopEventsDataProvider::Addresses at{s.roleAddress(ConfigRole::wssMessageNotify),
                                                s.roleAddress(ConfigRole::wssMessageChat),
                                                s.roleAddress(ConfigRole::wss)};
        return std::make_shared<EventsRepository>(*s.user_, std::make_unique<DesktopEventsDataProvider>(at));
    });
    add<SIPUARepository>("SIPUARepository", [](RepositoryScope& s) {
        if (!s.options_.sipAgents)
            throw std::logic_error("no SIP agent factory");
        auto data = std::make_shared<StoreSipUaDataSource>(*s.user_, *s.settings_, s.options_.sipUserAgent);
        return own(std::make_unique<SIPUARepository>(*data, std::make_unique<SipAgentDataProvider>(s.options_.sipAgents)),
                   data);
    });
    add<SettingsRepository>("SettingsRepository", [role](RepositoryScope& s) {
        auto appInfo = std::make_shared<AppInfoDataProvider>(s.storage_);
        auto cloud = std::make_shared<BackendCloudSettingsDataProvider>(role(ConfigRole::tvyBackendApi), [appInfo] {
            const auto info = appInfo->getAppInfo();
            return info ? info->version : std::string();
        });
        return own(std::make_unique<SettingsRepository>(*s.settings_, s.user_.get(), cloud.get()), appInfo, cloud);
    });
    add<AppInfoRepository>("AppInfoRepository", [](RepositoryScope& s) {
        auto provider = std::make_shared<AppInfoDataProvider>(s.storage_);
        return own(std::make_unique<AppInfoRepository>(*provider), provider);
    });
    add<VersionRepository>("VersionRepository", [role](RepositoryScope& s) {
        auto appInfo = std::make_shared<AppInfoDataProvider>(s.storage_);
        auto versions = std::make_shared<TVYVersionAPIDataProvider>(role(ConfigRole::tvyBackendApi));
        return own(std::make_unique<VersionRepository>(*appInfo, *versions), appInfo, versions);
    });
    add<CallStatisticRepository>("CallStatisticRepository", [role](RepositoryScope& s) {
        return std::make_shared<CallStatisticRepository>(
            std::make_unique<CallStatisticDataProvider>(role(ConfigRole::tvyBackendApi)), *s.user_);
    });
    add<NotificationTaskbarRepository>("NotificationTaskbarRepository", [](RepositoryScope&) {
        return std::make_shared<NotificationTaskbarRepository>(std::make_unique<LinuxNotificationTaskbar>());
    });
    add<AudioDeviceRepository>("AudioDeviceRepository",
                               [](RepositoryScope&) { return std::make_shared<AudioDeviceRepository>(); });
    // The contact book names numbers after employees for the telephony store.
    add<ContactBookRepository>("ContactBookRepository", [role](RepositoryScope& s) {
        auto employees = std::make_shared<EmployeesAPIDataProvider>(role(ConfigRole::apiV3));
        auto departments = std::make_shared<DepartmentsDataProvider>(role(ConfigRole::apiV3));
        auto miniCrm = std::make_shared<MiniCrmAPIDataProvider>(role(ConfigRole::miniCRM));
        return own(std::make_unique<ContactBookRepository>(*s.user_, *employees, *departments, *miniCrm), employees,
                   departments, miniCrm);
    });
    add<TelephonyDataStoreRepository>("TelephonyDataStoreRepository", [](RepositoryScope& s) {
        return std::make_shared<TelephonyDataStoreRepository>(&s.get<ContactBookRepository>());
    });
    // The call history and the AI voice agent's calls name rows after
    // colleagues from the contact book's last load.
    add<CallHistoryRepository>("CallHistoryRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<CallHistoryDataProvider>(role(ConfigRole::api), role(ConfigRole::reportsApi));
        return own(std::make_unique<CallHistoryRepository>(*s.user_, *s.settings_, *provider,
                                                           s.find<ContactBookRepository>()),
                   provider);
    });
    add<AiVoiceAgentRepository>("AiVoiceAgentRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<AiVoiceAgentDataProvider>(role(ConfigRole::aiVoiceAgentBridgeApi));
        return own(std::make_unique<AiVoiceAgentRepository>(*s.user_, *s.settings_, *provider,
                                                            s.find<ContactBookRepository>()),
                   provider);
    });
    // The call cards: the reports and apiV3 keys on a client of their own, the
    // SMS question on a messenger client of its own.
    add<CallCardRepository>("CallCardRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<CallCardDataProvider>(role(ConfigRole::reportsApi), role(ConfigRole::apiV3));
        std::shared_ptr<MessengerAPIDataProvider> messenger = s.newMessengerDataProvider();
        return own(std::make_unique<CallCardRepository>(s.user_.get(), provider.get(), messenger.get()), provider,
                   messenger);
    });
    add<CallControlRepository>("CallControlRepository", [](RepositoryScope& s) {
        return std::make_shared<CallControlRepository>(*s.user_, std::make_unique<CallControlAPIDataProvider>());
    });
    add<RegistryRepository>("RegistryRepository", [](RepositoryScope& s) {
        auto provider = std::make_shared<RegistryDataProvider>(s.storage_);
        return own(std::make_unique<RegistryRepository>(*provider), provider);
    });
    add<PushApproveRepository>("PushApproveRepository", [](RepositoryScope& s) {
        return std::make_shared<PushApproveRepository>(std::make_unique<PushApproveDataProvider>(), *s.user_);
    });
    // Each mini-CRM repository has a provider (and so a client) of its own.
    add<MiniCrmRepository>("MiniCrmRepository", [role](RepositoryScope& s) {
        auto miniCrm = std::make_shared<MiniCrmAPIDataProvider>(role(ConfigRole::miniCRM));
        return own(std::make_unique<MiniCrmRepository>(*s.user_, *miniCrm), miniCrm);
    });
    add<VistrelInfoRepository>("VistrelInfoRepository", [role](RepositoryScope& s) {
        auto vistrelInfo = std::make_shared<VistrelInfoAPIDataProvider>(
            role(ConfigRole::platformIntegration), std::make_unique<ApiClient>(), role(ConfigRole::analyticsApi),
            role(ConfigRole::reports));
        auto miniCrm = std::make_shared<MiniCrmAPIDataProvider>(role(ConfigRole::miniCRM));
        return own(std::make_unique<VistrelInfoRepository>(*s.user_, *vistrelInfo, *miniCrm, s.settings_.get()),
                   vistrelInfo, miniCrm);
    });
    add<ClientsOnSiteRepository>("ClientsOnSiteRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<ClientsOnSiteDataProvider>(role(ConfigRole::platformIntegration));
        return own(std::make_unique<ClientsOnSiteRepository>(*s.user_, *provider), provider);
    });
    // The messenger repository is a mini-CRM repository too, with a client of its own.
    add<MessengerAPIRepository>("MessengerAPIRepository", [role](RepositoryScope& s) {
        auto miniCrm = std::make_shared<MiniCrmAPIDataProvider>(role(ConfigRole::miniCRM));
        return own(std::make_unique<MessengerAPIRepository>(*s.user_, s.newMessengerDataProvider(), *miniCrm), miniCrm);
    });
    add<MediaRepository>("MediaRepository", [role](RepositoryScope& s) {
        return std::make_shared<MediaRepository>(
            *s.user_, MediaDataProvider(role(ConfigRole::ketuStorage), role(ConfigRole::media)));
    });
    // The power dialer's provider keeps the agent's headers on a client of its own.
    add<PowerDialerRepository>("PowerDialerRepository", [role](RepositoryScope& s) {
        auto provider = std::make_shared<PowerDialerAPIDataProvider>(role(ConfigRole::powerDialer));
        return own(std::make_unique<PowerDialerRepository>(*s.user_, *provider), provider);
    });
}

RepositoryScope::~RepositoryScope()
{
    // The later entries may hold on to earlier ones: they go first.
    while (!entries_.empty())
        entries_.pop_back();
}

QString RepositoryScope::roleAddress(ConfigRole role) const
{
    return options_.roleAddress(role);
}

std::unique_ptr<MessengerAPIDataProvider> RepositoryScope::newMessengerDataProvider() const
{
    return std::make_unique<MessengerAPIDataProvider>([this] { return roleAddress(ConfigRole::ketu); },
                                                      [this] { return roleAddress(ConfigRole::tvyBackendApi); });
}

std::vector<std::string> RepositoryScope::names() const
{
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e->name);
    return out;
}

bool RepositoryScope::isCreated(std::type_index type) const
{
    for (const auto& e : entries_)
        if (e->type == type)
            return e->repository != nullptr;
    return false;
}

void* RepositoryScope::resolve(std::type_index type)
{
    const std::size_t limit = std::min(making_, entries_.size());
    for (std::size_t i = 0; i < limit; ++i) {
        Entry& e = *entries_[i];
        if (e.type != type)
            continue;
        if (!e.repository) {
            const std::size_t outer = std::exchange(making_, i);
            try {
                e.instance = e.make(*this);
            } catch (...) {
                making_ = outer;
                throw;
            }
            making_ = outer;
            e.repository = e.instance.get();
            if (options_.onCreated)
                options_.onCreated(e.name);
        }
        return e.repository;
    }
    throw std::out_of_range("no repository of this type in the scope");
}

std::unique_ptr<RepositoryScope> getRepositoryProviders(LocalStorage& storage, RepositoryScope::Options options)
{
    return std::make_unique<RepositoryScope>(storage, std::move(options));
}

} // namespace tvy
