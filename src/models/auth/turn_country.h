#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace tvy {

// A TURN region offered for manual choice.
struct TurnCountry {
    std::int64_t id = 0;
    std::string name;
    bool operator==(const TurnCountry&) const = default;
    // "id" is any number (truncated); "name" a text or "" when absent.
    static TurnCountry fromJson(const nlohmann::ordered_json& j);
    nlohmann::ordered_json toJson() const;
};

} // namespace tvy
