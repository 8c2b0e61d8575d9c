#pragma once

// Masked copies of what the backend client logs: values under secret keys and
// secret query parameters become "***" (the program-wide rules of
// app/log_masking.h, plus the settings document). What is sent is never
// changed.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tvy::api_masking {

// Whether a key or parameter name holds a secret (case-insensitive match of
// password|token|secret|api[-_]?key|auth[-_]?key|authorization anywhere).
bool isSecretName(std::string_view name);

// Maps keep their keys and order; secret keys (and the key "settings", which
// carries the whole settings document) get "***"; lists are masked item by
// item; other values stay. A value under one of `personalKeys` (texts,
// numbers and names of people) shows only its size: "<12 chars>" for a text,
// "<3 items>" for a list or map.
nlohmann::ordered_json loggable(const nlohmann::ordered_json& value, const std::vector<std::string>& personalKeys = {});

// "<12 chars>": the size of a personal text, for the log.
std::string sizeOf(std::string_view personalText);
// As above; the values at the JSON pointers `hidden` (where present) get "***"
// as well, whatever their names.
nlohmann::ordered_json loggableHiding(const nlohmann::ordered_json& value, const std::vector<std::string>& hidden,
                                      const std::vector<std::string>& personalKeys = {});

// Secret query parameters get "***"; the path and the fragment stay.
QString loggableUrl(const QString& url);

} // namespace tvy::api_masking
