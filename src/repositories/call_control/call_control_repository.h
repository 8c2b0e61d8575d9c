#pragma once

// Holds what remote call control is made from; it has no operations yet.

#include "data_providers/backend/call_control_api_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <memory>

namespace tvy {

class CallControlRepository {
public:
    CallControlRepository(UserDataProvider& user, std::unique_ptr<CallControlAPIDataProvider> provider)
        : user_(user), provider_(std::move(provider))
    {
    }

private:
    UserDataProvider& user_;
    std::unique_ptr<CallControlAPIDataProvider> provider_;
};

} // namespace tvy
