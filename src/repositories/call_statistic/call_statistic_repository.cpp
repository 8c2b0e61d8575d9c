#include "repositories/call_statistic/call_statistic_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/user_data_provider.h"
#include "models/auth/authentication_status.h"

namespace tvy {

CallStatisticRepository::CallStatisticRepository(std::unique_ptr<CallStatisticDataProvider> provider,
                                                 UserDataProvider& user)
    : provider_(std::move(provider)), user_(user)
{
}

Task<bool> CallStatisticRepository::setTVYCallStatisticRedis()
{
    log.d(this, "setTVYCallStatisticRedis");
    const auto user = user_.getUser();
    if (!user)
        throw UserDataNotFoundException();
    co_return co_await provider_->setTVYCallStatisticRedis(user->tvySip, std::to_string(user->id));
}

} // namespace tvy
