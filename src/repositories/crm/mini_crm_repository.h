#pragma once

// The application's access to the platform's mini-CRM, with the token kept
// valid: every operation first makes sure the stored user holds a token with
// at least a minute left, logging in again otherwise. The token lives in the
// stored user record ("_user"), so every repository built on this one shares
// it. Base of the caller lookup, the contact book and the messenger
// repositories.

#include "data_providers/backend/mini_crm_api_data_provider.h"
#include "platform/async/cancelable_operation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class UserDataProvider;

class MiniCrmRepository {
public:
    MiniCrmRepository(UserDataProvider& users, MiniCrmAPIDataProvider& miniCrm);
    virtual ~MiniCrmRepository();
    MiniCrmRepository(const MiniCrmRepository&) = delete;
    MiniCrmRepository& operator=(const MiniCrmRepository&) = delete;

    // The stored user, with a token that has at least a minute left (a login
    // first when it has less, none, or an expiry that does not parse). Fails
    // without a stored user, or with the login's failure.
    Task<User> refreshUser();
    // Logs in again and gives the stored user.
    Task<User> refreshAccess();
    // Logs in with the stored user's API token and stores the new access in
    // the user record. Calls that meet a login under way share it, also one
    // of another mini-CRM repository over the same user store.
    Task<MiniCrmAccess> getAccess();

    Task<Client> getClientById(std::string clientId);
    // `directions`: the form's direction objects in form order.
    Task<Client> saveClient(std::vector<nlohmann::ordered_json> directions, std::optional<std::int64_t> clientId,
                            std::string fullName);
    // Page 1 of the contact list for the search text.
    Task<ClientsData> getClientsList(std::string search);

    // Whole minutes from `now` until the expiry text, truncated toward zero;
    // none when the text is not a local "yyyy-MM-dd HH:mm:ss".
    static std::optional<std::int64_t> minutesLeft(const std::string& expired, SystemTime now);

protected:
    UserDataProvider& userDataProvider() const { return users_; }
    MiniCrmAPIDataProvider& miniCrmDataProvider() const { return miniCrm_; }
    // The stored user; fails with UnauthorizedRequest when none is stored.
    User storedUser() const;

private:
    Task<MiniCrmAccess> login();

    UserDataProvider& users_;
    MiniCrmAPIDataProvider& miniCrm_;
    std::optional<CancelableOperation<MiniCrmAccess>> login_;
    bool ownsLogin_ = false; // login_ was started here (else shared from another repository)
};

} // namespace tvy
