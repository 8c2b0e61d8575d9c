#include "services/sip/call_statistics.h"

#include "base/app_logs.h"

#include <stdexcept>

namespace tvy {


Task<bool> CallStatisticDataProvider::setTVYCallStatisticRedis(std::string sipName, std::string projectId)
{
    log.d("CallStatisticDataProvider", "setTVYCallStatisticRedis: sipName:" + sipName + " projectId:" + projectId);
    try {
        nlohmann::ordered_json params;
        params["sip"] = sipName;
        params["projectId"] = projectId;
        params["isTVYApp"] = true;
        auto result = co_await rpc_.rpc("setTelvoyCallStatisticsRedis", std::move(params));
        co_return result.is_string() && result.get<std::string>() == "OK";
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("CallStatisticDataProvider", "setTVYCallStatisticRedis", e);
        throw;
    }
}

Task<bool> CallStatisticRepository::setTVYCallStatisticRedis()
{
    log.d("CallStatisticRepository", "setTVYCallStatisticRedis");
    auto user = user_();
    if (!user)
        throw std::runtime_error("CallStatisticRepository: no stored user");
    co_return co_await provider_.setTVYCallStatisticRedis(user->tvySip, std::to_string(user->projectId));
}

Task<bool> ZQWAPIDataProvider::setZqwSipStatus(std::string projectId, std::string sip, bool online,
                                               std::optional<std::int64_t> customStatusId,
                                               std::optional<bool> isOffline)
{
    log.d("ZQWAPIDataProvider", "setZqwSipStatus: projectId:" + projectId + " sip:" + sip +
                                    " isOnline:" + (online ? "true" : "false") + " customStatusId:" +
                                    (customStatusId ? std::to_string(*customStatusId) : "null") +
                                    " isOffline:" + (isOffline ? (*isOffline ? "true" : "false") : "null") +
                                    " changeStatusInitiator:ChangeStatusInitiator.app");
    try {
        nlohmann::ordered_json params;
        params["projectId"] = projectId;
        params["sip"] = sip;
        params["zqwOffline"] = !online;
        params["customStatusId"] = customStatusId ? nlohmann::ordered_json(*customStatusId) : nullptr;
        params["isOffline"] = isOffline ? nlohmann::ordered_json(*isOffline) : nullptr;
        params["changeStatusInitiator"] = "app";
        auto result = co_await rpc_.rpc("catchZqwSipStatus", std::move(params));
        co_return result.is_boolean() && result.get<bool>();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("ZQWAPIDataProvider", "setZqwSipStatus", e);
        throw;
    }
}

Task<std::optional<nlohmann::ordered_json>> ZQWAPIDataProvider::getActualSipStatus(std::int64_t projectId,
                                                                                 std::string sip)
{
    log.d("ZQWAPIDataProvider", "getActualSipStatus: projectId:" + std::to_string(projectId) + " sip:" + sip);
    try {
        nlohmann::ordered_json params;
        params["projectId"] = projectId;
        params["sip"] = sip;
        auto result = co_await rpc_.rpc("getActualSipStatus", std::move(params));
        if (result.is_object())
            co_return result;
        co_return std::nullopt;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("ZQWAPIDataProvider", "getActualSipStatus", e);
        throw;
    }
}

} // namespace tvy
