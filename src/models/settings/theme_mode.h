#pragma once

#include <optional>
#include <string_view>

namespace tvy {

enum class ThemeMode { system, light, dark };

inline std::string_view themeModeName(ThemeMode m)
{
    return m == ThemeMode::light ? "light" : m == ThemeMode::dark ? "dark" : "system";
}

// Exact, case-sensitive names only.
inline std::optional<ThemeMode> themeModeFromName(std::string_view name)
{
    for (auto m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        if (themeModeName(m) == name)
            return m;
    return std::nullopt;
}

} // namespace tvy
