#pragma once

// The backend's sign-in methods (role tvyBackendApi). Passwords leave only as
// digests taken with a fresh timestamp per call.

#include "api/api_data_provider.h"
#include "models/account/account.h"
#include "models/account/user.h"
#include "models/auth/authentication_status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// The operating system's name as the backend expects it in "platform".
std::string backendPlatformName();

// Orders a sign-in result: accounts with SIP names first, by host in
// descending UTF-16 order; accounts without one after them, in the order they
// came. A strict weak ordering (stable).
void sortSignInAccounts(std::vector<Account>& accounts);

class AuthenticationAPIDataProvider : public APIDataProvider {
public:
    // `sipRealm` answers the realm of the SIP digest at each call.
    AuthenticationAPIDataProvider(RoleAddress tvyBackendApi, std::function<std::string()> sipRealm,
                                  std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>(),
                                  std::string platform = backendPlatformName());
    ~AuthenticationAPIDataProvider() override;

    // "tvyApplicationGetSips": the person's accounts, sorted. Failures are not
    // converted here.
    virtual Task<std::vector<Account>> login(std::string login, std::string password, LoginType loginType,
                                             std::optional<std::int64_t> regionId);
    // "tvyApplicationAuthSips": the SIP password of the first chosen SIP name.
    virtual Task<std::string> authSips(std::string login, std::string password, std::vector<std::string> sips,
                                       LoginType loginType, std::int64_t projectId,
                                       std::optional<std::string> ketuId);
    // "tvyApplicationLogout": "result"."logout".
    virtual Task<bool> logout(std::vector<std::string> sips, std::int64_t projectId, LogoutInitiator initiator,
                              bool isForcedLogout);
    // "getTurnCreds": the first element of a non-empty result list.
    virtual Task<nlohmann::ordered_json> getTurnCredentials(std::string login, std::string password,
                                                            LoginType loginType,
                                                            std::optional<std::int64_t> regionId);
    // "getTurnRegions": the regions; an answer that is not a list gives none.
    virtual Task<std::vector<TurnCountry>> getTurnRegions();

    // Drops the signed-in agent's headers from every backend client (logout).
    static void clearUserHeadersOfAllClients();

    // The digest sent for `password` (exposed for tests).
    std::string digest(const std::string& login, const std::string& password, LoginType loginType,
                       const std::string& timestamp) const;

private:
    nlohmann::ordered_json credentialParams(const std::string& login, const std::string& password,
                                            LoginType loginType, std::optional<std::int64_t> regionId) const;

    RoleAddress base_;
    std::function<std::string()> realm_;
    std::string platform_;
};

} // namespace tvy
