#pragma once

// The CRM panel's states: nothing to show, a lookup under way with nothing to
// keep showing, the caller's data, or a failure.

#include "bloc/bloc/abstract_event.h"
#include "models/crm/crm_call_data.h"

#include <QMetaType>

#include <string>
#include <variant>

namespace tvy {

struct VistrelInfoCRMEmptyState : AbstractState {
    bool operator==(const VistrelInfoCRMEmptyState&) const = default;
};

struct VistrelInfoCRMLoadingState : AbstractState {
    bool operator==(const VistrelInfoCRMLoadingState&) const = default;
};

struct VistrelInfoCRMLoadedState : AbstractState {
    std::string number;
    CRMCallData crmCallData;
    bool fromWebhook = false; // shown data merged with pushed data
    bool operator==(const VistrelInfoCRMLoadedState&) const = default;
};

struct VistrelInfoCRMErrorState : AbstractState {
    std::string message;
    bool showMessage = false; // the message has still to be shown
    bool operator==(const VistrelInfoCRMErrorState&) const = default;
};

using VistrelInfoCRMState = std::variant<VistrelInfoCRMEmptyState, VistrelInfoCRMLoadingState,
                                         VistrelInfoCRMLoadedState, VistrelInfoCRMErrorState>;

// One alert to show, once.
struct VistrelInfoCRMAlert {
    std::string message;
    bool operator==(const VistrelInfoCRMAlert&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::VistrelInfoCRMAlert)
// The CRM data a call carries, handed to a panel.
Q_DECLARE_METATYPE(tvy::CRMCallData)
