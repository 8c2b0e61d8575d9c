#include "models/auth/turn_country.h"

#include "base/helpers/json_input.h"

#include <nlohmann/json.hpp>

namespace tvy {

TurnCountry TurnCountry::fromJson(const nlohmann::ordered_json& j)
{
    TurnCountry c;
    if (auto it = j.find("id"); it != j.end())
        c.id = json_input::truncatedNumber<std::int64_t>(*it).value_or(c.id);
    if (auto it = j.find("name"); it != j.end() && it->is_string())
        c.name = it->get<std::string>();
    return c;
}

nlohmann::ordered_json TurnCountry::toJson() const
{
    nlohmann::ordered_json j;
    j["id"] = id;
    j["name"] = name;
    return j;
}

} // namespace tvy
