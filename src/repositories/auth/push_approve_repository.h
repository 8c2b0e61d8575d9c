#pragma once

// Holds what the push-approval flow of the mobile build is made from; the
// desktop has no operations on it.

#include "data_providers/backend/push_approve_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <memory>

namespace tvy {

class PushApproveRepository {
public:
    PushApproveRepository(std::unique_ptr<PushApproveDataProvider> provider, UserDataProvider& user)
        : provider_(std::move(provider)), user_(user)
    {
    }

private:
    std::unique_ptr<PushApproveDataProvider> provider_;
    UserDataProvider& user_;
};

} // namespace tvy
