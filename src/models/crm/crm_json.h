#pragma once

// Strict reading of the mini-CRM and CRM records: an absent or null member
// takes its default, a present member of another type makes the record
// unreadable (UnableToProcess, "Unable to process the data").

#include "base/api_exception.h"
#include "base/helpers/json_input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvy::crm_json {

using Json = nlohmann::ordered_json;

// The member, or nullptr when it is absent or null. `object` must be an object.
inline const Json* present(const Json& object, std::string_view key)
{
    if (!object.is_object())
        throw UnableToProcess();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

inline std::optional<std::string> optText(const Json& o, std::string_view key)
{
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw UnableToProcess();
    return v->get<std::string>();
}

inline std::optional<std::int64_t> optInteger(const Json& o, std::string_view key)
{
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (auto n = json_input::wholeNumber<std::int64_t>(*v))
        return n;
    throw UnableToProcess();
}

inline std::optional<bool> optBool(const Json& o, std::string_view key)
{
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw UnableToProcess();
    return v->get<bool>();
}

// The first of the keys that is present (not null) decides; "" when none is.
inline std::string textOf(const Json& o, std::string_view key, std::string_view fallbackKey = {})
{
    if (present(o, key) || fallbackKey.empty())
        return optText(o, key).value_or(std::string());
    return optText(o, fallbackKey).value_or(std::string());
}

template <class T>
T required(std::optional<T> value)
{
    if (!value)
        throw UnableToProcess();
    return std::move(*value);
}

// The member when it is a list; nullptr when absent or null.
inline const Json* optList(const Json& o, std::string_view key)
{
    const Json* v = present(o, key);
    if (v && !v->is_array())
        throw UnableToProcess();
    return v;
}

} // namespace tvy::crm_json
