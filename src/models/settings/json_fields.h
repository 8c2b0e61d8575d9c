#pragma once

// Lenient, per-field JSON reading for the data models: an absent or null
// member takes its default; a member of the wrong JSON type fails the whole
// record (JsonFormatError), and the record's reader decides the fallback.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

using Json = nlohmann::ordered_json;

struct JsonFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace jsonf {

// The member, or nullptr when absent or null. Throws when `object` is no object.
const Json* member(const Json& object, std::string_view key);
const Json& requireObject(const Json& value, std::string_view what);

bool boolean(const Json& o, std::string_view key, bool fallback);
std::string text(const Json& o, std::string_view key, std::string fallback);
// Any JSON number, taken as floating point.
double number(const Json& o, std::string_view key, double fallback);
// A whole JSON number (a fractional one fails).
std::int64_t integer(const Json& o, std::string_view key, std::int64_t fallback);

std::optional<bool> optBoolean(const Json& o, std::string_view key);
std::optional<std::string> optText(const Json& o, std::string_view key);
std::optional<std::int64_t> optInteger(const Json& o, std::string_view key);

// Present, not null, and of the type; else JsonFormatError.
std::string requireText(const Json& o, std::string_view key);
std::int64_t requireInteger(const Json& o, std::string_view key);

// A whole number as the settings keep it in text: optional sign and decimal
// digits, nothing else; nothing when it does not parse.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

} // namespace jsonf
} // namespace tvy
