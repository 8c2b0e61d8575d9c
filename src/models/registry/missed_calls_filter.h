#pragma once

#include <string_view>

namespace tvy {

// The missed calls of the whole project, or only the agent's own.
enum class MissedCallsFilter { all, own };

inline std::string_view missedCallsFilterName(MissedCallsFilter f) { return f == MissedCallsFilter::own ? "own" : "all"; }

// Any other name, also an empty one, gives all.
inline MissedCallsFilter missedCallsFilterFromName(std::string_view name)
{
    return name == "own" ? MissedCallsFilter::own : MissedCallsFilter::all;
}

} // namespace tvy
