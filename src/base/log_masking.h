#pragma once

// Secrets never reach the log: values of keys and query parameters whose name
// contains password, token, secret, credential, code, api key, auth key or
// authorization (in any letter case, "api"/"auth" and "key" joined by nothing,
// "-" or "_") are written as "***". A number under a "code" name stays: codes
// that are secrets (sign-in codes) are texts, and error and status codes are
// what a log is read for.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace tvy {

inline constexpr std::string_view kMaskedValue = "***";

// Whether a key or parameter name names a secret ("accessToken",
// "API_KEY", "Authorization", "x-auth-key", "code", "credentials" do;
// "author" does not).
bool isSecretName(std::string_view name);
// Whether the member `name` with `value` is logged as "***": a secret name,
// except a number under a name that is secret only for holding "code".
bool isSecretMember(std::string_view name, const nlohmann::ordered_json& value);
bool isSecretMember(std::string_view name, const nlohmann::json& value);

// A copy of `value` in which every object member with a secret name, at any
// depth (inside objects and lists), has the value "***". Key order is kept.
nlohmann::ordered_json maskSecrets(const nlohmann::ordered_json& value);
nlohmann::json maskSecrets(const nlohmann::json& value);

// `url` with the values of secret query parameters, and the password of its
// user information, written as "***". Everything else is left as it was.
std::string maskQuery(std::string_view url);

} // namespace tvy
