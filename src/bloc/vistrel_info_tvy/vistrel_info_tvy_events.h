#pragma once

// The visitor panel's events.

#include "bloc/bloc/abstract_event.h"

#include <string>

namespace tvy {

struct VistrelInfoTVYEvent : AbstractEvent {};

// Load the insight of the client id, showing the loading state meanwhile.
struct VistrelInfoTVYRequestEvent : VistrelInfoTVYEvent {
    std::string clientId;
    bool operator==(const VistrelInfoTVYRequestEvent&) const = default;
};

// Load the shown visitor again in place (the shown insight stays until the
// answer). `live`: the visitor is on the site now; a reload after the
// connection came back is not live, since the visitor may have left.
struct VistrelInfoTVYAddClientLiveInSiteEvent : VistrelInfoTVYEvent {
    std::string clientId;
    bool live = true;
    bool operator==(const VistrelInfoTVYAddClientLiveInSiteEvent&) const = default;
};

struct VistrelInfoTVYSetEmptyStateEvent : VistrelInfoTVYEvent {
    bool operator==(const VistrelInfoTVYSetEmptyStateEvent&) const = default;
};

// The error's message has been shown.
struct VistrelInfoTVYShowErrorMessageEvent : VistrelInfoTVYEvent {
    std::string message;
    bool operator==(const VistrelInfoTVYShowErrorMessageEvent&) const = default;
};

} // namespace tvy
