/*
 * Builds masked copies of JSON bodies and URLs for the log, leaving the input as it was.
 * loggable() walks the value recursively and decides by key what to replace; loggableHiding()
 * first overwrites values at given positions in a copy, then sends that copy through the same
 * walk. The name and query rules come from the program-wide masking functions.
 */
#include "api/api_masking.h"

#include "base/log_masking.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvy::api_masking {

bool isSecretName(std::string_view name) { return tvy::isSecretName(name); }

std::string sizeOf(std::string_view personalText)
{
    // Characters, not bytes: UTF-8 continuation bytes are not counted.
    std::size_t n = 0;
    // Two-byte "é" is C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, giving 1.
    for (unsigned char c : personalText)
        n += (c & 0xC0) != 0x80;
    return "<" + std::to_string(n) + " chars>";
}

namespace {
nlohmann::ordered_json personal(const nlohmann::ordered_json& value)
{
    if (value.is_string())
        return sizeOf(value.get_ref<const std::string&>());
    if (value.is_array() || value.is_object())
        return "<" + std::to_string(value.size()) + " items>";
    return value;
}
} // namespace

nlohmann::ordered_json loggable(const nlohmann::ordered_json& value, const std::vector<std::string>& personalKeys)
{
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // The secret test comes first, so a key that is also in `personalKeys` shows "***" and not
        // a size.
        for (const auto& [key, item] : value.items()) {
            // "settings" carries the whole settings document in base64,
            // account credentials included.
            if (key == "settings" || isSecretMember(key, item))
                out[key] = kMaskedValue;
            else if (std::find(personalKeys.begin(), personalKeys.end(), key) != personalKeys.end())
                out[key] = personal(item);
            else
                out[key] = loggable(item, personalKeys);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // The same rules go down into each item: [{"settings": "abc"}] becomes [{"settings":
        // "***"}].
        for (const auto& item : value)
            out.push_back(loggable(item, personalKeys));
        return out;
    }
    return value;
}

nlohmann::ordered_json loggableHiding(const nlohmann::ordered_json& value, const std::vector<std::string>& hidden,
                                      const std::vector<std::string>& personalKeys)
{
    if (hidden.empty())
        return loggable(value, personalKeys);
    nlohmann::ordered_json copy = value;
    for (const auto& text : hidden) {
        try {
            const nlohmann::ordered_json::json_pointer pointer(text);
            // Writing through a pointer creates a missing member, so without this test the log
            // would show fields the body never had.
            if (copy.contains(pointer))
                copy[pointer] = kMaskedValue;
        } catch (const nlohmann::json::exception&) {
            // A malformed pointer hides nothing; the rest is still masked.
        }
    }
    return loggable(copy, personalKeys);
}

QString loggableUrl(const QString& url) { return QString::fromStdString(maskQuery(url.toStdString())); }

} // namespace tvy::api_masking
