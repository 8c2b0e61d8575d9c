#pragma once

#include <string_view>

namespace tvy {

// The ICE transport policy of calls that use TURN.
enum class TurnMode { all, relay };

inline std::string_view turnModeName(TurnMode m) { return m == TurnMode::relay ? "relay" : "all"; }
// Any name but "relay" gives all.
inline TurnMode turnModeFromName(std::string_view name) { return name == "relay" ? TurnMode::relay : TurnMode::all; }

} // namespace tvy
