// The roads of the calls: incoming and outgoing, into conversation, answer,
// decline, end and busy, and the auto-answer countdown of a ringing call, as
// the call table shows them; the work on the way is the parts'.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/string_extension.h"
#include "repositories/telephony/telephony_data_store_repository.h"

namespace tvy {

// ---- The roads of the calls ---------------------------------------------------

void VoIPBloc::registerCallHandlers()
{
    // The handler changes nothing but the session time, which is enough to give the views a new
    // state on each tick.
    on<_TickCallVoipEvent>([this](const auto&, Emitter<VoIPState>& emitter) { touch(emitter); });
    on<CloseCallViewVoIPEvent>([this](const CloseCallViewVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, std::string("_closeCallViewVoIPEvent:") + (event.isCloseCallView ? "true" : "false"));
        // A close still waiting on the ticker is cancelled first; otherwise it could fire later
        // and overrule the value set here.
        ticker_.cancelCloseCallView();
        update(emitter, [&](VoIPState& s) { s.isCloseCallView = event.isCloseCallView; });
    });
    on<_UpdateCallsEvent>([this](const _UpdateCallsEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_updateCallsEvent");
        // The map was built from the table as it was when the call began;
        // calls that left since then stay gone, calls that came since stay.
        update(emitter, [&](VoIPState& s) {
            // Calls are merged one by one. If the event carries A and B while the table holds B
            // and C, B and C stay untouched and A is added if it has a session that has not ended.
            // Replacing the whole table would lose C and put an older B back.
            for (const auto& [id, c] : event.calls)
                if (!s.calls.contains(id) && c.call && !c.call->isEnded())
                    s.calls.put(c);
        });
    });
    on<_ConnectingCallVoIPEvent>([this](const _ConnectingCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_connectingCallVoIPEvent");
        // The call is held in two places, the table and the calls being set up. The second is
        // updated when the call is already there, so a status change does not add it. An unknown
        // id emits nothing.
        if (const auto* c = state().calls.find(event.id)) {
            ExtendedCall u = *c;
            u.extendedStatus = ExtendedCallStatuses::connecting;
            update(emitter, [&](VoIPState& s) {
                s.calls.put(u);
                if (s.callingCalls.contains(event.id))
                    s.callingCalls.put(u);
            });
        }
    });
    on<_IncomingCallVoIPEvent>(&VoIPBloc::_incomingCallVoIPEvent);
    on<_OutgoingCallVoIPEvent>([this](const _OutgoingCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_outgoingCallVoIPEvent");
        emitter(outgoing_.place(event.id, event.number));
    });
    on<CallTheNumberVoipEvent>(&VoIPBloc::_callTheNumberVoipEvent);
    on<CallClientVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { outgoing_.callClient(event); });
    on<_SetAwaitedNumberEvent>([this](const _SetAwaitedNumberEvent& event, Emitter<VoIPState>& emitter) {
        // dial() may have nothing to change and give no state; then nothing is emitted.
        emitIf(emitter, awaited_.dial(state(), event.dial));
    });
    on<_SetAwaitedIOSDeclineCallIdEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        emitter(AwaitedRequests::refused(state(), event.id));
    });
    on<_ProgressCallVoIPEvent>(&VoIPBloc::_progressCallVoIPEvent);
    on<AcceptCallControlVoIPEvent>(&VoIPBloc::_acceptCallControlVoIPEvent);
    on<DeclineCallControlVoIPEvent>(&VoIPBloc::_declineCallControlVoIPEvent);
    on<EndCallControlVoIPEvent>([this](const EndCallControlVoIPEvent& event, Emitter<VoIPState>&) {
        // The table is not changed here; the row is removed when the end or busy event for the
        // call is handled.
        controls_.end(event.id);
    });
    on<_EndCallVoIPEvent>(&VoIPBloc::_endCallVoIPEvent);
    on<_BusyCallControlVoipEvent>(&VoIPBloc::_busyCallControlVoipEvent);
    on<EndAllCallsVoIPEvent>([this](const auto&, Emitter<VoIPState>&) {
        log.d(this, "_endAllCalls");
        // Sounds stop first, so a ringtone does not go on while the calls are being ended.
        sounds_.stop();
        controls_.endAll();
    });
}

Task<void> VoIPBloc::_incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_incomingCallVoIPEvent");
    const std::string id = event.id;
    // The name is looked up before the call is announced, because the announcement and the ringing
    // state both carry it.
    const auto data = deps_.telephony.getTelephonyData(q(event.number));
    const std::optional<std::string> name = data.nameFor(event.number);
    co_await incoming_.announce(id, event.number, name);
    // Built after the wait and not before it, since other events may have changed the table while
    // the announcement ran.
    const VoIPState next = incoming_.ringing(id, event.number, name, data.clientId.toStdString());
    emitter(next);
    // Queued as an event of its own, so the ringing call is shown without waiting for the lookup.
    add(_GetCrmDataByNumberVoIPEvent{{}, id, event.number, true});
    // Asks with next.calls, the table that already holds this call, and with the id of a countdown
    // that may be running for another one.
    if (AutoAnswer::shouldStartForCall(state().autoAnswerCallId, next.calls, id))
        add(_StartAutoAnswerVoIPEvent{{}, id});
}

Task<void> VoIPBloc::_callTheNumberVoipEvent(const CallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_callTheNumberVoipEvent ") + toString(event.callType));
    // A refused request ends here, before the type and campaign row of the current state are
    // overwritten.
    if (!outgoing_.dialRequested(event))
        co_return;
    // Written before dial() so the call finds its type in the state. The campaign row is kept for
    // power dialer calls alone: if row 12 is left from one and the agent then dials by hand, it is
    // cleared, so the new call is not counted to row 12.
    update(emitter, [&](VoIPState& s) {
        s.extendedType = event.callType;
        s.campaignRowId = event.callType == ExtendedCallTypes::powerDialer ? event.campaignRowId : std::nullopt;
    });
    co_await outgoing_.dial(event.number, event.callType);
}

Task<void> VoIPBloc::_progressCallVoIPEvent(const _ProgressCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_progressCallVoIPEvent");
    const auto* found = state().calls.find(event.id);
    // Read before the emission below, because found points into the state that the emission
    // replaces.
    const bool spy = found && found->extendedType == ExtendedCallTypes::deepLinkSpy;
    emitter(controls_.conversation(event.id, event.number, nowMs()));
    if (spy)
        co_await media_.muteListenIn(event.id);
    // Comes last, when the state already shows this call in conversation, so the calls declined
    // here are the ones still ringing.
    incoming_.declineRinging();
}

// ---- Answer, decline, end ------------------------------------------------

Task<void> VoIPBloc::_acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_acceptCallControlVoIPEvent " + id + " " + (event.userInitiated ? "true" : "false"));
    // No value means the call was not answered; the state and the power dialer are then left
    // alone.
    const auto answered = co_await controls_.accept(id);
    if (!answered)
        co_return;
    // The table may have gained newer data for the call during the wait, such as a client name.
    // That version is preferred, and the one accept() gave serves when the call is no longer in
    // the table.
    update(emitter, [&](VoIPState& s) {
        const auto* current = s.calls.find(id);
        s.callingCalls.put(current ? *current : *answered);
    });
    // Keeps the dialer from placing its next call while the agent talks.
    if (deps_.powerDialer && deps_.powerDialer->isRunning())
        deps_.powerDialer->pause(true);
}

Task<void> VoIPBloc::_declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_declineCallControlVoIPEvent id:" + id + " ");
    const auto declined = co_await controls_.decline(id, event.userInitiated);
    if (!declined)
        co_return;
    // Copied after the wait, as a copy from before it would undo what other events changed
    // meanwhile. Say A is in conversation and B rings as the active call: declining B leaves A in
    // the table while activeCall is still B, so the change to A is queued below.
    VoIPState next = state();
    next.removeCall(id);
    emitter(next);
    // A call that rang beside a conversation was the active call: the
    // conversation becomes active again (the end of the call finds it gone
    // from the table and changes nothing).
    if (next.activeCall && next.activeCall->id == id && !next.calls.empty())
        add(ChangeActiveControlVoipEvent{{{}, next.calls.first()->id}, false});
    // Given the call by value, because the table no longer holds it.
    controls_.declined(*declined);
}

Task<void> VoIPBloc::_endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_endCallVoIPEvent id: " + id + " callsCount: " + std::to_string(state().calls.size()));
    // Monitoring and the parts' records are cleared before the table is searched, so this also
    // happens for a declined call whose end arrives after its row was removed.
    media_.stopMonitoring(id);
    forget(id);
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(this, "_endCallVoIPEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    // A copy, since the row found points to is removed below.
    ExtendedCall ended = *found;
    // Noted before the status is overwritten with ended; afterwards a conversation could not be
    // told from a call that just rang.
    const bool conversation = ended.extendedStatus == ExtendedCallStatuses::progress;
    // A conversation that ends starts the pause of auto answer.
    if (conversation)
        autoAnswer_.noteConversationEnded();
    if (state().autoAnswerCallId == id)
        add(_CancelAutoAnswerVoIPEvent{});
    ended.extendedStatus = ExtendedCallStatuses::ended;
    ended.number = event.number;
    update(emitter, [&](VoIPState& s) {
        s.removeCall(id);
        s.activeCallsSessionTime = nowMs();
        // A call that ended without a conversation leaves the id of the last real conversation in
        // place.
        if (conversation)
            s.lastEndedConversationCallId = id;
    });
    // The ended call is shown as the active one unless the event asks to keep the current one, for
    // instance when another call goes on.
    if (!event.keepActiveCall)
        update(emitter, [&](VoIPState& s) { s.activeCall = ended; });
    // Runs after the emissions, so the follow-up finds the call gone from the table.
    co_await controls_.ended(ended);
}

Task<void> VoIPBloc::_busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_busyCallControlVoipEvent");
    // The call may have left the table already; then neither the state nor the tone follows.
    const auto* c = state().calls.find(id);
    if (!c) {
        log.d(this, "_busyCallControlVoipEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    ExtendedCall busy = *c;
    busy.extendedStatus = ExtendedCallStatuses::busy;
    // The parts drop their records while the copy in busy is still at hand for the screen and the
    // tone's caller.
    forget(id);
    update(emitter, [&](VoIPState& s) {
        s.removeCall(id);
        s.activeCallsSessionTime = nowMs();
    });
    // The call screen shows the last call busy until the ticker's stop closes it.
    if (controls_.busy(busy))
        update(emitter, [&](VoIPState& s) { s.activeCall = busy; });
    // Awaited last, so the busy status is on the screen before the tone plays and not after it.
    co_await controls_.busyTone();
}

// ---- Auto answer ------------------------------------------------------------

void VoIPBloc::registerAutoAnswerHandlers()
{
    on<_StartAutoAnswerVoIPEvent>([this](const _StartAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_startAutoAnswerVoIPEvent id: " + event.id);
        // started() gives a state when the countdown begins; without one nothing is emitted and
        // the call simply goes on ringing.
        emitIf(emitter, autoAnswer_.started(state(), settings().autoAnswerSettings, event.id));
    });
    on<_UpdateAutoAnswerProgressVoIPEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        // Filtering of ticks is left to progressed(), which gives no state for a tick that should
        // not be shown.
        emitIf(emitter, AutoAnswer::progressed(state(), event.progress));
    });
    on<_CompleteAutoAnswerVoIPEvent>([this](const _CompleteAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_completeAutoAnswerVoIPEvent id: " + event.id);
        // The countdown is cleared before the accept is queued, so the accept handler runs on a
        // state without it.
        emitIf(emitter, autoAnswer_.stopped(state()));
        // Looked up again, because the call may have been answered or ended during the countdown;
        // it must still be queued to be accepted.
        if (const auto* call = state().calls.find(event.id); call && AutoAnswer::isQueued(*call))
            add(AcceptCallControlVoIPEvent{{{}, event.id}, true});
    });
    on<_CancelAutoAnswerVoIPEvent>([this](const _CancelAutoAnswerVoIPEvent&, Emitter<VoIPState>& emitter) {
        log.d(this, "_cancelAutoAnswerVoIPEvent");
        emitIf(emitter, autoAnswer_.stopped(state()));
    });

    // Requests of a platform call screen (idle on the desktop).
    on<_AutoAcceptCallVoIPEvent>([this](const _AutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        // awaited_ either acts on the request by adding an event or gives a state that remembers
        // it; this handler and the two after it emit what comes back, if there is something.
        emitIf(emitter, awaited_.accept(state(), event.id));
    });
    on<_AutoDeclineCallVoIPEvent>([this](const _AutoDeclineCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        emitIf(emitter, awaited_.decline(state(), event.id));
    });
    on<_AutoCallVoIPEvent>([this](const _AutoCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        emitIf(emitter, awaited_.call(state(), event.number));
    });
    on<_ClearAutoAcceptCallVoIPEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        emitter(AwaitedRequests::answered(state()));
    });
}

} // namespace tvy
