#include "repositories/version/version_repository.h"
#include "sign_in_fixture.h"

#include "data_providers/auth/zqw_api_data_provider.h"
#include "platform/sip/user_agent.h"
#include "repositories/auth/push_approve_repository.h"
#include "repositories/call_control/call_control_repository.h"
#include "repositories/events/events_repository.h"
#include "repositories/media/media_repository.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/settings/app_info_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/sip/sip_ua_repository.h"
#include "repositories/taskbar/notification_taskbar_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

TEST(RepositoryScope, MakesEachRepositoryOnceLazilyInOrder)
{
    test::SignInFixture f;
    std::vector<std::string> made;
    RepositoryScope::Options options;
    options.roleAddress = [&](ConfigRole role) {
        return role == ConfigRole::sipRealm ? QString(test::FakeSignIn::kRealm)
                                            : f.fake.rpcUrl(QString::fromUtf8(roleName(role).data()));
    };
    options.onCreated = [&](std::string_view name) { made.emplace_back(name); };
    int agentsMade = 0;
    options.sipUserAgent = [] { return std::string("Telvoy 9.9.9 main c0ffee"); };
    options.sipAgents = [&](const sip::WebSocketSettings&) {
        ++agentsMade;
        return std::unique_ptr<sip::UserAgent>();
    };
    auto scope = getRepositoryProviders(*f.storage, options);

    // The repositories that exist so far, in the wiring's order (later
    // subsystems add theirs between these).
    EXPECT_EQ(scope->names(),
              (std::vector<std::string>{"UserRepository", "AuthenticationRepository", "EventsRepository",
                                        "SIPUARepository", "SettingsRepository", "AppInfoRepository",
                                        "VersionRepository", "CallStatisticRepository", "NotificationTaskbarRepository",
                                        "AudioDeviceRepository", "ContactBookRepository", "TelephonyDataStoreRepository",
                                        "CallHistoryRepository", "AiVoiceAgentRepository", "CallCardRepository", "CallControlRepository", "RegistryRepository", "PushApproveRepository",
                                        "MiniCrmRepository", "VistrelInfoRepository", "ClientsOnSiteRepository", "MessengerAPIRepository",
                                        "MediaRepository", "PowerDialerRepository"}));
    EXPECT_TRUE(made.empty()); // nothing is made with the list

    auto& auth = scope->get<AuthenticationRepository>();
    EXPECT_EQ(&scope->get<AuthenticationRepository>(), &auth);
    auto& users = scope->get<UserRepository>();
    EXPECT_EQ(&scope->get<UserRepository>(), &users);
    EXPECT_FALSE(scope->isCreated<SettingsRepository>());
    scope->get<RegistryRepository>();
    scope->get<SettingsRepository>();
    scope->get<AppInfoRepository>();
    scope->get<CallControlRepository>();
    scope->get<PushApproveRepository>();
    scope->get<NotificationTaskbarRepository>();
    scope->get<RegistryRepository>();
    scope->get<VersionRepository>();
    auto& sipUa = scope->get<SIPUARepository>();
    EXPECT_EQ(&scope->get<SIPUARepository>(), &sipUa);
    auto& telephony = scope->get<TelephonyDataStoreRepository>();
    EXPECT_EQ(&scope->get<TelephonyDataStoreRepository>(), &telephony);
    scope->get<EventsRepository>();
    EXPECT_EQ(made, (std::vector<std::string>{"AuthenticationRepository", "UserRepository", "RegistryRepository",
                                              "SettingsRepository", "AppInfoRepository", "CallControlRepository",
                                              "PushApproveRepository", "NotificationTaskbarRepository",
                                              "VersionRepository", "SIPUARepository",
                                              "ContactBookRepository", "TelephonyDataStoreRepository", "EventsRepository"}));
    EXPECT_EQ(scope->find<int>(), nullptr);

    // The messenger repository calls the messenger service with its own client.
    auto& messenger = scope->get<MessengerAPIRepository>();
    EXPECT_NE(&messenger.client().apiClient(), &scope->newMessengerDataProvider()->apiClient());
    f.signInAs(101, "ada_101");
    f.fake.rpcResult("getDialogsWithOutManager", 4);
    EXPECT_EQ(test::await(messenger.getDialogsWithoutManager()), 4);
    EXPECT_EQ(f.fake.rpcCalls("getDialogsWithOutManager").at(0).role, "ketu");
    EXPECT_THROW(scope->get<int>(), std::out_of_range);

    // The media repository is the scope's too, made once; the main window
    // disposes of it at close, also when nothing ever ran.
    EXPECT_FALSE(scope->isCreated<MediaRepository>());
    auto& media = scope->get<MediaRepository>();
    EXPECT_EQ(&scope->get<MediaRepository>(), &media);
    media.dispose();
    EXPECT_EQ(media.engine().stateCount(), 0u);

    // The shared providers: the authentication repository sees the scope's
    // zqw provider and the same stores.
    EXPECT_EQ(auth.zqwProvider(), &scope->zqwDataProvider());

    // The scope's authentication repository signs in against the configured
    // role with the configured realm.
    const auto accounts = test::await(
        auth.login(test::FakeSignIn::kSipLogin, test::FakeSignIn::kPassword, LoginType::credentials));
    EXPECT_EQ(accounts.size(), 2u);
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationGetSips").at(0).role, "tvyBackendApi");

    // The scope's SIP agent reads the signed-in user from the shared store and
    // introduces itself with the process's version text; no agent is made
    // before it connects.
    f.signInAs(101, "ada_101");
    const auto built = sipUa.buildSetting();
    EXPECT_EQ(built.authorizationUser, "ada_101");
    EXPECT_EQ(built.userAgent, "Telvoy 9.9.9 main c0ffee");
    EXPECT_EQ(agentsMade, 0);

    // Without an agent factory the scope cannot make the SIP agent's owner.
    auto bare = getRepositoryProviders(*f.storage, RepositoryScope::Options{.roleAddress = options.roleAddress});
    EXPECT_EQ(bare->find<SIPUARepository>(), nullptr);
}

} // namespace
} // namespace tvy
