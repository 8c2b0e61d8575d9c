#pragma once

// The project's answer templates.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct DialogTemplateText {
    std::string language;
    std::string text;
    bool isDefault = false; // this version is the template's default

    // Strict.
    static DialogTemplateText fromJson(const nlohmann::ordered_json& json);
    bool operator==(const DialogTemplateText&) const = default;
};

struct DialogTemplate {
    std::string id;
    std::optional<std::string> name;
    std::vector<DialogTemplateText> texts;

    // "id" and "texts" strict.
    static DialogTemplate fromJson(const nlohmann::ordered_json& json);
    bool operator==(const DialogTemplate&) const = default;
};

struct DialogTemplateResponse {
    std::vector<DialogTemplate> templates;
    std::vector<std::string> languagesList;

    static DialogTemplateResponse empty() { return {}; }
    // An empty map gives empty(); "languagesList" may be a list or a map,
    // whose values are taken in order.
    static DialogTemplateResponse fromJson(const nlohmann::ordered_json& json);
    bool operator==(const DialogTemplateResponse&) const = default;
};

} // namespace tvy
