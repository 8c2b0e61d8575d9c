#pragma once

// Secrets never reach the log: values of keys and query parameters whose name
// contains password, token, secret, api key, auth key or authorization (in any
// letter case, "api"/"auth" and "key" joined by nothing, "-" or "_") are
// written as "***".

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace tvy {

inline constexpr std::string_view kMaskedValue = "***";

// Whether a key or parameter name names a secret ("accessToken",
// "API_KEY", "Authorization", "x-auth-key" do; "author" does not).
bool isSecretName(std::string_view name);

// A copy of `value` in which every object member with a secret name, at any
// depth (inside objects and lists), has the value "***". Key order is kept.
nlohmann::ordered_json maskSecrets(const nlohmann::ordered_json& value);
nlohmann::json maskSecrets(const nlohmann::json& value);

// `url` with the values of secret query parameters, and the password of its
// user information, written as "***". Everything else is left as it was.
std::string maskQuery(std::string_view url);

} // namespace tvy
