#include "data_providers/backend/ai_voice_agent_data_provider.h"

#include "base/app_logs.h"

#include <QUrl>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

const json* callsOf(const json& body)
{
    if (!body.is_object())
        return nullptr;
    const auto it = body.find("calls");
    return it != body.end() && it->is_array() ? &*it : nullptr;
}

} // namespace

AiVoiceAgentDataProvider::AiVoiceAgentDataProvider(RoleAddress bridge, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), bridge_(std::move(bridge))
{
}

QString AiVoiceAgentDataProvider::projectBase(std::int64_t projectId, const std::string& authKey)
{
    const QString base = bridge_();
    apiClient().setHeaders({{"auth-key", QByteArray::fromStdString(authKey)}}, base);
    return base + QStringLiteral("/api/v1/projects/") + QString::number(projectId);
}

Task<AiVoiceAgentCallsPageResult> AiVoiceAgentDataProvider::getAiVoiceAgentCallPage(std::int64_t projectId,
                                                                                     std::string callsLimit,
                                                                                     std::string authKey, int page)
{
    logCall("getAiVoiceAgentCallPage", {{"projectId", std::to_string(projectId)}, {"page", std::to_string(page)}});
    std::exception_ptr failure;
    try {
        const int perPage = aiVoiceAgentPageSize(QString::fromStdString(callsLimit));
        const QString url = projectBase(projectId, authKey) + QStringLiteral("/calls?page=%1&per_page=%2")
                                                                  .arg(page)
                                                                  .arg(perPage);
        const ApiResponse response = co_await apiClient().get(url);
        const json& body = bodyOf(response);
        const json* entries = callsOf(body);
        if (!entries)
            throw ErrorResponse(QT_TRANSLATE_NOOP("ApiException", "Unexpected voicebot calls response"));
        std::vector<AiVoiceAgentCall> calls;
        calls.reserve(entries->size());
        for (const json& entry : *entries) {
            if (!entry.is_object())
                throw ErrorResponse(QT_TRANSLATE_NOOP("ApiException", "Unexpected voicebot calls response"));
            calls.push_back(AiVoiceAgentCall::fromBridgeJson(entry));
        }
        co_return AiVoiceAgentCallsPageResult::fromBridgeJson(body, std::move(calls), page, perPage);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getAiVoiceAgentCallPage", failure);
}

Task<std::optional<AiVoiceAgentCallDetails>> AiVoiceAgentDataProvider::getAiVoiceAgentCallDetails(
    std::string uniqueId, std::int64_t projectId, std::string authKey)
{
    logCall("getAiVoiceAgentCallDetails", {{"uniqueId", uniqueId}, {"projectId", std::to_string(projectId)}});
    std::exception_ptr failure;
    try {
        const QString url = projectBase(projectId, authKey) + QStringLiteral("/calls/details?uniqueids=") +
                            QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(uniqueId)));
        const ApiResponse response = co_await apiClient().get(url);
        const json* entries = callsOf(bodyOf(response));
        if (!entries || (!entries->empty() && !(*entries)[0].is_object()))
            throw ErrorResponse(QT_TRANSLATE_NOOP("ApiException", "Unexpected call details response"));
        if (entries->empty())
            co_return std::nullopt;
        co_return AiVoiceAgentCallDetails::fromJson((*entries)[0]);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getAiVoiceAgentCallDetails", failure);
}

Task<void> AiVoiceAgentDataProvider::checkAiVoiceAgent(std::string authKey, std::int64_t projectId,
                                                       std::string reason, std::vector<std::string> uniqueIds,
                                                       std::int64_t userId)
{
    std::string ids;
    for (const auto& id : uniqueIds)
        ids += (ids.empty() ? "" : ",") + id;
    logCall("checkAiVoiceAgent", {{"uniqueIds", ids}, {"projectId", std::to_string(projectId)},
                                  {"userId", std::to_string(userId)}});
    std::exception_ptr failure;
    try {
        json body = json::object();
        body["uniqueIds"] = uniqueIds;
        body["userId"] = userId;
        body["reason"] = reason;
        const ApiResponse response =
            co_await apiClient().post(projectBase(projectId, authKey) + QStringLiteral("/calls/check"), body);
        const json& answer = bodyOf(response);
        if (!answer.is_object() || answer.value("status", json()) != json("ok"))
            throw ErrorResponse(QT_TRANSLATE_NOOP("ApiException", "Unexpected check response"));
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("checkAiVoiceAgent", failure);
}

} // namespace tvy
