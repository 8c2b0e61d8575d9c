#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace tvy {

// A TURN region offered for manual choice (one type for the sign-in's region
// list and the TURN services).
struct TurnCountry {
    std::int64_t id = 0;
    std::string name;
    bool operator==(const TurnCountry&) const = default;
    // "id" is any number (truncated); "name" a text or "" when absent.
    // Defined with the TURN services.
    static TurnCountry fromJson(const nlohmann::ordered_json& j);
    nlohmann::ordered_json toJson() const;
};

} // namespace tvy
