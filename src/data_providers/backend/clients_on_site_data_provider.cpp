#include "data_providers/backend/clients_on_site_data_provider.h"

#include "base/app_logs.h"

namespace tvy {

using json = nlohmann::ordered_json;

ClientsOnSiteDataProvider::ClientsOnSiteDataProvider(RoleAddress platformIntegration,
                                                     std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(platformIntegration))
{
}

Task<std::vector<ClientOnSite>> ClientsOnSiteDataProvider::getClientOnSiteList(std::int64_t projectId)
{
    logCall("getClientOnSiteList", {{"projectId", std::to_string(projectId)}});
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["projectId"] = projectId;
        const ApiResponse response = co_await apiClient().rpc("getRealtimeUsers", base_(), std::move(params));
        const json& body = response.data;
        const auto result = body.is_object() ? body.find("result") : body.end();
        if (result == body.end())
            throw UnableToProcess();
        std::vector<ClientOnSite> visitors;
        if ((result->is_object() || result->is_array()) && result->empty())
            co_return visitors;
        if (!result->is_object())
            throw UnableToProcess();
        for (const auto& [key, value] : result->items()) {
            // One visitor the service sent in a broken shape must not hide
            // everyone else on the site.
            try {
                visitors.push_back(ClientOnSite::fromJson(value));
            } catch (const std::exception& e) {
                log.w(this, "getClientOnSiteList: visitor " + key + " left out: " + e.what());
            }
        }
        co_return visitors;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getClientOnSiteList", failure);
}

} // namespace tvy
