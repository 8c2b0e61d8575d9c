#include "data_providers/backend/vistrel_info_api_data_provider.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "base/helpers/transformer_helper.h"

namespace tvy {

using json = nlohmann::ordered_json;

VistrelInfoAPIDataProvider::VistrelInfoAPIDataProvider(RoleAddress platformIntegration,
                                                       std::unique_ptr<ApiClient> client, RoleAddress analyticsApi,
                                                       RoleAddress reports)
    : APIDataProvider(std::move(client)), base_(std::move(platformIntegration)), analytics_(std::move(analyticsApi)),
      reports_(std::move(reports))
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

namespace {

// The analytics service's answer when it knows nothing of the client id.
constexpr std::int64_t kNoDataCode = 32404;

} // namespace

Task<VistrelInfo> VistrelInfoAPIDataProvider::getTVYVistrelInfoData(std::string projectId, std::string clientId,
                                                                    std::string periodInDays,
                                                                    std::string sessionsLimit, std::string apiKey)
{
    log.d(this, "getTVYVistrelInfoData: id:" + projectId + " clientId:" + clientId + " periodInDays:" +
                    periodInDays + " allSessionsLimit:" + sessionsLimit);
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["projectId"] = projectId;
        params["clientId"] = clientId;
        params["periodInDays"] = periodInDays;
        params["allSessionsLimit"] = sessionsLimit;
        params["allSessionsOffset"] = 0;
        json body = json::object();
        body["id"] = "999";
        body["jsonrpc"] = "2.0";
        body["method"] = "getTvyVistrelData";
        body["params"] = std::move(params);
        // The key belongs to the analytics service: it goes with this
        // request alone, never to the integration service's lookups.
        const ApiResponse response = co_await apiClient().post(
            analytics_ ? analytics_() : QString(), std::move(body),
            ApiHeaders{{QByteArrayLiteral("apikey"), QByteArray::fromStdString(apiKey)}});
        const json& answer = bodyOf(response);
        if (!answer.is_object())
            throw UnableToProcess();
        if (const auto error = answer.find("error"); error != answer.end()) {
            const bool noData = error->is_object() && error->contains("code") &&
                                json_input::wholeNumber<std::int64_t>((*error)["code"]) == kNoDataCode;
            if (noData)
                co_return VistrelInfo{};
            const auto message = error->is_object() ? error->find("message") : error->end();
            if (message == error->end() || !message->is_string())
                throw UnableToProcess();
            throw ErrorResponse(message->get<std::string>());
        }
        const auto result = answer.find("result");
        if (result == answer.end() || !result->is_object())
            throw UnableToProcess();
        co_return VistrelInfo::fromJson(*result, {projectId, clientId, reports_ ? reports_().toStdString() : ""});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getTVYVistrelInfoData", failure);
}

} // namespace tvy
