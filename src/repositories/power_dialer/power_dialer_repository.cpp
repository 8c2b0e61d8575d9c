#include "repositories/power_dialer/power_dialer_repository.h"

#include "base/app_logs.h"
#include "data_providers/power_dialer/power_dialer_api_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <stdexcept>

namespace tvy {

Task<PowerDialer> PowerDialerRepository::getPowerDialerData()
{
    log.d(this, "getPowerDialerData");
    auto user = users_.getUser();
    if (!user)
        throw std::runtime_error("getPowerDialerData: no signed-in user");
    co_return co_await provider_.getPowerDialerData(std::move(*user));
}

Task<bool> PowerDialerRepository::updateCallCompletionStatus(std::int64_t campaignRowId,
                                                             PowerDialerCallCompletionStatus status)
{
    log.d(this, "updateCallCompletionStatus");
    auto user = users_.getUser();
    if (!user) {
        log.w(this, "updateCallCompletionStatus: user is null");
        co_return false;
    }
    co_return co_await provider_.postCallCompletionStatus(campaignRowId, status, std::move(*user));
}

} // namespace tvy
