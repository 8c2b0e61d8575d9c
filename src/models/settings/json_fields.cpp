#include "models/settings/json_fields.h"

#include "base/helpers/json_input.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace tvy::jsonf {

namespace {
[[noreturn]] void wrongType(std::string_view key, const char* expected)
{
    throw JsonFormatError("\"" + std::string(key) + "\" is not " + expected);
}
} // namespace

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw JsonFormatError(std::string(what) + " is not a JSON object");
    return value;
}

const Json* member(const Json& object, std::string_view key)
{
    requireObject(object, "the record");
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<bool> optBoolean(const Json& o, std::string_view key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "a boolean");
    return v->get<bool>();
}

std::optional<std::string> optText(const Json& o, std::string_view key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text");
    return v->get<std::string>();
}

std::optional<std::int64_t> optInteger(const Json& o, std::string_view key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    if (auto n = json_input::wholeNumber<std::int64_t>(*v))
        return n;
    wrongType(key, "a whole number in range");
}

bool boolean(const Json& o, std::string_view key, bool fallback) { return optBoolean(o, key).value_or(fallback); }

std::string text(const Json& o, std::string_view key, std::string fallback)
{
    auto v = optText(o, key);
    return v ? std::move(*v) : std::move(fallback);
}

double number(const Json& o, std::string_view key, double fallback)
{
    const Json* v = member(o, key);
    if (!v)
        return fallback;
    if (auto n = json_input::realNumber(*v))
        return *n;
    wrongType(key, "a number");
}

std::int64_t integer(const Json& o, std::string_view key, std::int64_t fallback)
{
    return optInteger(o, key).value_or(fallback);
}

std::string requireText(const Json& o, std::string_view key)
{
    auto v = optText(o, key);
    if (!v)
        wrongType(key, "present");
    return *v;
}

std::int64_t requireInteger(const Json& o, std::string_view key)
{
    auto v = optInteger(o, key);
    if (!v)
        wrongType(key, "present");
    return *v;
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace tvy::jsonf
