#pragma once

#include "models/settings/json_fields.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tvy {

// The build information stored at the last start.
struct AppInfo {
    std::string name;
    std::string version;
    std::string branch;
    std::string commit;
    std::string platform;

    // Every field required, as text; throws JsonFormatError otherwise.
    static AppInfo fromJson(const Json& json)
    {
        return {modelJson.text(json, "name"), modelJson.text(json, "version"),
                modelJson.text(json, "branch"), modelJson.text(json, "commit"),
                modelJson.text(json, "platform")};
    }
    Json toJson() const
    {
        return Json{{"name", name}, {"version", version}, {"branch", branch}, {"commit", commit}, {"platform", platform}};
    }
    bool operator==(const AppInfo&) const = default;
};

} // namespace tvy
