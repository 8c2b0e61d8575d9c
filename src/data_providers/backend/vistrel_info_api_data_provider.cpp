#include "data_providers/backend/vistrel_info_api_data_provider.h"

#include "base/helpers/transformer_helper.h"

namespace tvy {

using json = nlohmann::ordered_json;

VistrelInfoAPIDataProvider::VistrelInfoAPIDataProvider(RoleAddress platformIntegration,
                                                       std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(platformIntegration))
{
}

Task<CRMCallData> VistrelInfoAPIDataProvider::getCallerDataFromCRM(std::string projectId, std::string number,
                                                                   std::string leadId, std::string contactId)
{
    logCall("getCallerDataFromCRM", {{"id", projectId}, {"number", number}, {"leadId", leadId},
                                     {"externalId", contactId}});
    std::exception_ptr failure;
    try {
        const std::string callerId = TransformerHelper::callerLookupText(QString::fromStdString(number)).toStdString();
        json params = json::object();
        params["projectId"] = projectId;
        params["callerId"] = leadId.empty() && contactId.empty() ? json(callerId) : json(nullptr);
        params["leadId"] = leadId;
        params["contactId"] = contactId;
        const ApiResponse response = co_await apiClient().rpc("getCallerDataFromCRM", base_(), std::move(params));
        const json& body = response.data;
        const auto result = body.is_object() ? body.find("result") : body.end();
        if (!body.is_object() || result == body.end() || !result->is_object())
            throw UnableToProcess();
        co_return CRMCallData::fromJson(*result);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getCallerDataFromCRM", failure);
}

} // namespace tvy
