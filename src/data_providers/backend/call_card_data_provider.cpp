#include "data_providers/backend/call_card_data_provider.h"

#include "base/app_logs.h"

#include <QCoreApplication>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

const json& resultOf(const ApiResponse& response)
{
    static const json none;
    const auto it = response.data.find("result");
    return it == response.data.end() ? none : *it;
}

ApiHeaders oneHeader(const char* name, const std::string& value)
{
    return {{name, QByteArray::fromStdString(value)}};
}

} // namespace

CallCardDataProvider::CallCardDataProvider(RoleAddress reportsApi, RoleAddress apiV3, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), reportsApi_(std::move(reportsApi)), apiV3_(std::move(apiV3))
{
}

Task<CallCard> CallCardDataProvider::getCallCard(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                                                 std::string apiKey)
{
    log.d(this, "getCallCard: projectId:" + std::to_string(projectId) + " userId:" + std::to_string(userId) +
                    " uniqueId:" + uniqueId);
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["projectId"] = projectId;
        params["userId"] = userId;
        params["uniqueId"] = uniqueId;
        const ApiResponse response = co_await apiClient().rpc(QStringLiteral("getCallCardDataForTVY"), reportsApi_(),
                                                              std::move(params), oneHeader("apikey", apiKey));
        co_return CallCard::fromJson(resultOf(response));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getCallCard", failure);
}

Task<void> CallCardDataProvider::saveToCall(std::string apiKey, const char* method, json params)
{
    std::exception_ptr failure;
    try {
        const ApiResponse response = co_await apiClient().rpc(QString::fromLatin1(method), reportsApi_(),
                                                              std::move(params), oneHeader("apikey", apiKey));
        // Only a JSON true confirms the save: false, null or the text "true"
        // do not.
        const json& result = resultOf(response);
        if (!(result.is_boolean() && result.get<bool>()))
            throw ErrorResponse(
                QCoreApplication::translate("ApiException", "Unable to save the call data").toStdString());
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail(method, failure);
}

Task<void> CallCardDataProvider::saveCallComment(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                                                 std::string comment, std::string apiKey)
{
    log.d(this, "saveCallComment: uniqueId:" + uniqueId);
    json params = json::object();
    params["projectId"] = projectId;
    params["userId"] = userId;
    params["uniqueId"] = uniqueId;
    params["comment"] = json{{"commentBody", comment}, {"commentRatingValue", 0}, {"commentEmployeeMark", 0}};
    co_await saveToCall(std::move(apiKey), "saveCallCommentForTVY", std::move(params));
}

Task<void> CallCardDataProvider::setCallCategories(std::int64_t projectId, std::int64_t userId, std::string uniqueId,
                                                   std::vector<CallCategoryChange> changes, std::string apiKey)
{
    log.d(this, "setCallCategories: uniqueId:" + uniqueId + " categories:" + std::to_string(changes.size()));
    json params = json::object();
    params["projectId"] = projectId;
    params["userId"] = userId;
    params["uniqueId"] = uniqueId;
    json list = json::array();
    for (const CallCategoryChange& change : changes)
        list.push_back(change.toJson());
    params["category"] = std::move(list);
    co_await saveToCall(std::move(apiKey), "setCategoryToCallForTVY", std::move(params));
}

Task<std::vector<std::string>> CallCardDataProvider::getProjectCategories(std::int64_t projectId, std::string authKey)
{
    log.d(this, "getProjectCategories: projectId:" + std::to_string(projectId));
    std::exception_ptr failure;
    try {
        const ApiResponse response = co_await apiClient().rpc(QStringLiteral("getProjectCategories"), apiV3_(),
                                                              json{{"projectId", projectId}},
                                                              oneHeader("auth-key", authKey));
        const json& result = resultOf(response);
        if (!result.is_array())
            throw UnableToProcess();
        std::vector<std::string> names;
        for (const json& item : result) {
            if (!item.is_object())
                throw UnableToProcess();
            names.push_back(cardText(item, "categoryName"));
        }
        co_return names;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getProjectCategories", failure);
}

} // namespace tvy
