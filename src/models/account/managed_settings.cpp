#include "models/account/managed_settings.h"

#include <nlohmann/json.hpp>

namespace tvy {

using namespace jsonf;

namespace {
Json orNull(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }
} // namespace

AutoAnswerManagedSettings AutoAnswerManagedSettings::fromJson(const Json& json)
{
    requireObject(json, "auto_answer");
    return {boolean(json, "enabled", false), optInteger(json, "delay"), optInteger(json, "timeout_between_calls")};
}

Json AutoAnswerManagedSettings::toJson() const
{
    return Json{{"enabled", enabled}, {"delay", orNull(delay)}, {"timeout_between_calls", orNull(timeoutBetweenCalls)}};
}

WrapUpTimeSettings WrapUpTimeSettings::fromJson(const Json& json)
{
    requireObject(json, "wrapup_time");
    return {boolean(json, "enabled", false), integer(json, "duration", 30), optInteger(json, "custom_status_id")};
}

Json WrapUpTimeSettings::toJson() const
{
    return Json{{"enabled", enabled}, {"duration", duration}, {"custom_status_id", orNull(customStatusId)}};
}

MiniCrmAccess MiniCrmAccess::fromJson(const Json& json)
{
    return {requireText(json, "token"), requireText(json, "expired")};
}

Json MiniCrmAccess::toJson() const { return Json{{"expired", expired}, {"token", token}}; }

} // namespace tvy
