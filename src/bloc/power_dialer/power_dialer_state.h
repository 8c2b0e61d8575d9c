#pragma once

#include "models/power_dialer/power_dialer.h"

#include <optional>
#include <string>
#include <variant>

namespace tvy {

// A campaign row is being fetched.
struct PowerDialerLoadingState {
    bool operator==(const PowerDialerLoadingState&) const = default;
};

struct PowerDialerLoadedState {
    // The agent (or the call engine) paused the dialer.
    bool isPaused = false;
    // The countdown to the next call runs.
    bool isTimer = false;
    // Seconds left in the countdown; 0 when none runs.
    int timeToCall = 0;
    // Started and not stopped since.
    bool isStarted = false;
    bool campaignsHasNumbersForPowerDialer = false;
    bool hasAccessToPowerDialer = false;
    // The row being worked; takes no part in equality.
    std::optional<PowerDialer> powerDialerData;

    // Not started, no countdown, no row.
    static PowerDialerLoadedState fresh(bool campaignsHasNumbers, bool hasAccess)
    {
        PowerDialerLoadedState s;
        s.campaignsHasNumbersForPowerDialer = campaignsHasNumbers;
        s.hasAccessToPowerDialer = hasAccess;
        return s;
    }
    // Started, not paused, the flags and the row given.
    bool runs() const
    {
        return hasAccessToPowerDialer && campaignsHasNumbersForPowerDialer && isStarted && !isPaused;
    }
    bool operator==(const PowerDialerLoadedState& o) const
    {
        return isPaused == o.isPaused && isTimer == o.isTimer && timeToCall == o.timeToCall &&
               isStarted == o.isStarted && campaignsHasNumbersForPowerDialer == o.campaignsHasNumbersForPowerDialer &&
               hasAccessToPowerDialer == o.hasAccessToPowerDialer;
    }
};

// A handler failed; `message` is the failure's text.
struct PowerDialerErrorState {
    std::string message;
    bool operator==(const PowerDialerErrorState&) const = default;
};

using PowerDialerState = std::variant<PowerDialerLoadingState, PowerDialerLoadedState, PowerDialerErrorState>;

// "PowerDialerLoadingState", "PowerDialerLoadedState" or "PowerDialerErrorState".
const char* stateName(const PowerDialerState& state);

} // namespace tvy
