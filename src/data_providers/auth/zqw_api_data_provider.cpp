#include "data_providers/auth/zqw_api_data_provider.h"

#include "base/app_logs.h"

namespace tvy {

using json = nlohmann::ordered_json;

ZQWAPIDataProvider::ZQWAPIDataProvider(RoleAddress tvyBackendApi, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi))
{
}

Task<bool> ZQWAPIDataProvider::setZqwSipStatus(std::string projectId, std::string sip, bool online,
                                               std::optional<int> customStatusId, std::optional<bool> isOffline)
{
    log.d(this, "setZqwSipStatus: projectId:" + projectId + " sip:" + sip + " isOnline:" + (online ? "true" : "false") +
                    " customStatusId:" + (customStatusId ? std::to_string(*customStatusId) : "null") +
                    " isOffline:" + (isOffline ? (*isOffline ? "true" : "false") : "null") +
                    " changeStatusInitiator:app");
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["projectId"] = projectId;
        params["sip"] = sip;
        params["zqwOffline"] = !online;
        params["customStatusId"] = customStatusId ? json(*customStatusId) : json(nullptr);
        params["isOffline"] = isOffline ? json(*isOffline) : json(nullptr);
        params["changeStatusInitiator"] = "app";
        const ApiResponse response = co_await apiClient().rpc("catchZqwSipStatus", base_(), std::move(params));
        const json& result = bodyOf(response).at("result");
        co_return result.is_boolean() && result.get<bool>();
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("setZqwSipStatus", failure);
}

Task<std::optional<json>> ZQWAPIDataProvider::getActualSipStatus(std::int64_t projectId, std::string sip)
{
    log.d(this, "getActualSipStatus: projectId:" + std::to_string(projectId) + " sip:" + sip);
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["projectId"] = projectId;
        params["sip"] = sip;
        const ApiResponse response = co_await apiClient().rpc("getActualSipStatus", base_(), std::move(params));
        const json& result = bodyOf(response).at("result");
        if (!result.is_object())
            co_return std::nullopt;
        co_return result;
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getActualSipStatus", failure);
}

} // namespace tvy
