#pragma once

// A signed-out application over a temporary store, talking to the fake
// platform's sign-in methods.

#include "data_providers/auth/authentication_api_data_provider.h"
#include "data_providers/auth/google_sign_in.h"
#include "data_providers/store/encrypted_local_storage.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "platform/async/clock.h"
#include "repositories/auth/authentication_repository.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_sign_in.h"

#include <QTemporaryDir>

#include <fstream>
#include <memory>

namespace tvy::test {

class RecordingGoogle : public GoogleSignInDataProvider {
public:
    bool requestToGoogleSignIn(const GoogleSignInArgs& args) override
    {
        requests.push_back(args);
        return opens;
    }
    std::vector<GoogleSignInArgs> requests;
    bool opens = true;
};

// Installs a fake clock for the scope of a test.
struct ClockGuard {
    ClockGuard() { setClock(&clock); }
    ~ClockGuard() { setClock(nullptr); }
    FakeClock clock;
};

struct SignInFixture {
    SignInFixture()
    {
        if (!fake.listen())
            throw std::runtime_error("fake platform cannot listen");
        signIn.install(fake);
        std::ofstream(dir.path().toStdString() + "/machine-id") << "abc\n";
        storage = std::make_unique<EncryptedLocalStorage>(
            LocalStorageOptions{dir.path().toStdString(), {}, dir.path().toStdString() + "/machine-id"});
        test::await(storage->init());
        settings = std::make_unique<SettingsDataProvider>(*storage);
        user = std::make_unique<UserDataProvider>(*storage);
        provider = std::make_unique<AuthenticationAPIDataProvider>(
            [this] { return fake.rpcUrl("tvyBackendApi"); }, [] { return std::string(FakeSignIn::kRealm); });
        repo = std::make_unique<AuthenticationRepository>(*provider, *settings, *user, google, nullptr);
    }
    ~SignInFixture() { test::await(storage->flush()); }

    // Signs in with credentials and authorises `sip` of project `projectId`.
    User signInAs(std::int64_t projectId, const std::string& sip)
    {
        auto accounts = test::await(repo->login(FakeSignIn::kSipLogin, FakeSignIn::kPassword, LoginType::credentials));
        const auto tvyPassword = test::await(repo->authSips(FakeSignIn::kSipLogin, FakeSignIn::kPassword, {sip},
                                                            LoginType::credentials, projectId, std::nullopt));
        const Account& account = *std::find_if(accounts.begin(), accounts.end(),
                                               [&](const Account& a) { return a.id == projectId; });
        User u = User::fromAccount(account, AppStatus::online(), FakeSignIn::kSipLogin, FakeSignIn::kPassword,
                                   tvyPassword, sip, std::nullopt, std::nullopt, LoginType::credentials);
        repo->authorization(u, accounts);
        return u;
    }

    QTemporaryDir dir;
    FakePlatform fake;
    FakeSignIn signIn;
    std::unique_ptr<EncryptedLocalStorage> storage;
    std::unique_ptr<SettingsDataProvider> settings;
    std::unique_ptr<UserDataProvider> user;
    std::unique_ptr<AuthenticationAPIDataProvider> provider;
    RecordingGoogle google;
    std::unique_ptr<AuthenticationRepository> repo;
};

} // namespace tvy::test
