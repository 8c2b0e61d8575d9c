#pragma once

// The CRM panel's events.

#include "bloc/bloc/abstract_event.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tvy {

struct VistrelInfoCRMEvent : AbstractEvent {};

// Look the number up, or, with `webhookData`, show the CRM data pushed for it.
struct VistrelInfoCRMRequestEvent : VistrelInfoCRMEvent {
    std::string number;
    std::optional<std::string> id;         // mini-CRM contact id
    std::optional<std::string> leadId;     // CRM lead id
    std::optional<std::string> externalId; // CRM contact id
    std::optional<nlohmann::ordered_json> webhookData;
    bool operator==(const VistrelInfoCRMRequestEvent&) const = default;
};

// The error's message has been shown.
struct VistrelInfoCRMShowErrorMessageEvent : VistrelInfoCRMEvent {
    std::string message;
    bool operator==(const VistrelInfoCRMShowErrorMessageEvent&) const = default;
};

} // namespace tvy
