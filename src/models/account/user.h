#pragma once

// The signed-in user: the chosen account plus what the sign-in adds. Holds
// the sign-in and SIP passwords: stored only in the local store, never logged.

#include "models/account/account.h"
#include "models/account/app_status.h"

#include <QDateTime>

#include <optional>
#include <string>

namespace tvy {

enum class LoginType { googleOauth, appleOauth, credentials };
std::string_view loginTypeName(LoginType t);
std::optional<LoginType> loginTypeFromName(std::string_view name);

struct User : Account {
    AppStatus appStatus;
    std::string username;
    std::string password;
    std::string tvyPassword;
    std::string tvySip;
    LoginType loginType = LoginType::credentials;
    std::optional<QDateTime> dndUntil; // local time
    std::optional<MiniCrmAccess> miniCrmAccess;

    // Every account field but the cloud settings and the push tokens.
    static User fromAccount(const Account& account, AppStatus appStatus, std::string username, std::string password,
                            std::string tvyPassword, std::string tvySip, std::optional<QDateTime> dndUntil,
                            std::optional<MiniCrmAccess> miniCrmAccess, LoginType loginType);

    // Throws JsonFormatError when a required member is missing or mistyped.
    static User fromJson(const Json& json);
    Json toJson() const;

    // The name to sign in again with and to ask TURN credentials for.
    std::string getUserNameForLogin() const;

    bool operator==(const User&) const = default;
};

} // namespace tvy
