#pragma once

// Marks in the backend that the signed-in SIP account works from this
// application.

#include "data_providers/backend/call_statistic_data_provider.h"

#include <memory>

namespace tvy {

class UserDataProvider;

class CallStatisticRepository {
public:
    CallStatisticRepository(std::unique_ptr<CallStatisticDataProvider> provider, UserDataProvider& user);

    // Fails with UserDataNotFoundException, before any request, when no user
    // is stored.
    Task<bool> setTVYCallStatisticRedis();

private:
    std::unique_ptr<CallStatisticDataProvider> provider_;
    UserDataProvider& user_;
};

} // namespace tvy
