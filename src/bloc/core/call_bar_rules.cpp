/*
 * Derives the bars, their height, the row texts and the automatic opening of the call screen from
 * one engine state. The functions keep nothing between calls, so the same state gives the same
 * answer. `callBarsShown` is the base: the waiting bar rules out the calling bar, and either of
 * them rules out the single row. The height is counted from that same result, so size and content
 * agree.
 */
#include "bloc/core/call_bar_rules.h"

#include "extensions/call_abstract_display.h"
#include "models/calls/call_session.h"

namespace tvy {

namespace {

// Covers the time before conversation; `progress` is not part of it. The calling bar, the
// auto-route and the row phase all rest on this.
bool settingUp(ExtendedCallStatuses s)
{
    return s == ExtendedCallStatuses::init || s == ExtendedCallStatuses::connecting;
}

bool waitingBarShown(const VoIPState& state) { return state.calls.size() >= 3 || state.callingCalls.size() >= 2; }

bool callingBarShown(const VoIPState& state, bool showActiveCallBar)
{
    if (waitingBarShown(state) || state.callingCalls.size() != 1 || state.calls.size() > 2)
        return false;
    if (showActiveCallBar)
        return true;
    // On the call screen the header already shows the call being set up; a
    // second one ringing in over a conversation still needs its bar.
    const ExtendedCall& calling = *state.callingCalls.first();
    // Example: with an active call in `progress`, a ringing incoming call gets its bar, but an
    // outgoing one being placed does not.
    return calling.extendedType == ExtendedCallTypes::incoming && state.activeCall &&
           !settingUp(state.activeCall->extendedStatus);
}

} // namespace

CallBarsShown callBarsShown(const VoIPState& state, bool showActiveCallBar)
{
    CallBarsShown shown;
    shown.waitingBar = waitingBarShown(state);
    shown.callingBar = callingBarShown(state, showActiveCallBar);
    shown.activeBar =
        showActiveCallBar && state.activeCall && state.activeCall->extendedStatus == ExtendedCallStatuses::progress;
    // Runs after the bars are decided, as it gives way to them. With one active and one held call
    // and none being set up, the held call gets the row.
    const CallMap others = state.getCallsExcludingActive();
    if (others.size() == 1 && state.calls.size() <= 2 && !shown.callingBar && !shown.waitingBar) {
        shown.singleRow = true;
        shown.rowCallId = others.first()->id;
    }
    return shown;
}

double coreWaitingCallListCallBarPreferredHeight(const VoIPState& state, bool showActiveCallBar)
{
    const CallBarsShown s = callBarsShown(state, showActiveCallBar);
    // In that example the active bar and the row give 60 * 2 = 120; on the call screen, where
    // `showActiveCallBar` is false, the row alone gives 60.
    return kCallBarHeight * (int(s.activeBar) + int(s.callingBar) + int(s.waitingBar) + int(s.singleRow));
}

int waitingCallsCount(const VoIPState& state) { return int(state.getWaitingCalls().size()); }

bool isAutoRouteDue(const VoIPState& state, bool expandCallView)
{
    if (!state.isAutoRouteToCallView || !state.activeCall)
        return false;
    const ExtendedCall& call = *state.activeCall;
    if (!settingUp(call.extendedStatus) && call.extendedStatus != ExtendedCallStatuses::progress)
        return false;
    // Any other call type ends as false, whatever `expandCallView` says.
    return call.extendedType == ExtendedCallTypes::outgoing ||
           (call.extendedType == ExtendedCallTypes::incoming && expandCallView);
}

CallRowPhase callRowPhase(const ExtendedCall* call)
{
    if (!call)
        return CallRowPhase::None;
    // A call being set up that is neither incoming nor outgoing falls through to the duration.
    if (settingUp(call->extendedStatus)) {
        if (call->extendedType == ExtendedCallTypes::incoming)
            return CallRowPhase::Incoming;
        if (call->extendedType == ExtendedCallTypes::outgoing)
            return CallRowPhase::Calling;
    }
    return CallRowPhase::Duration;
}

// Only a hold set on this side counts, and a call without a session is not held.
bool isCallHeld(const ExtendedCall& call) { return call.call && call.call->isOnHold().local; }

QString callBarName(const ExtendedCall& call, CallBarPlace place, const QString& telephonyName)
{
    const auto text = [](const std::optional<std::string>& s) { return QString::fromStdString(s.value_or("")); };
    const QString number = QString::fromStdString(call.number);
    // The calling bar hands over the number as its own fallback, so `telephonyName` has no effect
    // there.
    return callPartyName(text(call.clientName), call.crmCallData ? text(call.crmCallData->getClientName()) : QString(),
                         number, place == CallBarPlace::Calling ? number : telephonyName);
}

} // namespace tvy
