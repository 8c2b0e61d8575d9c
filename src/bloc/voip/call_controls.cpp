/*
 * Carries out the agent's answer, decline and end of a call and the follow-up once a call has left
 * the table. The methods read the table through the engine's state and request changes by adding
 * events or returning an edited call or state, which the engine has to store. `accept` and
 * `decline` first clear the notification and then look the call up, since the table can change
 * during that wait. `ended` and `busy` expect the call to be out of the table already and share
 * `lastCallGone` for an empty one. The answer times in `acceptTimes_` link an answer to the next
 * attempt.
 */
#include "bloc/voip/call_controls.h"

#include "base/app_logs.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QString>

#include <algorithm>

namespace tvy {

namespace {

// The two states in which a session can no longer be refused or hung up; the callers then add the
// end event instead.
bool isEndState(calls::CallState s)
{
    return s == calls::CallState::Ended || s == calls::CallState::Failed;
}

} // namespace

// A call without an earlier answer passes. The limit itself passes too: with 5 seconds, a second
// answer after 4.9 seconds is dropped and one after 5.0 goes through.
bool CallControls::shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now)
{
    return lastAccept && now - *lastAccept < kAcceptThrottle;
}

// The previous active call comes first, then the calls in conversation in their given order,
// without duplicates. Accepting C with A, B and C in conversation, a hold already sent for B and D
// previously active gives D, A.
std::vector<std::string> CallControls::callIdsToHoldOnAccept(const std::string& acceptedId,
                                                             const std::vector<std::string>& inConversation,
                                                             const std::vector<std::string>& holdSent,
                                                             const std::string& previousActiveCallId)
{
    std::vector<std::string> out;
    auto addOnce = [&](const std::string& id) {
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    };
    // This call is added even when a hold was already sent for it; the `holdSent` test covers the
    // conversation list below. An empty id means there was no previous active call.
    if (!previousActiveCallId.empty() && previousActiveCallId != acceptedId)
        addOnce(previousActiveCallId);
    for (const auto& id : inConversation)
        if (id != acceptedId && std::find(holdSent.begin(), holdSent.end(), id) == holdSent.end())
            addOnce(id);
    return out;
}

// A failure ends here as a warning, so a notification that cannot be cleared does not stop an
// answer, a decline or an end.
Task<void> CallControls::clearNotification(std::string id)
{
    try {
        co_await ports_.engine.deps.notifier.clear(id);
    } catch (const Cancelled&) {
        // Cancellation is passed on, or the awaiting coroutine would carry on as if the
        // notification had been dealt with.
        throw;
    } catch (...) {
        log.w(kEngineLogTag, "clearNotification: id:" + id, std::current_exception());
    }
}

void CallControls::cancelAutoAnswer(const std::string& id)
{
    if (state().autoAnswerCallId == id)
        ports_.add(_CancelAutoAnswerVoIPEvent{});
}

// `control` names the calling handler in the log.
Task<std::optional<ExtendedCall>> CallControls::notifiedCall(std::string id, const char* control)
{
    co_await clearNotification(id);
    // Looked up after the wait, because the call may have left the table meanwhile. The result is
    // a copy, so it stays valid over the caller's next waits.
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(kEngineLogTag, std::string(control) + " id:" + id + " doesn't exist in calls");
        co_return std::nullopt;
    }
    co_return *found;
}

Task<std::optional<ExtendedCall>> CallControls::accept(std::string id)
{
    // Comes before the throttle, so a dropped second answer still ends the countdown.
    cancelAutoAnswer(id);
    const auto now = clock().steadyNow();
    std::optional<SteadyTime> last;
    if (auto it = acceptTimes_.find(id); it != acceptTimes_.end())
        last = it->second;
    if (shouldThrottleAcceptCall(last, now)) {
        log.d(kEngineLogTag, "_acceptCallControlVoIPEvent " + id + " skipped, throttled");
        co_return std::nullopt;
    }
    // Stamped before the first wait, so that a second answer arriving while this one is suspended
    // is throttled.
    acceptTimes_[id] = now;
    try {
        const auto found = co_await notifiedCall(id, "_acceptCallControlVoIPEvent");
        if (!found)
            co_return std::nullopt;
        const ExtendedCall call = *found;
        std::vector<std::string> inConversation;
        // Collected after the notification wait, so the list shows the calls in conversation at
        // this moment.
        for (const auto& [cid, c] : state().calls)
            if (c.extendedStatus == ExtendedCallStatuses::progress)
                inConversation.push_back(cid);
        for (const auto& hid :
             callIdsToHoldOnAccept(id, inConversation, ports_.holdSentIds(), state().previousActiveCallId))
            ports_.add(HoldCallControlVoipEvent{{{}, hid}});
        ports_.add(UnmuteCallControlVoipEvent{{{}, id}, false});
        ports_.add(EndSpyCallEvent{});
        auto& sip = ports_.engine.deps.sip;
        // This may suspend, so the holds and the unmute are requested before it and the local copy
        // of the call is used after it.
        auto turn = co_await sip.consumePrefetchedOrFetchTurnConfig();
        const auto v = ports_.engine.settings().voIPSettings;
        calls::AnswerOptions options;
        options.mediaOptions = sip.getCallOptions(v.autoGainControl, v.echoCancellation, v.noiseSuppression);
        // TURN data is optional: without a "pcConfig" entry the call is answered with the plain
        // media options.
        if (turn && turn->is_object() && turn->contains("pcConfig"))
            options.mediaOptions["pcConfig"] = (*turn)["pcConfig"];
        call.call->answer(options);
        co_return call;
    } catch (...) {
        // A failed accept can be retried at once.
        acceptTimes_.erase(id);
        // Cancellation takes this path too, so an abandoned answer does not leave its stamp
        // behind.
        throw;
    }
}

Task<std::optional<ExtendedCall>> CallControls::decline(std::string id, bool userInitiated)
{
    cancelAutoAnswer(id);
    const auto found = co_await notifiedCall(id, "_declineCallControlVoIPEvent");
    if (!found)
        co_return std::nullopt;
    const ExtendedCall call = *found;
    bool inConversation = false;
    // Looks at the whole table. With one call in progress, even the agent's own decline of another
    // gives 486; with none in progress it gives 603.
    for (const auto& [cid, c] : state().calls)
        inConversation = inConversation || c.extendedStatus == ExtendedCallStatuses::progress;
    // The agent's own "no" when nothing else is going on is 603; every other
    // decline (busy agent, the engine's rules) is 486.
    const int status = (!inConversation && userInitiated) ? 603 : 486;
    // An entry without a session counts as failed and so takes the branch below, which keeps
    // `terminate` from being called on a null session.
    const auto sipState = call.call ? call.call->state() : calls::CallState::Failed;
    log.d(kEngineLogTag, "_declineCallControlVoIPEvent id:" + id + " callState: " + calls::toString(sipState) +
                    " declineStatus: " + std::to_string(status));
    // There is no session left to refuse, so the end event is added, and none tells the caller
    // that nothing was refused here.
    if (isEndState(sipState) || (call.call && call.call->isEnded())) {
        ports_.add(_EndCallVoIPEvent{{{}, id, call.number}, false});
        co_return std::nullopt;
    }
    try {
        call.call->terminate(status);
        // Reached after `terminate` has returned; a refused call needs no answer time.
        acceptTimes_.erase(id);
        co_return call;
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_declineCallControlVoIPEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
        // A refusal that threw is handled like a session that was already over.
        ports_.add(_EndCallVoIPEvent{{{}, id, call.number}, false});
        co_return std::nullopt;
    }
}

// The power dialer is told `Failed`, whichever status the decline sent. If telling either listener
// throws, the end event is added for the call.
void CallControls::declined(const ExtendedCall& call)
{
    auto& deps = ports_.engine.deps;
    try {
        if (deps.host)
            deps.host->refreshCallHistory();
        if (deps.powerDialer)
            deps.powerDialer->onCallRemoved(call, calls::CallState::Failed);
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_declineCallControlVoIPEvent: id:" + call.id + " calls:" + std::to_string(state().calls.size()),
              e);
        ports_.add(_EndCallVoIPEvent{{{}, call.id, call.number}, false});
    }
}

// Expects the table to be empty already. `call` is the caller's own copy, since the table can no
// longer supply it.
void CallControls::lastCallGone(const ExtendedCall& call, calls::CallState sipState)
{
    auto& deps = ports_.engine.deps;
    ports_.ticker.stop();
    if (deps.powerDialer)
        deps.powerDialer->onCallRemoved(call, sipState);
    ports_.add(_ClearPendingDeepLinkDialVoIPEvent{});
    if (deps.host)
        deps.host->setMicrophoneMuted(false);
}

Task<void> CallControls::ended(ExtendedCall call)
{
    auto& deps = ports_.engine.deps;
    // A call without a session counts as ended here, not as failed as in `decline` and `end`; the
    // state decides below whether the next call is taken off hold.
    const auto sipState = call.call ? call.call->state() : calls::CallState::Ended;
    if (state().calls.empty()) {
        log.d(kEngineLogTag, "_endCallVoIPEvent: no calls left");
        lastCallGone(call, sipState);
    } else if (state().activeCall && state().activeCall->id == call.id) {
        // The first call left in the table takes over. It is asked to come off hold unless the old
        // call failed: `Ended` gives true, `Failed` gives false.
        ports_.add(ChangeActiveControlVoipEvent{{{}, state().calls.first()->id}, sipState != calls::CallState::Failed});
        if (deps.powerDialer)
            deps.powerDialer->onCallRemoved(call, sipState);
    }
    // Whatever path took the call out, the power dialer hears of it once.
    if (deps.powerDialer)
        deps.powerDialer->onCallRemoved(call, sipState);
    if (deps.host)
        deps.host->refreshCallHistory();
    // Last, because it may suspend: the events and the reports above do not wait for the
    // notification.
    co_await clearNotification(call.id);
}

// In contrast to `ended`, the result is fixed: the dialer is told `Failed`, and the next call is
// asked to come off hold.
bool CallControls::busy(const ExtendedCall& call)
{
    if (state().calls.empty()) {
        lastCallGone(call, calls::CallState::Failed);
        return true;
    }
    ports_.add(ChangeActiveControlVoipEvent{{{}, state().calls.first()->id}, true});
    if (auto* dialer = ports_.engine.deps.powerDialer)
        dialer->onCallRemoved(call, calls::CallState::Failed);
    return false;
}

// The history is refreshed after the tone, so a wait that throws skips the refresh.
Task<void> CallControls::busyTone()
{
    co_await ports_.sounds.playToEnd("busy.wav");
    if (auto* host = ports_.engine.deps.host)
        host->refreshCallHistory();
}

void CallControls::end(const std::string& id)
{
    log.d(kEngineLogTag, "_endCallControlVoIPEvent id: " + id);
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(kEngineLogTag, "_endCallControlVoIPEvent id:" + id + " doesn't exist in calls");
        return;
    }
    const ExtendedCall call = *found;
    const auto sipState = call.call ? call.call->state() : calls::CallState::Failed;
    log.d(kEngineLogTag, "_endCallControlVoIPEvent id:" + id + " callState: " + calls::toString(sipState));
    // Without a live session there is nothing to hang up, so the end event is added directly.
    if (isEndState(sipState) || !call.call || call.call->isEnded()) {
        ports_.add(_EndCallVoIPEvent{{{}, id, call.number}, false});
        return;
    }
    try {
        // "In conversation" is the session being established: its last
        // reported state may be a later one (stream, hold) than confirmed.
        const auto& active = state().activeCall;
        if (!active || !active->call || !active->call->isEstablished())
            call.call->terminate(486);
        else
            call.call->hangup();
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_endCallControlVoIPEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
        // If the session throws, the end event still goes out, so the request to end the call is
        // not lost.
        ports_.add(_EndCallVoIPEvent{{{}, id, call.number}, false});
    }
}

void CallControls::endAll()
{
    // The loop walks the live table, so `add` must not change the table before it has returned.
    for (const auto& [id, c] : state().calls) {
        if (auto* dialer = ports_.engine.deps.powerDialer)
            dialer->onCallRemoved(c, calls::CallState::Ended);
        ports_.add(EndCallControlVoIPEvent{{{}, id}, false});
        ports_.add(_EndCallVoIPEvent{{{}, id, c.number}, false});
    }
}

// Builds an edited copy and leaves the table untouched; the caller has to store it.
std::optional<ExtendedCall> CallControls::inConversation(const std::string& id, const std::string& number,
                                                       std::int64_t nowMs) const
{
    const auto* found = state().calls.find(id);
    if (!found)
        return std::nullopt;
    const auto data = ports_.engine.deps.telephony.getTelephonyData(QString::fromStdString(number));
    ExtendedCall u = *found;
    u.extendedStatus = ExtendedCallStatuses::progress;
    u.number = number;
    u.callStart = nowMs;
    // The client id is replaced even when the telephony data has none, whereas the name below is
    // replaced just when the data has one.
    u.clientId = data.clientIdOrNone();
    if (const auto name = data.nameFor(number))
        u.clientName = name;
    // Sets the mark on the copy; `conversation` leaves out the unmute event for the same type of
    // call, so the mark is not undone from there.
    if (u.extendedType == ExtendedCallTypes::deepLinkSpy)
        u.isNativeMuted = true;
    return u;
}

// Adds the follow-up events and returns the new state without emitting it, so the caller has to
// show it.
VoIPState CallControls::conversation(const std::string& id, const std::string& number, std::int64_t nowMs) const
{
    if (const auto& active = state().activeCall; active && active->id != id)
        ports_.add(HoldCallControlVoipEvent{{{}, active->id}});
    // A call that is missing from the table also gets the unmute event; just a known listen-in
    // call is left out.
    const auto* found = state().calls.find(id);
    if (!found || found->extendedType != ExtendedCallTypes::deepLinkSpy)
        ports_.add(UnmuteCallControlVoipEvent{{{}, id}, false});
    // If the call has left the table, this copy goes back unchanged, though the events above have
    // been added.
    VoIPState next = state();
    if (const auto u = inConversation(id, number, nowMs)) {
        next.calls.put(*u);
        // The call now lives in `calls`; leaving it here too would list it in both tables.
        next.callingCalls.erase(id);
        next.activeCall = *u;
        // `found` is set here, because `u` came from the same table entry. The name is tested on
        // that old entry, so one just taken from the telephony data does not spare the lookup.
        if (!found->clientName)
            ports_.add(_GetCrmDataByNumberVoIPEvent{{}, id, number, true});
    }
    return next;
}

} // namespace tvy
