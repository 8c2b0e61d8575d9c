#include "repositories/version/version_repository.h"
#include "sign_in_fixture.h"

#include "data_providers/auth/zqw_api_data_provider.h"
#include "repositories/auth/push_approve_repository.h"
#include "repositories/call_control/call_control_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/settings/app_info_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/taskbar/notification_taskbar_repository.h"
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
    auto scope = getRepositoryProviders(*f.storage, options);

    // The repositories that exist so far, in the wiring's order (later
    // subsystems add theirs between these).
    EXPECT_EQ(scope->names(),
              (std::vector<std::string>{"UserRepository", "AuthenticationRepository", "SettingsRepository",
                                        "AppInfoRepository", "VersionRepository", "CallStatisticRepository",
                                        "NotificationTaskbarRepository", "CallControlRepository", "RegistryRepository", "PushApproveRepository"}));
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
    EXPECT_EQ(made, (std::vector<std::string>{"AuthenticationRepository", "UserRepository", "RegistryRepository",
                                              "SettingsRepository", "AppInfoRepository", "CallControlRepository",
                                              "PushApproveRepository", "NotificationTaskbarRepository",
                                              "VersionRepository"}));
    EXPECT_EQ(scope->find<int>(), nullptr);
    EXPECT_THROW(scope->get<int>(), std::out_of_range);

    // The shared providers: the authentication repository sees the scope's
    // zqw provider and the same stores.
    EXPECT_EQ(auth.zqwProvider(), &scope->zqwDataProvider());

    // The scope's authentication repository signs in against the configured
    // role with the configured realm.
    const auto accounts = test::await(
        auth.login(test::FakeSignIn::kSipLogin, test::FakeSignIn::kPassword, LoginType::credentials));
    EXPECT_EQ(accounts.size(), 2u);
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationGetSips").at(0).role, "tvyBackendApi");
}

} // namespace
} // namespace tvy
