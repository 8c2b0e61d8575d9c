#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// The ICE transport policy of calls that use TURN; its name is the policy
// value written to the settings and to the ICE configuration.
enum class TurnMode { all, relay };

inline std::string_view turnModeName(TurnMode m) { return m == TurnMode::relay ? "relay" : "all"; }
// "TurnMode.all" / "TurnMode.relay".
inline std::string turnModeText(TurnMode m) { return "TurnMode." + std::string(turnModeName(m)); }
// "relay" gives relay; any other name, or none, gives all.
inline TurnMode turnModeFromName(std::optional<std::string_view> name)
{
    return name && *name == "relay" ? TurnMode::relay : TurnMode::all;
}

} // namespace tvy
