#include "data_providers/backend/call_history_data_provider.h"

#include "base/app_logs.h"
#include "base/helpers/transformer_helper.h"

#include <QUrl>
#include <QUrlQuery>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

int wholeNumber(const std::string& text)
{
    bool ok = false;
    const int n = QString::fromStdString(text).trimmed().toInt(&ok);
    if (!ok)
        throw FormatException();
    return n;
}

} // namespace

CallHistoryDataProvider::CallHistoryDataProvider(RoleAddress api, RoleAddress reportsApi,
                                                 std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), api_(std::move(api)), reportsApi_(std::move(reportsApi))
{
}

template <class Call>
std::vector<Call> CallHistoryDataProvider::readRows(const json& rows, const char* operation)
{
    if (!rows.is_array())
        throw UnableToProcess();
    std::vector<Call> calls;
    calls.reserve(rows.size());
    std::size_t index = 0;
    for (const json& row : rows) {
        try {
            calls.push_back(Call::fromJson(row));
        } catch (const std::exception& e) {
            log.w(operation, "skipped unreadable row " + std::to_string(index) + ": " + e.what());
        }
        ++index;
    }
    return calls;
}

template std::vector<MyCall> CallHistoryDataProvider::readRows<MyCall>(const json&, const char*);
template std::vector<MissedCall> CallHistoryDataProvider::readRows<MissedCall>(const json&, const char*);

QString CallHistoryDataProvider::myCallListUrl(const std::string& dateFrom, const std::string& extensionNumber,
                                               const std::string& authKey, const std::string& callsLimit) const
{
    QUrl url(api_() + QStringLiteral("/calls/list"));
    QUrlQuery query;
    // Every value fully encoded: an extension or key holding "&", "=" or ","
    // cannot add or change a parameter or a filter.
    auto add = [&query](const QString& name, const std::string& value) {
        query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(value))));
    };
    add(QStringLiteral("from"), dateFrom);
    add(QStringLiteral("filters"), "employee_number=" + extensionNumber + ",is_success_voicebot=0");
    add(QStringLiteral("auth-key"), authKey);
    add(QStringLiteral("fields"), "client_id,calldate,caller,dst,disposition,billsec,call_type,client_name,"
                                  "klvr_contact_id,uniqueid");
    add(QStringLiteral("limit"), callsLimit);
    add(QStringLiteral("order"), "calldate desc");
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

Task<std::vector<MyCall>> CallHistoryDataProvider::getMyCallList(std::string periodInDays, std::string callsLimit,
                                                                 std::string extensionNumber, std::string authKey)
{
    logCall("getMyCallList", {{"periodInDays", periodInDays},
                              {"callsLimit", callsLimit},
                              {"extensionNumber", extensionNumber}});
    std::exception_ptr failure;
    try {
        const std::string from = getDateFrom(wholeNumber(periodInDays));
        wholeNumber(callsLimit);
        const ApiResponse response = co_await apiClient().get(myCallListUrl(from, extensionNumber, authKey, callsLimit));
        const json& body = bodyOf(response);
        if (body.is_object() && body.contains("error")) {
            const json& error = body["error"];
            std::string message = error.is_object() && error.contains("message") && error["message"].is_string()
                                      ? error["message"].get<std::string>()
                                      : std::string("Unknown error");
            throw ErrorResponse(message);
        }
        co_return readRows<MyCall>(body, "getMyCallList");
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getMyCallList", failure);
}

Task<std::vector<MissedCall>> CallHistoryDataProvider::getMissedCallList(std::string periodInDays,
                                                                         std::string callsLimit,
                                                                         std::int64_t projectId, std::int64_t userId,
                                                                         std::string apiKey, bool isOwn)
{
    logCall("getMissedCallList", {{"periodInDays", periodInDays},
                                  {"callsLimit", callsLimit},
                                  {"id", std::to_string(projectId)},
                                  {"userId", std::to_string(userId)},
                                  {"isOwn", isOwn ? "true" : "null"}});
    std::exception_ptr failure;
    try {
        const QString base = reportsApi_();
        apiClient().setHeaders({{"apikey", QByteArray::fromStdString(apiKey)}}, base);
        const auto range = TransformerHelper::getDateFromTo(wholeNumber(periodInDays));
        json params = json::object();
        params["projectId"] = projectId;
        params["userId"] = userId;
        params["date"] = json::array({range[0], range[1]});
        params["orderBy"] = json{{"column", "calldate"}, {"direction", "DESC"}};
        params["limit"] = json::array({0, wholeNumber(callsLimit)});
        if (isOwn)
            params["isOwn"] = true;
        const ApiResponse response =
            co_await apiClient().rpc(QStringLiteral("getDataForMissedCallsForTVY"), base, std::move(params));
        const auto it = response.data.find("result");
        co_return readRows<MissedCall>(it == response.data.end() ? json() : *it, "getMissedCallList");
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getMissedCallList", failure);
}

} // namespace tvy
