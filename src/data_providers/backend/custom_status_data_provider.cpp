#include "data_providers/backend/custom_status_data_provider.h"

#include "base/helpers/json_input.h"

namespace tvy {

using json = nlohmann::ordered_json;

CustomStatusData CustomStatusData::fromJson(const json& object)
{
    if (!object.is_object())
        throw UnableToProcess();
    const auto id = object.find("id");
    const auto title = object.find("title");
    const auto idNumber = id == object.end() ? std::nullopt : json_input::wholeNumber<int>(*id);
    if (!idNumber || title == object.end() || !title->is_string())
        throw UnableToProcess();
    CustomStatusData data{*idNumber, title->get<std::string>(), std::nullopt};
    if (auto timer = object.find("dndTimerValue"); timer != object.end() && !timer->is_null()) {
        if (!timer->is_string())
            throw UnableToProcess();
        const std::string name = timer->get<std::string>();
        if (name != "oneHour" && name != "oneDay" && name != "unlimited")
            throw UnableToProcess();
        data.dndTimerValue = name;
    }
    return data;
}

CustomStatusDataProvider::CustomStatusDataProvider(RoleAddress apiV3, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(apiV3))
{
}

Task<std::vector<CustomStatusData>> CustomStatusDataProvider::getCustomStatusesList(std::int64_t projectId,
                                                                                   std::string authKey)
{
    logCall("getCustomStatusesList", {{"projectId", std::to_string(projectId)}});
    std::exception_ptr failure;
    try {
        const QString base = base_();
        apiClient().setHeaders({{"auth-key", QByteArray::fromStdString(authKey)}}, base);
        json params = json::object();
        params["projectId"] = projectId;
        const ApiResponse response = co_await apiClient().rpc("getCustomStatuses", base, std::move(params));
        const json& result = response.data.at("result");
        if (!result.is_array())
            throw UnableToProcess();
        std::vector<CustomStatusData> statuses;
        statuses.reserve(result.size());
        for (const json& entry : result)
            statuses.push_back(CustomStatusData::fromJson(entry));
        co_return statuses;
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getCustomStatusesList", failure);
}

} // namespace tvy
