#pragma once

// The agent's presence: Online, do-not-disturb for an hour, a day or without
// limit, or one of the project's custom statuses (ids 4 and up), which act as
// a do-not-disturb with a name of their own.

#include "models/settings/json_fields.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvy {

enum class DndTimerValue { oneHour, oneDay, unlimited };

std::string_view dndTimerValueName(DndTimerValue v);
// When a status with this timer ends, on the program's clock: an hour or a
// day from now; none for unlimited.
std::optional<std::chrono::system_clock::time_point> dndTimerValueUntil(DndTimerValue v);
std::optional<DndTimerValue> dndTimerValueFromName(std::string_view name);

enum class ChangeStatusInitiator { manager, app, automatic, cci };
// "manager", "app", "auto", "cci".
std::optional<ChangeStatusInitiator> changeStatusInitiatorFromName(std::string_view name);
// The change came from outside this application.
inline bool isExternalInitiator(ChangeStatusInitiator i) { return i != ChangeStatusInitiator::app; }

struct AppStatus {
    std::int64_t id = 0;
    std::string name = "Online";
    std::uint32_t color = 0x59B75C; // RGB
    std::optional<DndTimerValue> dndTimerValue;

    static AppStatus online();
    static AppStatus dnd1h();
    static AppStatus dnd1d();
    static AppStatus dnd();
    // A custom status, coloured by its timer value.
    static AppStatus custom(std::optional<DndTimerValue> timer, std::int64_t id, std::string name);

    bool isCustom() const { return id >= 4; }
    // The fixed status with the same timer value (for a custom status).
    AppStatus regularStatusEquivalent() const;

    // The stored form; never fails: bad input gives Online.
    static AppStatus fromJson(const Json& json);
    Json toJson() const;
    // A custom status in the server's form {"id", "title", "dndTimerValue"};
    // throws JsonFormatError on a missing or mistyped member.
    static AppStatus customFromServerJson(const Json& json);

    bool operator==(const AppStatus&) const = default;
};

} // namespace tvy
