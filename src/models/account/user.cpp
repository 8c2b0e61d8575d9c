/*
 * Combines an account with the sign-in data into a user, and stores and restores the result. Both
 * a fresh sign-in and a restored document can go through fromAccount, which drops the cloud
 * settings and push tokens, so a restored user has neither. Reading is strict except for the
 * status and the account's lenient parts.
 */
#include "models/account/user.h"

#include <nlohmann/json.hpp>

namespace tvy {

std::string_view loginTypeName(LoginType t)
{
    switch (t) {
    case LoginType::googleOauth: return "googleOauth";
    case LoginType::appleOauth: return "appleOauth";
    case LoginType::credentials: return "credentials";
    }
    return "credentials";
}

// Matches the exact spelling of loginTypeName, case included. A new login type has to be added to
// this list as well, or stored users with it can't be read.
std::optional<LoginType> loginTypeFromName(std::string_view name)
{
    for (auto t : {LoginType::googleOauth, LoginType::appleOauth, LoginType::credentials})
        if (loginTypeName(t) == name)
            return t;
    return std::nullopt;
}

User User::fromAccount(const Account& account, AppStatus appStatus, std::string username, std::string password,
                       std::string tvyPassword, std::string tvySip, std::optional<QDateTime> dndUntil,
                       std::optional<MiniCrmAccess> miniCrmAccess, LoginType loginType)
{
    User u;
    // Assigns only the Account part of the user; the members User adds are set one by one below.
    static_cast<Account&>(u) = account;
    // Must follow the assignment above, which has just copied both members in.
    u.cloudSettings = {};
    u.pushTokens.reset();
    u.appStatus = std::move(appStatus);
    u.username = std::move(username);
    u.password = std::move(password);
    u.tvyPassword = std::move(tvyPassword);
    u.tvySip = std::move(tvySip);
    u.dndUntil = std::move(dndUntil);
    u.miniCrmAccess = std::move(miniCrmAccess);
    u.loginType = loginType;
    return u;
}

User User::fromJson(const Json& json)
{
    Account account = Account::fromJson(json);
    const Json& status = modelJson.object(json, "appStatus");
    auto typeName = modelJson.text(json, "loginType");
    auto type = loginTypeFromName(typeName);
    if (!type)
        throw JsonFormatError("unknown loginType " + typeName);
    std::optional<QDateTime> dnd;
    if (auto text = modelJson.optText(json, "dndUntil")) {
        // Accepts text with or without an offset. Text without one is taken as local time, the
        // form toJson writes; 10:00Z on a machine at UTC+3 becomes 13:00.
        QDateTime t = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODateWithMs);
        if (!t.isValid())
            throw JsonFormatError("\"dndUntil\" is not an ISO-8601 date-time");
        dnd = t.toLocalTime();
    }
    std::optional<MiniCrmAccess> crm;
    if (const Json* m = modelJson.find(json, "miniCrmAccess"))
        crm = MiniCrmAccess::fromJson(modelJson.asObject(*m, "miniCrmAccess"));
    // A malformed status gives Online here instead of failing the user.
    return fromAccount(account, AppStatus::fromJson(status), modelJson.text(json, "username"),
                       modelJson.text(json, "password"), modelJson.text(json, "tvyPassword"),
                       modelJson.text(json, "tvySip"), dnd, crm, *type);
}

Json User::toJson() const
{
    // These keys come first in the document. Those that Account also writes, such as "apiToken",
    // are overwritten below with the same value.
    Json j{{"appStatus", appStatus.toJson()},
           {"username", username},
           {"password", password},
           {"tvyPassword", tvyPassword},
           {"tvySip", tvySip},
           {"apiToken", apiToken ? Json(*apiToken) : Json(nullptr)},
           {"crmIntegrationExists", crmIntegrationExists},
           {"loginType", loginTypeName(loginType)},
           {"dndUntil", dndUntil ? Json(dndUntil->toLocalTime().toString(Qt::ISODateWithMs).toStdString())
                                 : Json(nullptr)},
           {"miniCrmAccess", miniCrmAccess ? miniCrmAccess->toJson() : Json(nullptr)},
           {"hasAccessToPowerDialer", hasAccessToPowerDialer},
           {"campaignsHasNumbersForPowerDialer", campaignsHasNumbersForPowerDialer}};
    // Qualified so that the base version runs; a plain toJson() would call this method again
    // without end.
    const Json account = Account::toJson();
    for (auto it = account.begin(); it != account.end(); ++it)
        j[it.key()] = *it; // a key already written keeps its place
    return j;
}

// An Apple sign-in without a stored social id falls through to the numeric user id, as a Google
// one does: userId 4711 gives "4711".
std::string User::getUserNameForLogin() const
{
    if (loginType == LoginType::credentials)
        return username;
    if (loginType == LoginType::appleOauth && userSocialNetworkId)
        return *userSocialNetworkId;
    return std::to_string(userId);
}

} // namespace tvy
