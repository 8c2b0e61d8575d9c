/*
 * Decides what becomes of an incoming call as its session reports new states. onState is the way
 * in: a new call goes through ring, which refuses it, answers it or lets it ring, while a
 * confirmed, ended or failed one settles the ringtone and queues an event. The flow reads the
 * engine's state but does not write to it; changes leave as events through ports_.add. announce
 * and ringing serve a call that was let through: one shows it to the agent, the other computes the
 * state that results.
 */
#include "bloc/voip/incoming_call_flow.h"

#include "base/app_logs.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"

#include <QCoreApplication>

#include <stdexcept>

namespace tvy {

namespace {

std::string statusName(const User& user)
{
    return user.appStatus.name;
}

} // namespace

// An entry without a session is passed over, and an established or ended session no longer counts
// as ringing even if its entry is still in the table. The call being reported is left out by id
// because it may still be there.
bool IncomingCallFlow::anotherCallRings(const std::string& exceptId) const
{
    for (const auto& [id, c] : state().calls)
        if (id != exceptId && c.extendedType == ExtendedCallTypes::incoming && c.call && !c.call->isEstablished() &&
            !c.call->isEnded())
            return true;
    return false;
}

void IncomingCallFlow::decline(const std::string& id, const std::string& why)
{
    log.d(kEngineLogTag, why);
    ports_.add(DeclineCallControlVoIPEvent{{{}, id}, false});
}

// Each setting watches its own thing: declineInbound looks at the active call, isPriority at the
// power dialer, and with both on either one is enough. With only declineInbound on, a running
// dialer and no active call, the answer is false and the call may ring.
bool IncomingCallFlow::isDeclineCall() const
{
    const auto& active = state().activeCall;
    log.d(kEngineLogTag, "_isDeclineCall: id:" + (active ? active->id : std::string("null")));
    try {
        const auto s = ports_.engine.settings();
        const bool declineInbound = s.voIPSettings.declineInbound;
        const bool priority = s.powerDialerSettings.isPriority;
        const auto* dialer = ports_.engine.deps.powerDialer;
        const bool dialerRuns = dialer && dialer->isRunning();
        bool busy = false;
        // A call in progress makes the agent busy whatever its type, but one still being set up
        // does so only if it was dialled from this side. An active incoming call in connecting
        // therefore leaves busy false.
        if (active) {
            const bool dialled = active->extendedType == ExtendedCallTypes::outgoing ||
                                 active->extendedType == ExtendedCallTypes::powerDialer ||
                                 active->extendedType == ExtendedCallTypes::deepLinkSpy;
            busy = active->extendedStatus == ExtendedCallStatuses::progress ||
                   ((active->extendedStatus == ExtendedCallStatuses::init ||
                     active->extendedStatus == ExtendedCallStatuses::connecting) &&
                    dialled);
        }
        if (declineInbound && priority) {
            log.d(kEngineLogTag, "_isDeclineCall: declineInboundVoip && declineInboundPowerDialer");
            return dialerRuns || busy;
        }
        if (priority) {
            log.d(kEngineLogTag, "_isDeclineCall: declineInboundPowerDialer");
            return dialerRuns;
        }
        if (declineInbound) {
            log.d(kEngineLogTag, "_isDeclineCall: declineInboundVoip");
            return busy;
        }
        return false;
    } catch (const std::exception& e) {
        // Settings that cannot be read do not cost the agent a call: the failure is logged and the
        // call is not declined on their account.
        log.e(kEngineLogTag, "_isDeclineCall: id:" + (active ? active->id : std::string("null")), e);
        return false;
    }
}

void IncomingCallFlow::onState(const CallReport& r)
{
    log.d(kEngineLogTag, "_incomingCall: id:" + r.id + " number:" + r.number + " state:" + calls::toString(r.event.state));
    try {
        switch (r.event.state) {
        case calls::CallState::Initiation:
            ring(r);
            return;
        case calls::CallState::Ended:
        case calls::CallState::Failed: {
            // The ringtone belongs to every ringing call: it stops only when
            // no other incoming call still rings.
            if (!anotherCallRings(r.id))
                ports_.sounds.stopLater(std::chrono::milliseconds(500));
            const auto& active = state().activeCall;
            // Only a failed call that is not the active one is kept. If A is active and B fails,
            // keep is true for B; if A itself fails, or any call ends normally, it is false.
            const bool keep = r.event.state == calls::CallState::Failed && !(active && active->id == r.id);
            ports_.add(_EndCallVoIPEvent{{{}, r.id, r.number}, keep});
            return;
        }
        case calls::CallState::Confirmed:
            ports_.sounds.stop();
            ports_.established(r.session, r.id);
            ports_.add(_ProgressCallVoIPEvent{{{}, r.id, r.number}});
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        // Also receives the id mismatch thrown by ring, so a failure while handling one report is
        // logged here and does not reach whoever delivered the report.
        log.e(kEngineLogTag, "_incomingCall: id:" + r.id + ", number:" + r.number, e);
    }
}

// The checks run in order and the first that refuses returns, so a later one may count on the
// earlier ones having passed: status, number of calls, decline settings, then a decline or an
// answer asked for ahead.
void IncomingCallFlow::ring(const CallReport& r)
{
    const std::string& id = r.id;
    ports_.clientData(*r.session, r.number);
    const auto& user = state().user;
    // A mismatch is only logged. The decision below rests on the status in the engine's state, not
    // on the stored user's.
    if (auto stored = ports_.engine.deps.account.currentUser(); stored && stored->appStatus != user.appStatus)
        log.w(kEngineLogTag, "_incomingCall: AppStatus is out of sync: user status: " + statusName(*stored) +
                        ", state status: " + statusName(user));
    if (user.appStatus.id != AppStatus::online().id) {
        // Both are needed to ring while not online: the header on this call and the agent's
        // setting that lets callbacks through.
        if (CallSessionRouter::headerValue(*r.session, "X-Callback") == std::optional<std::string>("true") &&
            ports_.engine.settings().voIPSettings.acceptCallbackInDnd) {
            log.d(kEngineLogTag, "_incomingCall: allowing callback call through DND (status: " + statusName(user) + ")");
        } else {
            decline(id, "DeclineCallControlVoIPEvent: offline user (status: " + statusName(user) + ")");
            return;
        }
    }
    // The comparison is strict: with kMaxCalls at 5, a table of five entries passes and one of six
    // declines the call.
    if (int(state().calls.size()) > kMaxCalls) {
        decline(id, "DeclineCallControlVoIPEvent: count off calls more than " + std::to_string(kMaxCalls));
        return;
    }
    if (isDeclineCall()) {
        decline(id, "DeclineCallControlVoIPEvent:settings decline inbound is true or power dialer is a priority");
        return;
    }
    log.d(kEngineLogTag, "_incomingCall: callId: " + id + ", declineId: " + state().awaitedIOSDeclineCallId.value_or(""));
    // An empty optional never equals an id, so without an awaited decline this is skipped. On a
    // match the session is ended here directly with 603, the SIP code for Decline, rather than
    // through decline().
    if (state().awaitedIOSDeclineCallId == id) {
        log.d(kEngineLogTag, "_incomingCall decline auto call");
        r.session->terminate(603);
        ports_.add(_SetAwaitedIOSDeclineCallIdEvent{{}, id});
        return;
    }
    // With no answer awaited the call rings normally. The dialer is paused at once, before the
    // deferred part runs.
    if (!state().awaitedCallId) {
        if (auto* dialer = ports_.engine.deps.powerDialer; dialer && dialer->isRunning())
            dialer->pause(true);
        // The agent sends 180 once this callback returns: the caller hears
        // ringing without waiting for the ringtone's pipeline, the TURN
        // prefetch or the notification, which follow at once.
        ports_.later([this, id, number = r.number, session = r.session] {
            // The caller may hang up before this runs. Starting the ringtone then would leave it
            // playing for a call that is already over. The lambda holds its own copies of the
            // number and the session pointer, since the report is only a reference.
            if (session->isEnded())
                return;
            ports_.engine.deps.sip.prefetchTurnConfig();
            const auto s = ports_.engine.settings();
            ports_.sounds.setVolume(int(s.notificationsAndSoundsSettings.ringtoneVolumeLevel));
            ports_.sounds.play(s.notificationsAndSoundsSettings.ringtoneFileName, true);
            ports_.ticker.start();
            ports_.add(_IncomingCallVoIPEvent{{{}, id, number}});
        });
        return;
    }
    ports_.ticker.start();
    // The awaited answer belongs to another call. The awaited id is cleared before the throw, so
    // it is not left over for later calls; onState catches the exception.
    if (*state().awaitedCallId != id) {
        ports_.add(_ClearAutoAcceptCallVoIPEvent{});
        throw std::runtime_error("Ids are mismatching exception: id:" + id + ", awaitedCallId:" + *state().awaitedCallId);
    }
    log.d(kEngineLogTag, "_incomingCall accept auto call");
    ports_.add(AcceptCallControlVoIPEvent{{{}, id}, false});
    ports_.add(_ClearAutoAcceptCallVoIPEvent{});
    ports_.add(_IncomingCallVoIPEvent{{{}, id, r.number}});
}

void IncomingCallFlow::declineRinging()
{
    if (!ports_.engine.settings().voIPSettings.declineInbound)
        return;
    log.d(kEngineLogTag, "_declineAllIncomingCall");
    // Calls past connecting are left alone, so the one that just went into conversation is not
    // declined with the rest.
    for (const auto& [id, c] : state().calls)
        if (c.extendedType == ExtendedCallTypes::incoming &&
            (c.extendedStatus == ExtendedCallStatuses::init || c.extendedStatus == ExtendedCallStatuses::connecting))
            ports_.add(DeclineCallControlVoIPEvent{{{}, id}, false});
}

// The strings are taken by value because the coroutine uses them after it may have suspended, when
// a caller's references could be gone.
Task<void> IncomingCallFlow::announce(std::string id, std::string number, std::optional<std::string> name)
{
    IncomingCallNotification n;
    n.id = id;
    n.title = QCoreApplication::translate("VoIPBloc", "Incoming call from").toStdString() + " " + name.value_or(number);
    // The notification may outlive the engine: its buttons hold the engine's
    // guarded queue, not this part.
    n.onAccept = [add = ports_.add, id] { add(AcceptCallControlVoIPEvent{{{}, id}, false}); };
    n.onDecline = [add = ports_.add, id] { add(DeclineCallControlVoIPEvent{{{}, id}, true}); };
    n.onBodyTapped = [add = ports_.add] { add(AutoRouteToCallViewEvent{{}, true}); };
    // A notification that cannot be shown must not stop the call ringing.
    try {
        co_await ports_.engine.deps.notifier.showIncomingCall(std::move(n));
    } catch (const Cancelled&) {
        // Cancellation has to pass through: swallowed like other failures, it would let the
        // coroutine go on to raise the window and queue events.
        throw;
    } catch (...) {
        log.w(kEngineLogTag, "_incomingCallVoIPEvent: notification failed", std::current_exception());
    }
    if (auto* host = ports_.engine.deps.host)
        co_await host->showAndFocusWindow();

    ports_.add(AutoRouteToCallViewEvent{{}, true});
    ports_.add(CloseCallViewVoIPEvent{{}, false});
    // Read only after the waits above, since the active call may have changed meanwhile. If it is
    // already ended or busy, the ringing call is put in its place.
    const auto& active = state().activeCall;
    if (active && (active->extendedStatus == ExtendedCallStatuses::ended ||
                   active->extendedStatus == ExtendedCallStatuses::busy))
        ports_.add(ChangeActiveControlVoipEvent{{{}, id}, true});
}

// Works on a copy and publishes nothing; the caller gets the next state back. For an id not in the
// table, the calls and the active call stay as they were, and only the user and the extended type
// are updated.
VoIPState IncomingCallFlow::ringing(const std::string& id, const std::string& number,
                                     const std::optional<std::string>& name, const std::string& clientId) const
{
    VoIPState next = state();
    if (auto user = ports_.engine.deps.account.currentUser())
        next.user = *user;
    std::optional<ExtendedCall> updated;
    if (const ExtendedCall* inTable = next.calls.find(id)) {
        ExtendedCall c = *inTable;
        c.extendedStatus = ExtendedCallStatuses::connecting;
        c.number = number;
        if (c.extendedType == ExtendedCallTypes::deepLinkSpy && !c.clientId)
            c.clientId = clientId;
        // Without a name the entry keeps the one it already had.
        if (name)
            c.clientName = name;
        next.calls.put(c);
        next.callingCalls.put(c);
        updated = c;
    }
    // A call that rings beside another ringing call leaves that one active.
    // A declined call left the table but stays the state's active call: the
    // new call takes its place, or the call screen would show the old one.
    const auto& active = state().activeCall;
    // If A is an incoming call still connecting and B starts to ring, A stays active. If A is in
    // progress, was dialled or has left the table, B becomes active and A's id is remembered as
    // the previous one.
    const bool keepActive = active && active->id != id && next.calls.contains(active->id) &&
                            active->extendedType == ExtendedCallTypes::incoming &&
                            (active->extendedStatus == ExtendedCallStatuses::init ||
                             active->extendedStatus == ExtendedCallStatuses::connecting);
    if (!keepActive && updated) {
        if (active)
            next.previousActiveCallId = active->id;
        next.activeCall = updated;
    }
    next.extendedType = ExtendedCallTypes::incoming;
    return next;
}

} // namespace tvy
