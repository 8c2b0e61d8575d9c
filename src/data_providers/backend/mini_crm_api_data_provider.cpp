#include "data_providers/backend/mini_crm_api_data_provider.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "base/helpers/transformer_helper.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <charconv>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kExpiryFormat = "yyyy-MM-dd HH:mm:ss";

QString encoded(const std::string& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
}

std::optional<std::int64_t> pageOf(const json& view, const char* key)
{
    if (!view.is_object())
        return std::nullopt;
    const auto it = view.find(key);
    if (it == view.end() || !it->is_string())
        return std::nullopt;
    const auto page = TransformerHelper::getQueryParameterFromUri(QString::fromStdString(it->get<std::string>()));
    if (!page)
        return std::nullopt;
    bool ok = false;
    const qint64 n = page->toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

} // namespace

MiniCrmAPIDataProvider::MiniCrmAPIDataProvider(RoleAddress miniCRM, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(miniCRM))
{
}

std::string MiniCrmAPIDataProvider::expiryText(SystemTime loginTime)
{
    const auto at = loginTime + kTokenLifetime;
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QString::fromLatin1(kExpiryFormat)).toStdString();
}

std::optional<std::int64_t> MiniCrmAPIDataProvider::contactIdOf(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString MiniCrmAPIDataProvider::address(const QString& path) const
{
    QString base = base_();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

ApiHeaders MiniCrmAPIDataProvider::headersOf(const User& user)
{
    const std::string token = user.miniCrmAccess ? user.miniCrmAccess->token : std::string();
    return {{"Authorization", QByteArray::fromStdString("Bearer " + token)},
            {"x-project-id", QByteArray::number(qint64(user.id))}};
}

const json& MiniCrmAPIDataProvider::answerOf(const ApiResponse& response)
{
    const json& body = bodyOf(response);
    if (!body.is_object())
        throw UnableToProcess();
    if (const auto it = body.find("message"); it != body.end()) {
        if (it->is_string())
            throw ErrorResponse(it->get<std::string>());
        throw ErrorResponse(it->dump());
    }
    return body;
}

Task<MiniCrmAccess> MiniCrmAPIDataProvider::getAccess(std::string userId, std::string apiToken)
{
    logCall("getAccess", {{"userId", userId}});
    std::exception_ptr failure;
    try {
        json body = json::object();
        body["id"] = userId;
        body["apitoken"] = apiToken;
        const ApiResponse response = co_await apiClient().post(address("/login"), std::move(body));
        const json& answer = answerOf(response);
        const auto token = answer.find("token");
        if (token == answer.end() || !token->is_string())
            throw UnableToProcess();
        co_return MiniCrmAccess{token->get<std::string>(), expiryText(clock().systemNow())};
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // A refused login is an answer, not a fault of the program.
    log.d(this, "getAccess", LogError(failure));
    std::rethrow_exception(ApiResponse::error(failure).exception);
}

ClientsData MiniCrmAPIDataProvider::readClientsPage(const json& answer, std::int64_t pageAsked)
{
    const auto members = answer.find("hydra:member");
    if (members == answer.end() || !members->is_array())
        throw UnableToProcess();
    ClientsData data;
    for (const json& record : *members)
        data.clients.push_back(Client::fromJson(record));
    if (const auto total = answer.find("hydra:totalItems"); total != answer.end() && !total->is_null()) {
        const auto items = json_input::wholeNumber<std::int64_t>(*total);
        if (!items)
            throw UnableToProcess();
        data.totalItems = *items;
    }
    const auto view = answer.find("hydra:view");
    const json noView;
    const json& v = view == answer.end() ? noView : *view;
    const bool full = members->size() == std::size_t(kPageSize);
    const auto current = full ? pageOf(v, "@id") : std::nullopt;
    data.currentPage = current.value_or(pageAsked);
    const auto next = full ? pageOf(v, "hydra:next") : std::nullopt;
    data.nextPage = next.value_or(data.currentPage);
    return data;
}

Task<ClientsData> MiniCrmAPIDataProvider::getClientsList(std::int64_t page, std::string search, User user)
{
    logCall("getClientsList", {{"page", std::to_string(page)}, {"search", search}});
    std::exception_ptr failure;
    try {
        QString url = address("/contacts") + QStringLiteral("?itemsPerPage=%1&page=%2").arg(kPageSize).arg(page);
        if (!search.empty())
            url += QStringLiteral("&search=") + encoded(search);
        const ApiResponse response = co_await apiClient().get(url, headersOf(user));
        co_return readClientsPage(answerOf(response), page);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getClientsList", failure);
}

Task<Client> MiniCrmAPIDataProvider::getClientById(std::string clientId, User user)
{
    logCall("getClientById", {{"clientId", clientId}});
    std::exception_ptr failure;
    try {
        const auto id = contactIdOf(clientId);
        if (!id)
            throw NotFound();
        const ApiResponse response =
            co_await apiClient().get(address("/contacts/") + QString::number(*id), headersOf(user));
        co_return Client::fromJson(answerOf(response));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getClientById", failure);
}

Task<Client> MiniCrmAPIDataProvider::saveClient(User user, std::vector<json> directions,
                                                std::optional<std::int64_t> clientId, std::string fullName)
{
    logCall("saveClient", {{"clientId", clientId ? std::to_string(*clientId) : std::string("null")},
                           {"directions", std::to_string(directions.size())}});
    std::exception_ptr failure;
    try {
        json body = json::object();
        body["fullName"] = fullName;
        body["contactDirections"] = json::array();
        for (json& d : directions)
            body["contactDirections"].push_back(std::move(d));
        body["projectId"] = user.id;
        ApiHeaders headers = headersOf(user);
        headers.emplace_back("Content-Type", "application/ld+json");
        ApiResponse response;
        if (clientId)
            response = co_await apiClient().put(address("/contacts/") + QString::number(*clientId), std::move(body),
                                                std::move(headers));
        else
            response = co_await apiClient().post(address("/contacts"), std::move(body), std::move(headers));
        // The saved contact itself: an answer with "message" is no contact.
        const json& answer = bodyOf(response);
        co_return Client::fromJson(answer);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("saveClient", failure);
}

Task<void> MiniCrmAPIDataProvider::removeClientContact(User user, std::int64_t contactId)
{
    logCall("removeClientContact", {{"contactId", std::to_string(contactId)}});
    std::exception_ptr failure;
    try {
        const ApiResponse response =
            co_await apiClient().del(address("/contacts/") + QString::number(contactId), headersOf(user));
        (void)bodyOf(response);
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.d(this, "removeClientContact", LogError(failure));
    std::rethrow_exception(ApiResponse::error(failure).exception);
}

Task<CRMCallData> MiniCrmAPIDataProvider::getCallerDataFromMiniCRM(User user, std::string number,
                                                                   std::optional<std::string> id)
{
    logCall("getCallerDataFromMiniCRM", {{"number", number}, {"id", id.value_or("null")}});
    std::exception_ptr failure;
    try {
        const std::string search = TransformerHelper::callerLookupText(QString::fromStdString(number)).toStdString();
        // Only a whole number names a contact: anything else searches by the
        // number, so that "/contacts/" is never read as one record.
        const auto contactId = id ? contactIdOf(*id) : std::nullopt;
        if (contactId) {
            const ApiResponse response =
                co_await apiClient().get(address("/contacts/") + QString::number(*contactId), headersOf(user));
            co_return CRMCallData::fromJson(answerOf(response));
        }
        const QString url =
            address("/contacts") + QStringLiteral("?search=%1&itemsPerPage=1&page=1").arg(encoded(search));
        const ApiResponse response = co_await apiClient().get(url, headersOf(user));
        const json& answer = answerOf(response);
        const auto total = answer.find("hydra:totalItems");
        const auto members = answer.find("hydra:member");
        const bool none = (total != answer.end() && json_input::wholeNumber<std::int64_t>(*total) == 0) ||
                          (members != answer.end() && members->is_array() && members->empty());
        if (none)
            co_return CRMCallData::fromJson(json::object());
        if (members == answer.end() || !members->is_array())
            throw UnableToProcess();
        co_return CRMCallData::fromJson(members->front());
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getCallerDataFromMiniCRM", failure);
}

} // namespace tvy
