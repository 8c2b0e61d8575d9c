/*
 * Builds the presence statuses and converts them, their timers and their initiators to and from
 * text. The ids 0 to 3 stand for fixed statuses whose name, colour and timer are set here; custom
 * ones get their colour from the timer. The colour is not stored but worked out again on reading.
 * Stored input falls back to Online, while the server's form throws.
 */
#include "models/account/app_status.h"

#include "platform/async/clock.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {
// A status without a timer gets the same colour as an unlimited one.
std::uint32_t colorOf(const std::optional<DndTimerValue>& timer)
{
    if (timer == DndTimerValue::oneHour)
        return 0xF2994A;
    if (timer == DndTimerValue::oneDay)
        return 0xF2BD4A;
    return 0xEB5757;
}

// A missing name means no timer, but an unknown one throws. fromJson turns that into Online;
// customFromServerJson lets it through to its caller.
std::optional<DndTimerValue> readTimer(const Json& json)
{
    auto name = modelJson.optText(json, "dndTimerValue");
    if (!name)
        return std::nullopt;
    auto timer = dndTimerValueFromName(*name);
    if (!timer)
        throw JsonFormatError("unknown dndTimerValue " + *name);
    return timer;
}
} // namespace

std::string_view dndTimerValueName(DndTimerValue v)
{
    switch (v) {
    case DndTimerValue::oneHour: return "oneHour";
    case DndTimerValue::oneDay: return "oneDay";
    case DndTimerValue::unlimited: return "unlimited";
    }
    // Reached only for a value outside the enumerators.
    return "unlimited";
}

// Computed from the moment of the call, so call it once when the status is set and keep the
// result; a later call gives a later end.
std::optional<std::chrono::system_clock::time_point> dndTimerValueUntil(DndTimerValue v)
{
    using namespace std::chrono;
    switch (v) {
    case DndTimerValue::oneHour: return clock().systemNow() + seconds(3600);
    case DndTimerValue::oneDay: return clock().systemNow() + seconds(86400);
    case DndTimerValue::unlimited: return std::nullopt;
    }
    return std::nullopt;
}

// Compares with dndTimerValueName, so both directions share one spelling. A new enumerator has to
// be added to this list or its name won't be recognised.
std::optional<DndTimerValue> dndTimerValueFromName(std::string_view name)
{
    for (auto v : {DndTimerValue::oneHour, DndTimerValue::oneDay, DndTimerValue::unlimited})
        if (dndTimerValueName(v) == name)
            return v;
    return std::nullopt;
}

std::optional<ChangeStatusInitiator> changeStatusInitiatorFromName(std::string_view name)
{
    if (name == "manager")
        return ChangeStatusInitiator::manager;
    if (name == "app")
        return ChangeStatusInitiator::app;
    // The text is "auto", but the enumerator is `automatic`, because auto is a C++ keyword.
    if (name == "auto")
        return ChangeStatusInitiator::automatic;
    if (name == "cci")
        return ChangeStatusInitiator::cci;
    return std::nullopt;
}

AppStatus AppStatus::online() { return {0, "Online", 0x59B75C, std::nullopt}; }
AppStatus AppStatus::dnd1h() { return {1, "Do not disturb (1h)", 0xF2994A, DndTimerValue::oneHour}; }
AppStatus AppStatus::dnd1d() { return {2, "Do not disturb (1d)", 0xF2BD4A, DndTimerValue::oneDay}; }
AppStatus AppStatus::dnd() { return {3, "Do not disturb", 0xEB5757, DndTimerValue::unlimited}; }

AppStatus AppStatus::custom(std::optional<DndTimerValue> timer, std::int64_t id, std::string name)
{
    return {id, std::move(name), colorOf(timer), timer};
}

// No timer counts as unlimited. The id is not looked at, so even Online would give do-not-disturb.
AppStatus AppStatus::regularStatusEquivalent() const
{
    if (dndTimerValue == DndTimerValue::oneHour)
        return dnd1h();
    if (dndTimerValue == DndTimerValue::oneDay)
        return dnd1d();
    return dnd();
}

AppStatus AppStatus::fromJson(const Json& json)
{
    try {
        const std::int64_t id = modelJson.integer(json, "id");
        auto name = modelJson.optText(json, "name");
        // Read before the id is examined, so an unknown timer name gives Online even for id 3.
        auto timer = readTimer(json);
        // For a fixed id the stored name and timer are ignored: {"id": 1, "name": "Busy"} gives
        // dnd1h() with its own name.
        switch (id) {
        case 0: return online();
        case 1: return dnd1h();
        case 2: return dnd1d();
        case 3: return dnd();
        default: break;
        }
        // Caught just below, so a negative id ends as Online too.
        if (id < 0)
            throw JsonFormatError("Invalid app status: " + std::to_string(id) + " " + name.value_or(""));
        return custom(timer, id, name.value_or("Custom"));
    } catch (const std::exception&) {
        return online();
    }
}

Json AppStatus::toJson() const
{
    return Json{{"id", id},
                {"name", name},
                {"dndTimerValue", dndTimerValue ? Json(dndTimerValueName(*dndTimerValue)) : Json(nullptr)}};
}

AppStatus AppStatus::customFromServerJson(const Json& json)
{
    return custom(readTimer(json), modelJson.integer(json, "id"), modelJson.text(json, "title"));
}

} // namespace tvy
