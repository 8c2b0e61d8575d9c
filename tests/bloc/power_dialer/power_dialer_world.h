#pragma once

// A power dialer over the real service client, talking to the fake
// platform's campaign rows, with a stored agent, the real user, settings and
// caller-name repositories, and a call engine that records what it is asked.
// The clock is the caller's (a fake one in every test).

#include "../../repositories/auth/sign_in_fixture.h"

#include "api/api_client.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "data_providers/power_dialer/power_dialer_api_data_provider.h"
#include "repositories/power_dialer/power_dialer_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "support/fake_platform/fake_power_dialer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tvy::test {

class FakePowerDialerCalls final : public PowerDialerCalls {
public:
    int calls = 0;
    int listenInEnds = 0;
    std::vector<std::pair<std::string, std::int64_t>> dialled; // number, row
    bool isAtCallLimit() const override { return calls >= 5; }
    void endListenInCall() override { ++listenInEnds; }
    void callCampaignRow(const std::string& number, std::int64_t row) override { dialled.emplace_back(number, row); }
};

class FakeEventsRegistrar final : public EventsListenerRegistrar {
public:
    std::vector<std::shared_ptr<EventsListener>> listeners;
    void addListener(std::shared_ptr<EventsListener> l) override { listeners.push_back(std::move(l)); }
    void removeListener(const std::shared_ptr<EventsListener>& l) override { std::erase(listeners, l); }
};

struct PowerDialerWorld {
    static constexpr std::int64_t kStaff = 77;
    static constexpr const char* kSip = "ada_101";

    PowerDialerWorld()
    {
        User u;
        u.id = 101;
        u.kongAuthKey = "key-101";
        u.staffId = kStaff;
        u.tvySip = kSip;
        u.hasAccessToPowerDialer = true;
        u.campaignsHasNumbersForPowerDialer = true;
        test::await(f.user->setUser(u));
    }
    ~PowerDialerWorld()
    {
        if (bloc)
            test::await(bloc->close());
    }

    // A controller, loaded with the stored agent's flags unless `load` is false.
    PowerDialerBloc& make(bool load = true)
    {
        bloc = makeBloc<PowerDialerBloc>(repository, users, telephony, settings, events, calls);
        if (load)
            bloc->reload();
        test::processEvents();
        return *bloc;
    }

    void setTimeoutBetweenCalls(const std::string& seconds)
    {
        Settings s = settings.getSettings();
        s.powerDialerSettings.timeoutBetweenCalls = seconds;
        test::await(settings.setSettings(s));
    }
    // Waits (in real time, for the loopback service) until `done` holds.
    bool until(const std::function<bool()>& done) { return test::spinUntil(done); }

    // The back-off after a failed request waits one second of the clock.
    static std::unique_ptr<ApiClient> steadyClient()
    {
        auto client = std::make_unique<ApiClient>();
        client->setRandomSource([](int) { return 0; });
        return client;
    }

    SignInFixture f;
    FakePowerDialer service{f.fake, "/powerDialer", kStaff};
    PowerDialerAPIDataProvider provider{[this] { return f.fake.restUrl("/powerDialer"); }, steadyClient()};
    PowerDialerRepository repository{*f.user, provider};
    UserRepository users{*f.user, nullptr, nullptr, nullptr};
    SettingsRepository settings{*f.settings};
    TelephonyDataStoreRepository telephony;
    FakeEventsRegistrar events;
    FakePowerDialerCalls calls;
    std::unique_ptr<PowerDialerBloc> bloc;
};

} // namespace tvy::test
