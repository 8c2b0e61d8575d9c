#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// The answer of the version check: whether a newer build is offered and how
// urgently. All kinds but none carry the offered version.
struct NewVersionSeverity {
    enum class Kind { none, minor, major, critical, block };

    Kind kind = Kind::none;
    std::optional<std::string> version;

    // "minor", "major", "critical" and "block" (exactly) give their kinds;
    // any other text gives the none kind.
    static NewVersionSeverity fromString(std::string_view severity, std::optional<std::string> version);
    static const NewVersionSeverity& none();

    bool operator==(const NewVersionSeverity&) const = default;
};

} // namespace tvy
