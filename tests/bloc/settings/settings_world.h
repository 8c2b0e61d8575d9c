/*
 * Holds what the settings controllers depend on in one object, so a test changes a member and
 * watches the controllers react. screens is built from deps() and sections(), and a test can make
 * its own controller from deps() over the same store. Results are read back through stored() for
 * the repository, calls() for requests that reached the fake platform and reconnects for the apply
 * callback. Members rely on those declared before them, and the destructor closes their users
 * before they go.
 */
#pragma once

// The call settings pages' world: a signed-in agent over a temporary store,
// the real settings, user and authentication repositories talking to the
// fake platform (which records "saveSettings" and "getTurnCreds" and offers
// three TURN regions), the process-wide TURN refresher over them and a
// platform call screen whose keep-alive answer a test chooses.

#include "../../repositories/auth/sign_in_fixture.h"

#include "bloc/settings/settings_screens.h"
#include "bloc/voip/mobile_call_screen.h"
#include "data_providers/settings/backend_cloud_settings_data_provider.h"
#include "app/permissions_manager.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"
#include "repositories/turn/turn_credentials_dispatcher.h"

#include <memory>
#include <stdexcept>

namespace tvy::test {

class KeepAliveScreen final : public MobileCallScreen {
public:
    Task<void> startCall(std::string, std::string, std::string, std::string) override { co_return; }
    Task<void> acceptIncomingCall(std::string, std::string) override { co_return; }
    Task<void> rejectIncomingCall(std::string) override { co_return; }
    Task<void> endCall(std::string) override { co_return; }
    Task<void> setMuted(std::string, bool) override { co_return; }
    Task<void> endAllCalls() override { co_return; }
    Task<bool> setBackgroundKeepAlive() override { co_return keeps; }
    bool keeps = true;
};

// A permission manager whose answers a test chooses; by default those of the
// desktop (nothing granted, no exemption, no exemption request). `exemptAfter`
// answers "exempt" from that many questions on (-1: never).
class FakePermissions final : public PermissionsManager {
public:
    Task<std::optional<AppPermissions>> check() override
    {
        ++checks;
        // The count has already gone up, so a failing check is counted too; failChecks wins over
        // noAnswer when both are set.
        if (failChecks)
            throw std::runtime_error("permission service down");
        if (noAnswer)
            co_return std::nullopt;
        co_return granted;
    }
    Task<std::optional<AppPermissions>> request() override
    {
        ++requests;
        co_return requestAnswer;
    }
    Task<std::optional<AppPermissions>> requestForDebug() override { co_return std::nullopt; }
    Task<bool> isContactsAllowed() override { co_return granted.isContactsAllowed; }
    Task<bool> isIgnoringBatteryOptimizations() override
    {
        ++exemptionQuestions;
        // The question is counted before the comparison: with exemptAfter 2 the first two
        // questions answer false and the third true, with 0 the first already answers true.
        co_return exemptAfter >= 0 && exemptionQuestions > exemptAfter;
    }
    Task<bool> openIgnoreBatteryOptimizationsSettings() override
    {
        ++settingsVisits;
        co_return settingsAnswer;
    }
    Task<IgnoreBatteryOptimizationsRequestResult> requestIgnoringBatteryOptimizationsPermission() override
    {
        ++exemptionRequests;
        co_return requestResult;
    }

    AppPermissions granted;
    std::optional<AppPermissions> requestAnswer;
    bool failChecks = false;
    bool noAnswer = false;
    int exemptAfter = -1;
    bool settingsAnswer = false;
    IgnoreBatteryOptimizationsRequestResult requestResult = IgnoreBatteryOptimizationsRequestResult::unavailable;
    int checks = 0, requests = 0, exemptionQuestions = 0, settingsVisits = 0, exemptionRequests = 0;

protected:
    Task<bool> initialization() override { co_return true; }
    std::string_view appName() const override { return "FakePermissions"; }
};

struct SettingsWorld {
    SettingsWorld()
    {
        f.fake.rpcResult("saveSettings", true);
        f.signInAs(101, "ada_101");
    }
    ~SettingsWorld()
    {
        // The destructor's body runs before the members are destroyed, so the page controllers
        // finish closing while the repositories they use still exist.
        test::await(screens.close());
        // The dispatcher belongs to the whole process while users and f.repo end with this world,
        // so it has to be stopped here.
        turnCredentials().dispose();
    }

    // The reconnect callback captures this world, so nothing built from these Deps may outlive it.
    VoIPSettingsBloc::Deps deps()
    {
        return {settings, users, *f.repo, callScreen, [this] { ++reconnects; }};
    }
    VoIPSettings stored() { return settings.getSettings().voIPSettings; }
    // Changes a copy of the current settings and writes it back whole, so sections the callback
    // leaves alone keep their values. The write is awaited and done on return.
    void store(const std::function<void(Settings&)>& change)
    {
        Settings s = settings.getSettings();
        change(s);
        test::await(settings.setSettings(s));
    }
    int calls(const char* method) const { return int(f.fake.rpcCalls(method).size()); }
    TurnCredentialsDispatcher& turnCredentials() { return getTurnCredentialsDispatcher(users, *f.repo); }

    ClockGuard clock;
    SignInFixture f;
    BackendCloudSettingsDataProvider cloud{[this] { return f.fake.rpcUrl("tvyBackendApi"); },
                                           [] { return std::string("1.0.0"); }};
    SettingsRepository settings{*f.settings, f.user.get(), &cloud};
    UserRepository users{*f.user, nullptr, nullptr, nullptr};
    KeepAliveScreen callScreen;
    int reconnects = 0;
    FakePermissions permissions;
    // The media cache the media page measures and clears.
    std::int64_t mediaBytes = 5242880;
    // The cache callbacks share mediaBytes: size reports 5242880 bytes (5 MiB) until clear sets it
    // to 0.
    SettingsScreens::Sections sections()
    {
        return {.mediaCache = {.size = [this]() -> Task<std::int64_t> { co_return mediaBytes; },
                               .clear = [this]() -> Task<void> {
                                   mediaBytes = 0;
                                   co_return;
                               }},
                .systemIsDark = [] { return true; },
                .permissions = &permissions,
                .versionText = "linux Telvoy 1.2.3 main abc1234",
                .supportUrl = "https://support.example.org/"};
    }
    // Must stay the last member: its initializer calls deps() and sections(), which use members
    // above that would not be constructed yet if it moved up.
    SettingsScreens screens{deps(), sections()};
};

} // namespace tvy::test
