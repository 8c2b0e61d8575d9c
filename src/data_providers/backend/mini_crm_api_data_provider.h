#pragma once

// The platform's mini-CRM (role miniCRM): the login that hands out the bearer
// token, the paged contact list with search, one contact, save, delete and
// the lookup of a caller among the contacts. REST with JSON-LD collections.
//
// The token and the project id go with each request as headers of that
// request only: they never stay on the client for other services.

#include "api/api_data_provider.h"
#include "models/account/user.h"
#include "models/crm/client.h"
#include "models/crm/crm_call_data.h"
#include "platform/async/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class MiniCrmAPIDataProvider : public APIDataProvider {
public:
    static constexpr int kPageSize = 50;
    // How long a token is taken to live from its login.
    static constexpr std::chrono::seconds kTokenLifetime{3600};

    explicit MiniCrmAPIDataProvider(RoleAddress miniCRM, std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // POST "/login" with the user id (decimal text) and the API token. The
    // access expires kTokenLifetime after now (local time, see expiryText).
    Task<MiniCrmAccess> getAccess(std::string userId, std::string apiToken);
    // GET "/contacts": page `page` of 50, filtered by `search` when not empty.
    Task<ClientsData> getClientsList(std::int64_t page, std::string search, User user);
    // GET "/contacts/<id>"; an id that is no whole number fails with NotFound
    // before any request.
    Task<Client> getClientById(std::string clientId, User user);
    // POST "/contacts" without an id, PUT "/contacts/<id>" with one; the
    // directions are the form's direction objects in form order.
    Task<Client> saveClient(User user, std::vector<nlohmann::ordered_json> directions,
                            std::optional<std::int64_t> clientId, std::string fullName);
    // DELETE "/contacts/<id>".
    Task<void> removeClientContact(User user, std::int64_t contactId);
    // The contact with the id (a whole number), else the first contact that
    // the search for the number finds; the empty data when none matches.
    Task<CRMCallData> getCallerDataFromMiniCRM(User user, std::string number, std::optional<std::string> id);

    // "yyyy-MM-dd HH:mm:ss" in local time of `loginTime` plus the lifetime.
    static std::string expiryText(SystemTime loginTime);
    // The id of a contact as the paths take it: decimal digits only, fitting
    // 63 bits; none for "", "12a", "-1" and the like.
    static std::optional<std::int64_t> contactIdOf(const std::string& text);
    // The page list of one answer of the collection (exposed for tests).
    static ClientsData readClientsPage(const nlohmann::ordered_json& answer, std::int64_t pageAsked);

private:
    QString address(const QString& path) const;
    static ApiHeaders headersOf(const User& user);
    // The answer object, or ErrorResponse with its "message".
    static const nlohmann::ordered_json& answerOf(const ApiResponse& response);

    RoleAddress base_;
};

} // namespace tvy
