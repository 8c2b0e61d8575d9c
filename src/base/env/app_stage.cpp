/*
 * Turns configuration roles into their names and back, and lets a JSON object replace a stage's
 * values. The name table and the ConfigRole enum expand from the same macro list, so an
 * enumerator's number is its index in both kRoleNames and values_. Overrides go through
 * roleFromName to find their slot in values_; the OAuth client id and the SIP CA file have their
 * own keys and fields.
 */
#include "base/env/app_stage.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvy {

namespace {
constexpr std::string_view kRoleNames[] = {
#define TVY_ROLE_NAME(name) #name,
    TVY_CONFIG_ROLES(TVY_ROLE_NAME)
#undef TVY_ROLE_NAME
};
static_assert(std::size(kRoleNames) == kConfigRoleCount);

constexpr std::string_view kClientIdKey = "googleOauthClientId";
constexpr std::string_view kSipCaKey = "sipCaCertificates";
} // namespace

std::string_view roleName(ConfigRole role) { return kRoleNames[static_cast<std::size_t>(role)]; }

std::optional<ConfigRole> roleFromName(std::string_view name)
{
    // The distance from the start of the table is the enumerator's value, which holds as long as
    // both come from TVY_CONFIG_ROLES.
    const auto it = std::find(std::begin(kRoleNames), std::end(kRoleNames), name);
    if (it == std::end(kRoleNames))
        return std::nullopt;
    return static_cast<ConfigRole>(it - std::begin(kRoleNames));
}

AppStage::~AppStage() = default;

nlohmann::ordered_json AppStage::googleOauthWebAppCredentials() const
{
    // An ordered object keeps insertion order; plain nlohmann::json would sort the keys.
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    m["clientId"] = googleOauthClientId_;
    m["redirectUri"] = appKelvora();
    m["scope"] = "https://www.googleapis.com/auth/userinfo.email https://www.googleapis.com/auth/userinfo.profile";
    m["responseType"] = "code";
    m["prompt"] = "select_account consent";
    return m;
}

void AppStage::applyOverrides(const nlohmann::json& overrides)
{
    if (!overrides.is_object())
        throw ConfigError("configuration overrides must be a JSON object");
    // Check everything first so that a bad entry changes nothing.
    for (const auto& [key, value] : overrides.items()) {
        if (key != kClientIdKey && key != kSipCaKey && !roleFromName(key))
            throw ConfigError("unknown configuration role \"" + key + "\"");
        if (!value.is_string())
            throw ConfigError("configuration role \"" + key + "\" must be a text");
    }
    // The first pass has rejected unknown names, so roleFromName cannot be empty when it is
    // dereferenced below.
    for (const auto& [key, value] : overrides.items()) {
        if (key == kClientIdKey)
            googleOauthClientId_ = value.get<std::string>();
        else if (key == kSipCaKey)
            sipCaCertificates_ = value.get<std::string>();
        else
            values_[static_cast<std::size_t>(*roleFromName(key))] = value.get<std::string>();
    }
}

} // namespace tvy
