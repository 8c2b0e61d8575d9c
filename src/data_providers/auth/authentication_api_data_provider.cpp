/*
 * Builds the JSON-RPC requests for sign-in, SIP passwords, logout and TURN data, and turns the
 * "result" of each answer into accounts, a string, a flag or JSON. Sign-in and TURN credentials
 * share credentialParams, while authSips assembles its own parameters around the same digest.
 * Failures take two paths: authSips, logout and getTurnCredentials catch them and hand them to
 * fail under the operation's name, whereas login and getTurnRegions let them through as they are.
 * Between calls the object holds only what its constructor received.
 */
#include "data_providers/auth/authentication_api_data_provider.h"

#include "base/app_logs.h"
#include "base/helpers/crypto_helper.h"

#include <QString>

#include <algorithm>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {
// An OAuth sign-in's login is a one-time authorization code: not for the log.
std::string loggableLogin(const std::string& login, LoginType loginType)
{
    return loginType == LoginType::credentials ? login : std::string("***");
}
// The same for the request the client logs: its "data" carries that login.
std::vector<std::string> hiddenLogin(LoginType loginType)
{
    if (loginType == LoginType::credentials)
        return {};
    // The path must match the place where credentialParams puts the login, "login" inside "data";
    // if that layout changes, this has to change with it.
    return {"/data/login"};
}
} // namespace

std::string backendPlatformName()
{
    // The backend knows desktop clients by this name, whatever the system.
    return "windows";
}

void sortSignInAccounts(std::vector<Account>& accounts)
{
    // With SIP accounts on hosts "alpha" and "beta" and one account without SIP names, the result
    // is beta, alpha, then the one without.
    std::stable_sort(accounts.begin(), accounts.end(), [](const Account& x, const Account& y) {
        const bool xs = !x.sipForTvy.empty();
        const bool ys = !y.sipForTvy.empty();
        // Exactly one of the two has SIP names, and that one goes first whatever the hosts are.
        if (xs != ys)
            return xs;
        // False in both directions makes such accounts equivalent, and the stable sort then leaves
        // them in place. Comparing their hosts here would reorder them.
        if (!xs)
            return false; // accounts without SIP names keep their order
        // The operands are swapped to get descending order: x goes first when y's host is the
        // smaller. Equal hosts compare as 0, which gives false both ways, as std::stable_sort
        // requires.
        return QString::compare(QString::fromStdString(y.host), QString::fromStdString(x.host),
                                Qt::CaseSensitive) < 0;
    });
}

// The role address and the realm are kept as callables and asked anew when a request is built, so
// a change in what they answer reaches the next request without a new provider.
AuthenticationAPIDataProvider::AuthenticationAPIDataProvider(RoleAddress tvyBackendApi,
                                                             std::function<std::string()> sipRealm,
                                                             std::unique_ptr<ApiClient> client, std::string platform)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi)), realm_(std::move(sipRealm)),
      platform_(std::move(platform))
{
}

AuthenticationAPIDataProvider::~AuthenticationAPIDataProvider() = default;

void AuthenticationAPIDataProvider::clearUserHeadersOfAllClients()
{
    ApiClient::clearUserHeadersOfAllClients();
}

// Chooses between two digest forms. A credentials login without '@', such as "1001", gets the SIP
// form, which mixes in the login and the realm. A login containing '@', or any other login type,
// gets the form made from the password and timestamp alone.
std::string AuthenticationAPIDataProvider::digest(const std::string& login, const std::string& password,
                                                  LoginType loginType, const std::string& timestamp) const
{
    // An empty std::function would throw when called, so a provider built without a realm source
    // uses an empty realm.
    if (loginType == LoginType::credentials && login.find('@') == std::string::npos)
        return crypto_helper::getSIPEncodedPassword(login, password, realm_ ? realm_() : std::string(), timestamp);
    return crypto_helper::getPAEncodedPassword(password, timestamp);
}

json AuthenticationAPIDataProvider::credentialParams(const std::string& login, const std::string& password,
                                                     LoginType loginType,
                                                     std::optional<std::int64_t> regionId) const
{
    // Taken once and used twice, in the "timestamp" field and inside the digest. Two separate
    // readings could differ, and the digest would then not belong to the timestamp sent with it.
    const std::string timestamp = crypto_helper::getTimestamp();
    json params = json::object();
    params["timestamp"] = timestamp;
    params["loginType"] = std::string(loginTypeName(loginType));
    // The braces form a JSON object, not an array, because each inner pair starts with a string.
    params["data"] = json{{"login", login}, {"password", digest(login, password, loginType, timestamp)}};
    params["platform"] = platform_;
    // The field is present either way: region 7 is sent as [7], and no region as an empty list.
    params["regionIds"] = regionId ? json::array({*regionId}) : json::array();
    return params;
}

Task<std::vector<Account>> AuthenticationAPIDataProvider::login(std::string login, std::string password,
                                                                LoginType loginType,
                                                                std::optional<std::int64_t> regionId)
{
    logCall("login", {{"login", loggableLogin(login, loginType)},
                      {"loginType", std::string(loginTypeName(loginType))},
                      {"regionId", regionId ? std::to_string(*regionId) : "null"}});
    const ApiResponse response =
        co_await apiClient().rpc("tvyApplicationGetSips", base_(), credentialParams(login, password, loginType, regionId),
                                 {}, hiddenLogin(loginType));
    // A missing "result" makes at() throw, and that exception leaves login unconverted, like the
    // UnableToProcess below.
    const json& result = bodyOf(response).at("result");
    if (!result.is_array())
        throw UnableToProcess();
    std::vector<Account> accounts;
    accounts.reserve(result.size());
    // An empty list is a valid answer and yields no accounts; it is up to the caller to treat that
    // as a failed sign-in or not.
    for (const json& entry : result)
        accounts.push_back(Account::fromJson(Json(entry)));
    sortSignInAccounts(accounts);
    co_return accounts;
}

Task<std::string> AuthenticationAPIDataProvider::authSips(std::string login, std::string password,
                                                          std::vector<std::string> sips, LoginType loginType,
                                                          std::int64_t projectId, std::optional<std::string> ketuId)
{
    logCall("authSips", {{"login", login}, {"loginType", std::string(loginTypeName(loginType))}});
    log.d(this, "authSips: username:" + login + " projectId:" + std::to_string(projectId) +
                    " ketuId:" + ketuId.value_or("null"));
    // Filled in the catch-all handler and handed to fail once that handler has ended. The
    // UnableToProcess thrown inside the try block takes this route too.
    std::exception_ptr failure;
    try {
        // As in credentialParams, one reading serves both the field and the digest, so the two
        // must stay together.
        const std::string timestamp = crypto_helper::getTimestamp();
        json params = json::object();
        params["timestamp"] = timestamp;
        params["loginType"] = std::string(loginTypeName(loginType));
        params["sips"] = sips;
        params["platform"] = platform_;
        params["data"] = json{{"login", login}, {"password", digest(login, password, loginType, timestamp)}};
        const ApiResponse response = co_await apiClient().rpc("tvyApplicationAuthSips", base_(), std::move(params));
        const json& result = bodyOf(response).at("result");
        // The order of the tests matters: at(0) is reached only for a non-empty array, and the
        // find below needs an object.
        if (!result.is_array() || result.empty() || !result.at(0).is_object())
            throw UnableToProcess();
        // All chosen SIP names are sent, but only the first element of the answer is read.
        const json& first = result.at(0);
        const auto it = first.find("tvyPassword");
        // A missing or non-string password counts as a failure, so an absent value is never
        // returned as an empty string.
        if (it == first.end() || !it->is_string())
            throw UnableToProcess();
        co_return it->get<std::string>();
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing follows this call, so the coroutine relies on fail not returning; running off the
    // end without a value would be undefined behaviour. The same holds for logout and
    // getTurnCredentials.
    fail("authSips", failure);
}

Task<bool> AuthenticationAPIDataProvider::logout(std::vector<std::string> sips, std::int64_t projectId,
                                                 LogoutInitiator initiator, bool isForcedLogout)
{
    logCall("logout", {{"projectId", std::to_string(projectId)},
                       {"logoutInitiator", std::string(logoutInitiatorName(initiator))},
                       {"isForcedLogout", isForcedLogout ? "true" : "false"}});
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["sips"] = sips;
        params["projectId"] = projectId;
        params["logoutInitiator"] = std::string(logoutInitiatorName(initiator));
        params["isForcedLogout"] = isForcedLogout;
        const ApiResponse response = co_await apiClient().rpc("tvyApplicationLogout", base_(), std::move(params));
        const json& result = bodyOf(response).at("result");
        // An answer of the wrong shape is a failure, whereas an object that does not confirm the
        // logout is an ordinary false.
        if (!result.is_object())
            throw UnableToProcess();
        const auto it = result.find("logout");
        // Only a real boolean true counts: {"logout": true} gives true, while {"logout": "true"}
        // and {} give false. The type test must precede get, which throws on a mismatch.
        co_return it != result.end() && it->is_boolean() && it->get<bool>();
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("logout", failure);
}

Task<json> AuthenticationAPIDataProvider::getTurnCredentials(std::string login, std::string password,
                                                             LoginType loginType,
                                                             std::optional<std::int64_t> regionId)
{
    logCall("getTurnCredentials", {{"login", loggableLogin(login, loginType)},
                                   {"loginType", std::string(loginTypeName(loginType))},
                                   {"regionId", regionId ? std::to_string(*regionId) : "null"}});
    std::exception_ptr failure;
    try {
        const ApiResponse response =
            co_await apiClient().rpc("getTurnCreds", base_(), credentialParams(login, password, loginType, regionId), {},
                                     hiddenLogin(loginType));
        const json& result = bodyOf(response).at("result");
        // The message names the JSON type received, so a null result ends in "null" and an empty
        // list in "array". The exception is caught below and goes through fail.
        if (!result.is_array() || result.empty())
            throw std::runtime_error(std::string("Unexpected result format from getTurnCredentials: ") +
                                     result.type_name());
        // The element is copied out as raw JSON with its fields unchecked, and further elements
        // are ignored.
        co_return result.at(0);
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getTurnCredentials", failure);
}

Task<std::vector<TurnCountry>> AuthenticationAPIDataProvider::getTurnRegions()
{
    logCall("getTurnRegions");
    const ApiResponse response = co_await apiClient().rpc("getTurnRegions", base_(), json::object());
    const json& result = bodyOf(response).at("result");
    std::vector<TurnCountry> regions;
    // Softer than the other calls: a result of another type is logged and gives an empty list,
    // which the caller cannot tell from a backend without regions. A failed request or a missing
    // "result" still throws.
    if (!result.is_array()) {
        log.w(this, std::string("Unexpected result format from getTurnRegions: ") + result.type_name());
        co_return regions;
    }
    for (const json& entry : result)
        regions.push_back(TurnCountry::fromJson(entry));
    co_return regions;
}

} // namespace tvy
