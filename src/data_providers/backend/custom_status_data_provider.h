#pragma once

// The project's custom presence statuses (role apiV3).

#include "api/api_data_provider.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// One custom status as the server gives it; the presence model turns it into
// its CustomStatus.
struct CustomStatusData {
    int id = 0;
    std::string title;
    std::optional<std::string> dndTimerValue; // "oneHour", "oneDay" or "unlimited"

    // Strict: a missing or mistyped member, or another timer value name,
    // fails with UnableToProcess.
    static CustomStatusData fromJson(const nlohmann::ordered_json& object);
    bool operator==(const CustomStatusData&) const = default;
};

class CustomStatusDataProvider : public APIDataProvider {
public:
    explicit CustomStatusDataProvider(RoleAddress apiV3,
                                      std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // The statuses in the server's order. The auth key goes to the apiV3
    // service only.
    Task<std::vector<CustomStatusData>> getCustomStatusesList(std::int64_t projectId, std::string authKey);

private:
    RoleAddress base_;
};

} // namespace tvy
