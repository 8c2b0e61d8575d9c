#pragma once

// How everything after sign-in reads and changes the signed-in user, and the
// presence services of the signed-in person: the project's custom statuses
// (cached for 5 s) and the auto-dialing service's view of the SIP.

#include "data_providers/auth/zqw_api_data_provider.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "models/account/app_status.h"
#include "services/caches/callback_cache.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvy {

struct ActualSipStatus {
    std::optional<ChangeStatusInitiator> changeStatusInitiator;
    std::optional<std::int64_t> customStatusId;
    std::string statusType;
    bool operator==(const ActualSipStatus&) const = default;
};

class UserRepository {
public:
    using CustomStatuses = std::vector<AppStatus>;

    UserRepository(UserDataProvider& user, ZQWAPIDataProvider* zqw, std::unique_ptr<CustomStatusDataProvider> statuses,
                   std::unique_ptr<CallbackCache<CustomStatuses>> cache);
    ~UserRepository();

    std::optional<User> getUser();
    Task<void> setUser(const User& user);
    // Drops the TURN credentials of the stored user (nothing without one).
    void clearTurnCredentials();

    // Fails without a stored user, or with the provider's ApiException.
    Task<CustomStatuses> getCustomStatuses();
    Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)> onDeferredDone = {});

    // Never fail: false / none stand for every failure.
    Task<bool> sendZqwSipStatus(std::optional<int> customStatusId);
    Task<std::optional<ActualSipStatus>> getActualSipStatus();

    Task<void> dispose();

private:
    UserDataProvider& user_;
    ZQWAPIDataProvider* zqw_;
    std::unique_ptr<CustomStatusDataProvider> statuses_;
    std::unique_ptr<CallbackCache<CustomStatuses>> cache_;
};

} // namespace tvy
