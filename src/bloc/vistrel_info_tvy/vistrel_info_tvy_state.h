#pragma once

// The visitor panel's states: a load under way, nothing to show, the insight
// of a client id, or a failure.

#include "bloc/bloc/abstract_event.h"
#include "models/settings/settings_parts.h"
#include "models/vistrel_info/vistrel_info.h"

#include <QMetaType>

#include <cstdint>
#include <string>
#include <variant>

namespace tvy {

struct VistrelInfoTVYLoadingState : AbstractState {
    bool operator==(const VistrelInfoTVYLoadingState&) const = default;
};

struct VistrelInfoTVYEmptyState : AbstractState {
    bool operator==(const VistrelInfoTVYEmptyState&) const = default;
};

struct VistrelInfoTVYLoadedState : AbstractState {
    std::string clientId;
    VistrelInfo vistrelInfo;
    VistrelSettings settings; // as read when the answer came
    bool isLive = false;      // loaded because the visitor is on the site now
    std::int64_t liveTime = 0; // ms since the epoch of a live load; 0 otherwise
    bool operator==(const VistrelInfoTVYLoadedState&) const = default;
};

struct VistrelInfoTVYErrorState : AbstractState {
    std::string message;
    bool showMessage = false; // the message has still to be shown
    bool operator==(const VistrelInfoTVYErrorState&) const = default;
};

using VistrelInfoTVYState = std::variant<VistrelInfoTVYLoadingState, VistrelInfoTVYEmptyState,
                                         VistrelInfoTVYLoadedState, VistrelInfoTVYErrorState>;

// One alert to show, once.
struct VistrelInfoTVYAlert {
    std::string message;
    bool operator==(const VistrelInfoTVYAlert&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::VistrelInfoTVYAlert)
