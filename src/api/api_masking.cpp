#include "api/api_masking.h"

#include "base/log_masking.h"

#include <nlohmann/json.hpp>

namespace tvy::api_masking {

bool isSecretName(std::string_view name) { return tvy::isSecretName(name); }

nlohmann::ordered_json loggable(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [key, item] : value.items()) {
            // "settings" carries the whole settings document in base64,
            // account credentials included.
            if (key == "settings" || isSecretMember(key, item))
                out[key] = kMaskedValue;
            else
                out[key] = loggable(item);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value)
            out.push_back(loggable(item));
        return out;
    }
    return value;
}

nlohmann::ordered_json loggable(const nlohmann::ordered_json& value, const std::vector<std::string>& hidden)
{
    if (hidden.empty())
        return loggable(value);
    nlohmann::ordered_json copy = value;
    for (const auto& text : hidden) {
        try {
            const nlohmann::ordered_json::json_pointer pointer(text);
            if (copy.contains(pointer))
                copy[pointer] = kMaskedValue;
        } catch (const nlohmann::json::exception&) {
            // A malformed pointer hides nothing; the rest is still masked.
        }
    }
    return loggable(copy);
}

QString loggableUrl(const QString& url) { return QString::fromStdString(maskQuery(url.toStdString())); }

} // namespace tvy::api_masking
