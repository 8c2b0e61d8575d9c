#pragma once

#include "models/power_dialer/power_dialer.h"

#include <cstdint>
#include <optional>

namespace tvy {

// The account's campaign flags are read again.
struct PowerDialerLoadEvent {};
// The next campaign row is fetched and dialled.
struct PowerDialerStartEvent {};
struct PowerDialerHasNewNumbersEvent {
    bool hasNumbers = false;
};
struct PowerDialerStaffWasAddedToPowerDialerEvent {};
// A campaign call ended normally while the dialer ran: the countdown starts.
struct PowerDialerCallEndedEvent {};
struct PowerDialerSetTimeForTimerEvent {
    int timeToCall = 0;
};
struct PowerDialerSetTimerValueEvent {
    bool isTimer = false;
};
struct PowerDialerSetPauseEvent {
    bool isPaused = true;
};
// How the call of a campaign row ended.
struct PowerDialerSendCallStatusEvent {
    std::int64_t campaignRowId = 0;
    PowerDialerCallCompletionStatus status = PowerDialerCallCompletionStatus::ok;
};

} // namespace tvy
