#pragma once

#include "base/env/config_roles.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <stdexcept>
#include <string>

namespace tvy {

// A configuration file or value that cannot be used.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A configuration stage: answers, by role, for every configuration value of
// the build.
class AppStage {
public:
    virtual ~AppStage();

    // The stage's text form ("ProdStage").
    virtual std::string name() const = 0;

    const std::string& value(ConfigRole role) const { return values_[static_cast<std::size_t>(role)]; }

#define TVY_ROLE_GETTER(role)                                                                                \
    const std::string& role() const { return value(ConfigRole::role); }
    TVY_CONFIG_ROLES(TVY_ROLE_GETTER)
#undef TVY_ROLE_GETTER

    // The OAuth web-client id of the application.
    const std::string& googleOauthClientId() const { return googleOauthClientId_; }

    // A PEM file of certificate authorities that the SIP connection trusts
    // besides the system's (a test stack's own CA); empty for none.
    const std::string& sipCaCertificates() const { return sipCaCertificates_; }

    // The Google sign-in parameters, in this order: "clientId", "redirectUri"
    // (the appKelvora value), "scope", "responseType", "prompt".
    nlohmann::ordered_json googleOauthWebAppCredentials() const;

    // Replaces the values named in `overrides`, a JSON object of role name to
    // text ("googleOauthClientId" names the OAuth client id,
    // "sipCaCertificates" the SIP connection's extra CA file). Unknown names
    // and values that are not texts fail with ConfigError, leaving the stage
    // unchanged.
    void applyOverrides(const nlohmann::json& overrides);

protected:
    AppStage() = default;
    std::array<std::string, kConfigRoleCount> values_;
    std::string googleOauthClientId_;
    std::string sipCaCertificates_;
};

} // namespace tvy
