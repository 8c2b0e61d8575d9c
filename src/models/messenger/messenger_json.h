#pragma once

// Reading the messenger service's JSON. A strict read fails with the JSON
// library's type error when the member is absent, null or of another type; a
// lenient read gives none for an absent or null member and fails the same way
// for a member of another type. The service client reports either failure as
// unprocessable data.

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvy::messenger_json {

using Json = nlohmann::ordered_json;

// The member, or nullptr when absent or null. A type error when `object` is
// no object.
const Json* find(const Json& object, std::string_view key);
[[noreturn]] void typeError(std::string_view key, std::string_view expected);

std::string text(const Json& o, std::string_view key);
bool boolean(const Json& o, std::string_view key);
std::int64_t integer(const Json& o, std::string_view key);
const Json& list(const Json& o, std::string_view key);

std::optional<std::string> optText(const Json& o, std::string_view key);
std::optional<bool> optBoolean(const Json& o, std::string_view key);
std::optional<std::int64_t> optInteger(const Json& o, std::string_view key);

// The text form of any value: a text as it is, null as "null", anything else
// as JSON writes it (0.0 stays "0.0").
std::string textForm(const Json& value);

// Seconds since 1970 UTC (a whole number) or a non-empty ISO-8601 text, in
// local time; none for anything else.
std::optional<QDateTime> time(const Json* value);

} // namespace tvy::messenger_json
