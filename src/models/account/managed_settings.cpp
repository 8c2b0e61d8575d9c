/*
 * Reads and writes the records an administrator manages, and the mini-CRM access. For the two
 * managed records, objectOrEmpty first guarantees an object, then lenient guards each member
 * separately, so one bad member leaves its neighbours intact. The mini-CRM access has no such
 * guard.
 */
#include "models/account/managed_settings.h"

#include "base/app_logs.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {
Json orNull(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// A member of the wrong type takes the field's default: an administrator's
// typo must not cost the agent the sign-in or the live update.
template <class Read, class T>
T lenient(const char* record, const char* key, Read read, T fallback)
{
    // Only format errors are absorbed; other exceptions pass through. T comes from the fallback,
    // so its type has to be that of the field.
    try {
        return read();
    } catch (const JsonFormatError&) {
        log.w(record, std::string("\"") + key + "\" of the wrong type, default used");
        return fallback;
    }
}

const Json& objectOrEmpty(const Json& json, const char* record)
{
    // Static because a reference to it is returned; a local object would be gone by then.
    static const Json empty = Json::object();
    if (json.is_object())
        return json;
    log.w(record, "not an object, defaults used");
    return empty;
}
} // namespace

AutoAnswerManagedSettings AutoAnswerManagedSettings::fromJson(const Json& input)
{
    const char* tag = "AutoAnswerManagedSettings";
    const Json& json = objectOrEmpty(input, tag);
    // The values follow the declaration order of the struct. The last two share a type, so
    // swapping them would compile unnoticed.
    return {lenient(tag, "enabled", [&] { return modelJson.boolean(json, "enabled", false); }, false),
            lenient(tag, "delay", [&] { return modelJson.optInteger(json, "delay"); }, std::optional<std::int64_t>{}),
            lenient(tag, "timeout_between_calls", [&] { return modelJson.optInteger(json, "timeout_between_calls"); },
                    std::optional<std::int64_t>{})};
}

Json AutoAnswerManagedSettings::toJson() const
{
    return Json{{"enabled", enabled}, {"delay", orNull(delay)}, {"timeout_between_calls", orNull(timeoutBetweenCalls)}};
}

WrapUpTimeSettings WrapUpTimeSettings::fromJson(const Json& input)
{
    const char* tag = "WrapUpTimeSettings";
    const Json& json = objectOrEmpty(input, tag);
    return {lenient(tag, "enabled", [&] { return modelJson.boolean(json, "enabled", false); }, false),
            lenient(tag, "duration", [&] { return modelJson.integer(json, "duration", 30); }, std::int64_t{30}),
            lenient(tag, "custom_status_id", [&] { return modelJson.optInteger(json, "custom_status_id"); },
                    std::optional<std::int64_t>{})};
}

Json WrapUpTimeSettings::toJson() const
{
    return Json{{"enabled", enabled}, {"duration", duration}, {"custom_status_id", orNull(customStatusId)}};
}

// Strict: a bad member throws, and through User::fromJson it fails the whole user.
MiniCrmAccess MiniCrmAccess::fromJson(const Json& json)
{
    return {modelJson.text(json, "token"), modelJson.text(json, "expired")};
}

Json MiniCrmAccess::toJson() const { return Json{{"expired", expired}, {"token", token}}; }

} // namespace tvy
