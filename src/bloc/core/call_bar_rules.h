#pragma once

// Which call bars the main page and the call screen's header show for one
// state of the call engine, and the height they take. The view and the call
// screen's header both size themselves from these rules, so they live here
// as plain functions over the state.

#include "bloc/voip/voip_state.h"

#include <QString>

#include <optional>
#include <string>

namespace tvy {

struct CallBarsShown {
    bool activeBar = false;  // the call in conversation
    bool callingBar = false; // the one call ringing or being placed
    bool waitingBar = false; // "N calls waiting"
    bool singleRow = false;  // the one other call of two
    // The call the single row lists (set with singleRow).
    std::optional<std::string> rowCallId;

    bool operator==(const CallBarsShown&) const = default;
};

inline constexpr double kCallBarHeight = 60;

CallBarsShown callBarsShown(const VoIPState& state, bool showActiveCallBar);
// 60 for each bar shown: 0, 60 or 120.
double coreWaitingCallListCallBarPreferredHeight(const VoIPState& state, bool showActiveCallBar);
// Calls not yet answered plus held calls.
int waitingCallsCount(const VoIPState& state);

// The call screen is due by itself: the engine asks for it, the active call
// is still being set up or talking, and it was placed here (or it rings in
// and the agent wants the screen for those too). Power-dialer and listen-in
// calls never open it this way.
bool isAutoRouteDue(const VoIPState& state, bool expandCallView);

// What the second line of a call row says besides the duration.
enum class CallRowPhase { Duration, Incoming, Calling, None };
CallRowPhase callRowPhase(const ExtendedCall* call);

// Where a call is named: the bar of the call in conversation, the bar of
// the call ringing or being placed, or a row of the call list.
enum class CallBarPlace { Active, Calling, Row };
// The name a bar or row shows for a call: its client name, else its CRM
// data's, else what the place falls back on: the calling bar on the call's
// number, the active bar and the rows on the name the telephony data holds
// for the number (`telephonyName`: the number itself where it holds none).
// Formatted as the agent reads a party; empty when nothing names the call.
QString callBarName(const ExtendedCall& call, CallBarPlace place, const QString& telephonyName);

// Whether a call's SIP session is on hold here.
bool isCallHeld(const ExtendedCall& call);

} // namespace tvy
