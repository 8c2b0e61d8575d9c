#pragma once

// One project account of the person who signs in, as the sign-in returns it,
// and the stored form of it within the settings document.

#include "models/account/managed_settings.h"
#include "models/settings/json_fields.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct Settings;
enum class DebugLevel;

struct AccountDepartment {
    std::int64_t id = 0;
    std::string name;

    static AccountDepartment fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AccountDepartment&) const = default;
};

// The settings document an account carries from the cloud. Takes no part in
// comparisons; empty means the default document.
struct AccountCloudSettings {
    std::shared_ptr<const Settings> value;
    bool operator==(const AccountCloudSettings&) const { return true; }
};

struct Account {
    std::int64_t id = 0;
    std::string kongAuthKey;
    std::string employeeFio;
    std::optional<std::string> ketuId;
    std::string extensionNumber;
    std::int64_t staffId = 0;
    std::int64_t userId = 0;
    std::string server;
    std::string registrationServer;
    std::string host;
    std::vector<AccountDepartment> departments;
    std::vector<std::string> sipForTvy;
    std::optional<std::string> apiToken;
    std::optional<std::string> userSocialNetworkId;
    bool crmIntegrationExists = false;
    bool crmIntegrationEnabled = false;
    bool disableRequestContactsDataToCRM = false;
    AccountCloudSettings cloudSettings;
    bool hasAccessToPowerDialer = false;
    bool hasAccessToAllDialogs = false;
    bool campaignsHasNumbersForPowerDialer = false;
    std::optional<std::map<std::string, std::optional<std::string>>> pushTokens;
    std::optional<std::int64_t> debugLevelCode; // JSON "debugLevel": the backend's debug level code
    std::optional<std::int64_t> turnTtl;
    std::optional<std::string> turnPassword;
    std::optional<std::vector<std::string>> turnServers;
    bool powerDialerEnabled = true;
    bool voiceBotEnabled = false;
    bool messengersEnabled = true;
    std::optional<WrapUpTimeSettings> wrapUpTimeSettings;
    std::optional<AutoAnswerManagedSettings> autoAnswerManagedSettings;
    std::optional<std::string> intercomUserHash;
    std::optional<std::string> photoUrl;

    // Throws JsonFormatError when a required member is missing or mistyped.
    static Account fromJson(const Json& json);
    // Never writes "settings".
    Json toJson() const;
    // The form that goes to the cloud with the settings document: as toJson,
    // without the auth key, the API token, the push tokens, the TURN
    // password, the social sign-in's id and the support chat's hash, which
    // never leave this computer.
    Json toCloudJson() const;
    // This account with the secrets of `local` (the same account as stored
    // here): a cloud copy carries none.
    Account withSecretsOf(const Account& local) const;

    // The debug level of the stored code (none for no code or an unknown one).
    DebugLevel debugLevel() const;

    // The cloud settings document, or the default one.
    const Settings& settings() const;

    bool operator==(const Account&) const = default;

protected:
    void readFrom(const Json& json);
};

} // namespace tvy
