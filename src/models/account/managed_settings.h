#pragma once

// Settings that the account's administrator manages on the server and that
// come with the account record: auto answer ("auto_answer") and wrap-up time
// ("wrapup_time"). A member of the wrong type (or a record that is no object)
// takes its default with a warning: it never fails the account or a live update.

#include "models/settings/json_fields.h"

#include <cstdint>
#include <optional>

namespace tvy {

struct AutoAnswerManagedSettings {
    bool enabled = false;
    std::optional<std::int64_t> delay;               // seconds
    std::optional<std::int64_t> timeoutBetweenCalls; // seconds

    static AutoAnswerManagedSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AutoAnswerManagedSettings&) const = default;
};

struct WrapUpTimeSettings {
    bool enabled = false;
    std::int64_t duration = 30; // seconds
    std::optional<std::int64_t> customStatusId;

    static WrapUpTimeSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const WrapUpTimeSettings&) const = default;
};

// The mini-CRM access carried by the user.
struct MiniCrmAccess {
    std::string token;
    std::string expired;

    static MiniCrmAccess fromJson(const Json& json);
    Json toJson() const; // "expired" first
    bool operator==(const MiniCrmAccess&) const = default;
};

} // namespace tvy
