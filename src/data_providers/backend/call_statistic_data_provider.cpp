#include "data_providers/backend/call_statistic_data_provider.h"

#include "base/app_logs.h"

namespace tvy {

using json = nlohmann::ordered_json;

CallStatisticDataProvider::CallStatisticDataProvider(RoleAddress tvyBackendApi, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi))
{
}

Task<bool> CallStatisticDataProvider::setTVYCallStatisticRedis(std::string sipName, std::string projectId)
{
    log.d(this, "setTVYCallStatisticRedis: sipName:" + sipName + " projectId:" + projectId);
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["sip"] = sipName;
        params["projectId"] = projectId;
        params["isTVYApp"] = true;
        const ApiResponse response =
            co_await apiClient().rpc("setTelvoyCallStatisticsRedis", base_(), std::move(params));
        const json& result = bodyOf(response).at("result");
        co_return result.is_string() && result.get<std::string>() == "OK";
    } catch (...) {
        failure = std::current_exception();
    }
    fail("setTVYCallStatisticRedis", failure);
}

} // namespace tvy
