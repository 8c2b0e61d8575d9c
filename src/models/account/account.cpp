/*
 * Converts an account between JSON and its struct, and separates what may go to the cloud from
 * what stays local. Reading is strict for the identity and server fields, where a bad value
 * throws, and lenient for push tokens, managed records and the settings document, where it costs
 * only that part. toCloudJson and withSecretsOf are a pair: the first blanks the secrets, the
 * second puts them back from the local copy. The settings document is read here but not written by
 * toJson, so an account restored from that output falls back to the defaults in settings().
 */
#include "models/account/account.h"

#include "base/app_debug.h"
#include "models/settings/settings.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace tvy {

namespace {

// Elements in their text form: numbers become "101".
std::vector<std::string> textList(const Json& list, std::string_view key)
{
    if (!list.is_array())
        throw JsonFormatError("\"" + std::string(key) + "\" is not a list");
    std::vector<std::string> out;
    // A list such as ["100", 101] gives "100" and "101". Strings are taken by value because dump()
    // would keep their JSON quotes.
    for (const Json& e : list)
        out.push_back(e.is_string() ? e.get<std::string>() : e.dump());
    return out;
}

// Absent and unusable tokens both give nullopt. One bad value discards the whole map: {"a": "x",
// "b": 5} yields nothing, not just "a". A null value is legal and is kept as a key without a
// token.
std::optional<std::map<std::string, std::optional<std::string>>> pushTokensOf(const Json& json)
{
    const Json* v = modelJson.find(json, "pushTokens");
    if (!v || !v->is_object())
        return std::nullopt;
    std::map<std::string, std::optional<std::string>> out;
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (it->is_null())
            out[it.key()] = std::nullopt;
        else if (it->is_string())
            out[it.key()] = it->get<std::string>();
        else
            return std::nullopt; // not a map of texts: dropped, the account stays
    }
    return out;
}

// Writes an absent value as an explicit null, so the key is present in the output either way.
template <class T>
Json orNull(const std::optional<T>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

// Tells a missing record (nullopt) from one that is present but malformed, which becomes a record
// holding defaults.
template <class T>
std::optional<T> optRecord(const Json& json, const char* key)
{
    const Json* v = modelJson.find(json, key);
    if (!v)
        return std::nullopt;
    // The managed records are read leniently: a bad one gives defaults.
    return T::fromJson(*v);
}

} // namespace

AccountDepartment AccountDepartment::fromJson(const Json& json)
{
    return {modelJson.integer(json, "id"), modelJson.text(json, "name")};
}

Json AccountDepartment::toJson() const { return Json{{"id", id}, {"name", name}}; }

// Fills this object member by member, so a throw halfway leaves it partly overwritten. Every
// member is assigned or reset, which lets an already filled object be read again without keeping
// old values.
void Account::readFrom(const Json& json)
{
    modelJson.asObject(json, "the account");
    id = modelJson.integer(json, "id");
    kongAuthKey = modelJson.text(json, "kongAuthKey");
    employeeFio = modelJson.text(json, "employeeFio");
    ketuId = modelJson.optText(json, "ketuId");
    extensionNumber = modelJson.text(json, "extensionNumber");
    staffId = modelJson.integer(json, "staffId");
    userId = modelJson.integer(json, "userId");
    server = modelJson.text(json, "server");
    registrationServer = modelJson.text(json, "registrationServer");
    host = modelJson.text(json, "host");
    // The list is appended to below, so entries of an earlier read have to go first.
    departments.clear();
    for (const Json& d : modelJson.list(json, "departments"))
        departments.push_back(AccountDepartment::fromJson(modelJson.asObject(d, "a department")));
    // Looked up by hand because the elements may be numbers, which textList turns into text. The
    // member is required, unlike "turnServers" below.
    const Json* sips = modelJson.find(json, "sipForTvy");
    if (!sips)
        throw JsonFormatError("\"sipForTvy\" is missing");
    sipForTvy = textList(*sips, "sipForTvy");
    apiToken = modelJson.optText(json, "apiToken");
    userSocialNetworkId = modelJson.optText(json, "userSocialNetworkId");
    crmIntegrationExists = modelJson.boolean(json, "crmIntegrationExists", false);
    crmIntegrationEnabled = modelJson.boolean(json, "crmIntegrationEnabled", false);
    disableRequestContactsDataToCRM = modelJson.boolean(json, "disableRequestContactsDataToCRM", false);
    {
        const Json* s = modelJson.find(json, "settings");
        std::optional<std::string> text;
        if (s && s->is_string())
            text = s->get<std::string>();
        else if (s)
            text = s->dump(); // not text: fails decoding, giving the defaults
        // Without the member the pointer stays null and settings() serves the shared default
        // document, so no copy of it is made per account.
        cloudSettings.value = s ? std::make_shared<const Settings>(Settings::fromBase64(text)) : nullptr;
    }
    hasAccessToPowerDialer = modelJson.boolean(json, "hasAccessToPowerDialer", false);
    hasAccessToAllDialogs = modelJson.boolean(json, "hasAccessToAllDialogs", false);
    campaignsHasNumbersForPowerDialer = modelJson.boolean(json, "campaignsHasNumbersForPowerDialer", false);
    pushTokens = pushTokensOf(json);
    debugLevelCode = modelJson.optInteger(json, "debugLevel");
    turnTtl = modelJson.optInteger(json, "turnTtl");
    turnPassword = modelJson.optText(json, "turnPassword");
    // The reset matters on a repeated read: without it the relay servers of the previous document
    // would survive.
    if (const Json* servers = modelJson.find(json, "turnServers"))
        turnServers = textList(*servers, "turnServers");
    else
        turnServers.reset();
    // This flag and "messengersEnabled" default to true while the other flags default to false.
    // The values match the member initialisers in the header, so a default-built account and one
    // read without these keys agree.
    powerDialerEnabled = modelJson.boolean(json, "powerDialerEnabled", true);
    voiceBotEnabled = modelJson.boolean(json, "voiceBotEnabled", false);
    messengersEnabled = modelJson.boolean(json, "messengersEnabled", true);
    wrapUpTimeSettings = optRecord<WrapUpTimeSettings>(json, "wrapup_time");
    autoAnswerManagedSettings = optRecord<AutoAnswerManagedSettings>(json, "auto_answer");
    intercomUserHash = modelJson.optText(json, "intercomUserHash");
    photoUrl = modelJson.optText(json, "photoUrl");
}

// Reads into a local object, so a throw never hands the caller a half-read account.
Account Account::fromJson(const Json& json)
{
    Account a;
    a.readFrom(json);
    return a;
}

// The keys have to match those in readFrom, including the two in snake case, "wrapup_time" and
// "auto_answer", and "debugLevel", whose member is called debugLevelCode.
Json Account::toJson() const
{
    Json deps = Json::array();
    for (const auto& d : departments)
        deps.push_back(d.toJson());
    Json tokens = nullptr;
    // No map is written as null and an empty map as {}, so pushTokensOf can tell the two apart
    // when reading back.
    if (pushTokens) {
        tokens = Json::object();
        for (const auto& [k, v] : *pushTokens)
            tokens[k] = orNull(v);
    }
    return Json{{"id", id},
                {"kongAuthKey", kongAuthKey},
                {"employeeFio", employeeFio},
                {"ketuId", orNull(ketuId)},
                {"extensionNumber", extensionNumber},
                {"staffId", staffId},
                {"userId", userId},
                {"server", server},
                {"registrationServer", registrationServer},
                {"host", host},
                {"departments", std::move(deps)},
                {"sipForTvy", sipForTvy},
                {"apiToken", orNull(apiToken)},
                {"userSocialNetworkId", orNull(userSocialNetworkId)},
                {"crmIntegrationExists", crmIntegrationExists},
                {"crmIntegrationEnabled", crmIntegrationEnabled},
                {"disableRequestContactsDataToCRM", disableRequestContactsDataToCRM},
                {"hasAccessToPowerDialer", hasAccessToPowerDialer},
                {"hasAccessToAllDialogs", hasAccessToAllDialogs},
                {"campaignsHasNumbersForPowerDialer", campaignsHasNumbersForPowerDialer},
                {"pushTokens", std::move(tokens)},
                {"debugLevel", orNull(debugLevelCode)},
                {"turnTtl", orNull(turnTtl)},
                {"turnPassword", orNull(turnPassword)},
                {"turnServers", orNull(turnServers)},
                {"powerDialerEnabled", powerDialerEnabled},
                {"voiceBotEnabled", voiceBotEnabled},
                {"messengersEnabled", messengersEnabled},
                {"wrapup_time", wrapUpTimeSettings ? wrapUpTimeSettings->toJson() : Json(nullptr)},
                {"auto_answer", autoAnswerManagedSettings ? autoAnswerManagedSettings->toJson() : Json(nullptr)},
                {"intercomUserHash", orNull(intercomUserHash)},
                {"photoUrl", orNull(photoUrl)}};
}

// Starts from the full form and blanks the secrets, so a new field goes to the cloud unless it is
// blanked here too. The list has to stay in step with withSecretsOf.
Json Account::toCloudJson() const
{
    Json json = toJson();
    // An empty text rather than null, since readFrom reads this key as a plain required text and
    // the others as optional.
    json["kongAuthKey"] = "";
    json["apiToken"] = nullptr;
    json["pushTokens"] = nullptr;
    json["turnPassword"] = nullptr;
    // The password of a Google or Apple sign-in and the support chat's
    // identity hash: a settings copy on the backend is no place for either.
    json["userSocialNetworkId"] = nullptr;
    json["intercomUserHash"] = nullptr;
    return json;
}

// Restores exactly the six members toCloudJson blanks and leaves the rest as in this copy. A value
// absent in `local` overwrites too, so the result holds the local secrets and no mixture. Nothing
// here checks that both are the same account; the caller has to see to it.
Account Account::withSecretsOf(const Account& local) const
{
    Account merged = *this;
    merged.kongAuthKey = local.kongAuthKey;
    merged.apiToken = local.apiToken;
    merged.pushTokens = local.pushTokens;
    merged.turnPassword = local.turnPassword;
    merged.userSocialNetworkId = local.userSocialNetworkId;
    merged.intercomUserHash = local.intercomUserHash;
    return merged;
}

// The range check comes before the narrowing cast. With a 32-bit int, 4294967297 would otherwise
// wrap to 1 and pass for a real code.
DebugLevel Account::debugLevel() const
{
    if (!debugLevelCode || *debugLevelCode < INT_MIN || *debugLevelCode > INT_MAX)
        return DebugLevel::none;
    return debugLevelFromInt(static_cast<int>(*debugLevelCode));
}

// The reference points either into the document this account shares or to a static default. In the
// first case it is valid only while some owner keeps that document alive, so don't hold it past
// the account.
const Settings& Account::settings() const
{
    static const Settings defaults = Settings::defaultState();
    return cloudSettings.value ? *cloudSettings.value : defaults;
}

} // namespace tvy
