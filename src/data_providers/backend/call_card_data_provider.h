#pragma once

// The call cards on the reports service ("getCallCardDataForTVY",
// "saveCallCommentForTVY", "setCategoryToCallForTVY" on `reportsApi`) and the
// project's call categories ("getProjectCategories" on `apiV3`). Each key
// travels with the requests of its own service only: the reports API key
// never reaches apiV3 and the auth key never reaches the reports service.

#include "api/api_data_provider.h"
#include "models/call_card/call_card.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

class CallCardDataProvider : public APIDataProvider {
public:
    CallCardDataProvider(RoleAddress reportsApi, RoleAddress apiV3,
                         std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    Task<CallCard> getCallCard(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                               std::string apiKey);
    // Both saves fail with "Unable to save the call data" unless the service
    // answers exactly true.
    Task<void> saveCallComment(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                               std::string comment, std::string apiKey);
    Task<void> setCallCategories(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                                 std::vector<CallCategoryChange> changes, std::string apiKey);
    Task<std::vector<std::string>> getProjectCategories(std::int64_t projectId, std::string authKey);

private:
    Task<void> saveToCall(std::string apiKey, const char* method, nlohmann::ordered_json params);

    RoleAddress reportsApi_;
    RoleAddress apiV3_;
};

} // namespace tvy
