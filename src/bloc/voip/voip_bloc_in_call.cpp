// Hold and unhold, microphone mute, capture restart, transfers, DTMF and
// switching the active call.

#include "bloc/voip/voip_bloc.h"

#include "base/app_config.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "platform/async/awaitables.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"

#include <QString>

namespace tvy {

void VoIPBloc::registerInCallHandlers()
{
    on<HoldCallControlVoipEvent>(&VoIPBloc::_holdCallControlVoipEvent);
    on<UnholdCallControlVoipEvent>(&VoIPBloc::_unholdCallControlVoipEvent);
    on<MuteCallControlVoipEvent>(&VoIPBloc::_muteCallControlVoipEvent);
    on<UnmuteCallControlVoipEvent>(&VoIPBloc::_unmuteCallControlVoipEvent);
    on<_SetNativeMutedToCallVoIPEvent>(&VoIPBloc::_setNativeMutedToCallVoIPEvent);
    on<_MuteCallVoipEvent>(&VoIPBloc::_muteCallVoipEvent);
    on<_UnmuteCallVoipEvent>(&VoIPBloc::_unmuteCallVoipEvent);
    on<AttendedTransferTheNumberVoipEvent>(&VoIPBloc::_attendedTransferVoipEvent);
    on<BlindTransferVoipEvent>(&VoIPBloc::_blindTransferVoipEvent);
    on<SetActiveCallNumberAfterTransferEvent>(&VoIPBloc::_setActiveCallNumberAfterTransferEvent);
    on<SendDTMFVoipEvent>(&VoIPBloc::_sendDTMFVoipEvent);
    on<ChangeActiveControlVoipEvent>(&VoIPBloc::_changeActiveControlVoipEvent);
    on<_BusyCallControlVoipEvent>(&VoIPBloc::_busyCallControlVoipEvent);
    onClose([this] {
        capture_.close();
        hold_.close();
        transfers_.close();
    });
}

void VoIPBloc::forgetInCall(const std::string& id)
{
    hold_.forget(id);
    capture_.forget(id);
    earlyMediaHeard_.erase(id);
}

// ---- Hold and unhold -------------------------------------------------------

bool VoIPBloc::requestHold(const std::string& id, bool hold, std::function<void()> onAnswer)
{
    const auto* c = state().calls.find(id);
    if (!c || !c->call)
        return false;
    const auto session = c->call;
    return hold ? session->hold(std::move(onAnswer)) : session->unhold(std::move(onAnswer));
}

std::optional<HoldCoordinator::Flags> VoIPBloc::holdFlags(const std::string& id) const
{
    const auto* c = state().calls.find(id);
    if (!c || !c->call)
        return std::nullopt;
    const auto h = c->call->isOnHold();
    return HoldCoordinator::Flags{h.local, h.remote};
}

void VoIPBloc::setInboundAudio(const std::string& id, bool enabled)
{
    const auto* c = state().calls.find(id);
    if (!c || !c->call)
        return;
    if (!c->call->setInboundAudioEnabled(enabled))
        log.d(this, "_applyInboundAudio id:" + id + ": no media");
}

bool VoIPBloc::isActiveCall(const std::string& id) const
{
    return state().activeCall && state().activeCall->id == id;
}

Task<void> VoIPBloc::_holdCallControlVoipEvent(const HoldCallControlVoipEvent& event, Emitter<VoIPState>&)
{
    const std::string id = event.id;
    log.d(this, "_holdCallControlVoipEvent id:" + id);
    try {
        const auto* c = state().calls.find(id);
        if (!c) {
            log.d(this, "_holdCallControlVoipEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        // A call that is not in conversation has no media to hold; marking it
        // held would silence it once it is answered.
        if (!c->call || !c->call->isEstablished()) {
            log.d(this, "_holdCallControlVoipEvent id:" + id + ": not established, nothing to hold");
            co_return;
        }
        hold_.hold(id);
    } catch (const std::exception& e) {
        log.e(this, "_holdCallControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

Task<void> VoIPBloc::_unholdCallControlVoipEvent(const UnholdCallControlVoipEvent& event, Emitter<VoIPState>&)
{
    const std::string id = event.id;
    log.d(this, "_unholdCallControlVoipEvent");
    try {
        const auto* c = state().calls.find(id);
        if (!c) {
            log.d(this, "_unholdCallControlVoipEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        if (!c->call) {
            log.d(this, "_unholdCallControlVoipEvent id:" + id + ": no session");
            co_return;
        }
        hold_.unhold(id);
    } catch (const std::exception& e) {
        log.e(this, "_unholdCallControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

// ---- Capture check after an unhold -------------------------------------------

Task<std::optional<std::int64_t>> VoIPBloc::outboundPacketsSent(std::string id)
{
    if (!deps_.audioMonitor)
        co_return std::nullopt;
    co_return co_await deps_.audioMonitor->outboundPacketsSent(std::move(id));
}

bool VoIPBloc::mayRestartCapture(const std::string& id) const
{
    const auto* c = state().calls.find(id);
    if (isClosed() || !c || !c->call)
        return false;
    return isCaptureRestartAllowed(id, *c);
}

void VoIPBloc::restartCapture(const std::string& id)
{
    if (const auto* c = state().calls.find(id); c && c->call)
        c->call->restartOutboundAudio();
}

bool VoIPBloc::isCaptureRestartAllowed(const std::string& id, const ExtendedCall& call) const
{
    if (hold_.holdPending(id) || !call.call)
        return false;
    const auto hold = call.call->isOnHold();
    return !hold.local && !hold.remote && !call.call->isMuted();
}

// ---- Mute ------------------------------------------------------------------

Task<void> VoIPBloc::_muteCallControlVoipEvent(const MuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_muteCallControlVoipEvent");
    try {
        const auto* c = state().calls.find(event.id);
        // The desktop has no native call screen: its mute is only logged.
        if (!event.flag && c)
            log.d(this, "setMuted: uuid:" + c->uuid + " muted:true");
        add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, true});
        VoIPState next = state();
        next.activeCallsSessionTime = nowMs();
        emitter(next);
    } catch (const std::exception& e) {
        log.e(this, "_muteCallControlVoipEvent: id:" + event.id + " calls:" + std::to_string(state().calls.size()), e);
    }
    co_return;
}

Task<void> VoIPBloc::_unmuteCallControlVoipEvent(const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_unmuteCallControlVoipEvent");
    try {
        const auto* c = state().calls.find(event.id);
        if (!event.flag && c)
            log.d(this, "setMuted: uuid:" + c->uuid + " muted:false");
        add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, false});
        if (c && c->call)
            c->call->unmute(true);
        VoIPState next = state();
        next.activeCallsSessionTime = nowMs();
        emitter(next);
    } catch (const std::exception& e) {
        log.e(this, "_unmuteCallControlVoipEvent: id:" + event.id + " calls:" + std::to_string(state().calls.size()),
              e);
    }
    co_return;
}

Task<void> VoIPBloc::_setNativeMutedToCallVoIPEvent(const _SetNativeMutedToCallVoIPEvent& event,
                                                    Emitter<VoIPState>& emitter)
{
    log.d(this, "_setNativeMutedToCallVoIPEvent: callId: " + event.id + ", isMuted: " + yesNo(event.isMuted));
    const auto* c = state().calls.find(event.id);
    if (!c)
        co_return;
    ExtendedCall u = *c;
    u.isNativeMuted = event.isMuted;
    if (deps_.audioMonitor)
        deps_.audioMonitor->setLocalMicMuted(u.id, event.isMuted);
    VoIPState next = state();
    next.putCall(u);
    emitter(next);
    // The microphone follows the mark of the active call only; a held call's
    // mark waits until it becomes active.
    if (state().activeCall && state().activeCall->id == u.id)
        co_await muteMicrophone(u, event.isMuted);
}

Task<void> VoIPBloc::muteMicrophone(ExtendedCall call, bool mute)
{
    const std::string id = call.id;
    const CallbackGuard alive = guard();
    // Without a host there is no system microphone: the session's own mute
    // stands in for it.
    const bool confirmed = deps_.host ? co_await deps_.host->muteMicrophone(mute) : !mute;
    if (!alive.isOpen())
        co_return;
    const auto* c = state().calls.find(id);
    if (!c || confirmed)
        co_return;
    if (mute && c->isNativeMuted && !hold_.holdSent(id)) {
        log.w(this, "_muteMicrophone: ADM mute failed for " + id + ", muting the session");
        if (c->call)
            c->call->mute(true);
    } else if (!mute && !c->isNativeMuted && state().activeCall && state().activeCall->id == id) {
        log.w(this, "_muteMicrophone: ADM unmute failed for " + id + ", the call is shown muted again");
        add(_SetNativeMutedToCallVoIPEvent{{{}, id}, true});
        log.d(this, "setMuted: uuid:" + c->uuid + " muted:true");
    }
}

Task<void> VoIPBloc::_muteCallVoipEvent(const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_muteCallVoipEvent id:" + event.id);
    const auto* c = state().calls.find(event.id);
    if (!c || !c->call)
        co_return;
    // The report of a mute: muting again only when the session is not muted
    // already, so that a session reporting every mute cannot start a loop.
    if (!c->call->isMuted())
        c->call->mute(true);
    VoIPState next = state();
    next.activeCallsSessionTime = nowMs();
    emitter(next);
}

Task<void> VoIPBloc::_unmuteCallVoipEvent(const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_unmuteCallVoipEvent id:" + event.id);
    VoIPState next = state();
    next.activeCallsSessionTime = nowMs();
    emitter(next);
    co_return;
}

// ---- Transfers -------------------------------------------------------------

Task<void> VoIPBloc::_attendedTransferVoipEvent(const AttendedTransferTheNumberVoipEvent& event,
                                                Emitter<VoIPState>&)
{
    log.d(this, "_attendedTransferVoipEvent");
    // The REFER waits for a hold or unhold of either call to be answered
    // (the second call has just held the first one): a far side still
    // completing that re-INVITE refuses it. Bounded: after that it goes
    // anyway and a refusal is reported as usual.
    const auto settling = [&] {
        const auto& active = state().activeCall;
        for (const std::string& id : {event.id, active ? active->id : std::string()})
            if (!id.empty() && hold_.isSettling(id))
                return true;
        return false;
    };
    for (int i = 0; i < 100 && settling(); ++i)
        co_await delay(Millis(50));
    const auto* other = state().calls.find(event.id);
    const auto& active = state().activeCall;
    if (!other || !active || !state().calls.contains(active->id) || active->id == other->id) {
        log.d(this, "_attendedTransferVoipEvent: needs the active call and another call, id:" + event.id);
        co_return;
    }
    const auto activeSession = state().calls.find(active->id)->call;
    const auto otherSession = other->call;
    if (!activeSession || !otherSession)
        co_return;
    // The party that dialled the agent is asked to replace the other dialog;
    // when the agent dialled the active call, its far side is replaced.
    const bool activeOutgoing = activeSession->direction() == calls::Direction::Outgoing;
    const auto& referring = activeOutgoing ? otherSession : activeSession;
    const auto& replaced = activeOutgoing ? activeSession : otherSession;

    calls::ReferOptions options;
    // Seen from the replaced dialog's far side (RFC 3891): its own tag is the
    // to-tag, the agent's the from-tag.
    options.replaces = calls::ReplacesTarget{replaced->callId(), replaced->remoteTag(), replaced->localTag()};
    options.extraHeaders.push_back("Referred-By:<sip:" + referring->remoteIdentity().user + "@" +
                                   appConfig().stage().sipRealm() + ">");
    const std::string target = replaced->remoteIdentity().user;
    auto subscriber = referring->refer(target, options);
    if (!subscriber) {
        log.w(this, "_attendedTransferVoipEvent: refer returned null, session not transferable");
        present(VoIPPresentationEvent{VoIPError::transferFailed});
        co_return;
    }
    // Once the far side took over, neither call is the agent's any more.
    transfers_.watch("_attendedTransferVoipEvent", *subscriber, {active->id, other->id});
}

Task<void> VoIPBloc::_blindTransferVoipEvent(const BlindTransferVoipEvent& event, Emitter<VoIPState>&)
{
    log.d(this, "_blindTransferVoipEvent: " + event.number + ", isCallAssist: " + yesNo(event.isCallAssist));
    const auto& active = state().activeCall;
    const auto* c = active ? state().calls.find(active->id) : nullptr;
    if (!c) {
        log.d(this, "_blindTransferVoipEvent: no active call");
        co_return;
    }
    if (!c->call) {
        log.w(this, "_blindTransferVoipEvent: the active call has no session");
        co_return;
    }
    // The call stays until the far side reports the transfer done: a refused
    // or failed REFER must not drop the caller.
    log.d(this, "_blindTransferVoipEvent: waitForAccept: true");
    auto subscriber = c->call->refer(event.number, {});
    if (!subscriber) {
        log.w(this, "_blindTransferVoipEvent: refer returned null, session not transferable");
        present(VoIPPresentationEvent{VoIPError::transferFailed});
        co_return;
    }
    transfers_.watch("_blindTransferVoipEvent", *subscriber, {c->id});
}

Task<void> VoIPBloc::_setActiveCallNumberAfterTransferEvent(const SetActiveCallNumberAfterTransferEvent& event,
                                                            Emitter<VoIPState>& emitter)
{
    log.d(this, "_setActiveCallNumberAfterTransferEvent: number: " + event.number + ", to: " + event.to +
                    ", clientId: " + event.clientId);
    const auto& active = state().activeCall;
    if (!active || active->number != event.number)
        co_return;
    const auto* c = state().calls.find(active->id);
    if (!c)
        co_return;
    ExtendedCall u = *c;
    u.number = event.to;
    u.clientName.reset();
    u.crmCallData.reset(); // the CRM data of the party who left
    VoIPState next = state();
    next.putCall(u);
    emitter(next);
    add(SetClientDataFromTelephonyEvent{{}, event.to, event.clientId, event.from, ""});
    add(_GetCrmDataByNumberVoIPEvent{{}, u.id, event.to, u.extendedType == ExtendedCallTypes::incoming});
}

// ---- DTMF --------------------------------------------------------------------

Task<void> VoIPBloc::_sendDTMFVoipEvent(const SendDTMFVoipEvent& event, Emitter<VoIPState>&)
{
    log.d(this, "_sendDTMFVoipEvent");
    const auto& active = state().activeCall;
    if (!active || active->extendedStatus != ExtendedCallStatuses::progress)
        co_return;
    const auto* c = state().calls.find(active->id);
    if (!c || !c->call)
        co_return;
    // In-band on the call's audio first; a far side that took no
    // telephone-event still gets the tones, as SIP INFO.
    if (c->call->sendDtmf(event.tones, calls::DtmfMode::Rfc4733))
        co_return;
    if (c->call->sendDtmf(event.tones, calls::DtmfMode::Info))
        log.d(this, "_sendDTMFVoipEvent: no telephone-event on the media, sent as INFO");
    else
        log.d(this, "_sendDTMFVoipEvent: tones not sent");
}

// ---- Busy --------------------------------------------------------------------------

Task<void> VoIPBloc::_busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_busyCallControlVoipEvent");
    const auto* c = state().calls.find(id);
    if (!c) {
        log.d(this, "_busyCallControlVoipEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    ExtendedCall busy = *c;
    busy.extendedStatus = ExtendedCallStatuses::busy;
    acceptTimes_.erase(id);
    forgetInCall(id);
    VoIPState next = state();
    next.calls.erase(id);
    next.callingCalls.erase(id);
    next.activeCallsSessionTime = nowMs();
    emitter(next);
    if (state().calls.empty()) {
        // The call screen shows the busy call until the ticker's stop closes it.
        ticker_.stop();
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(busy, calls::CallState::Failed);
        add(_ClearPendingDeepLinkDialVoIPEvent{});
        if (deps_.host)
            deps_.host->setMicrophoneMuted(false);
        VoIPState withBusy = state();
        withBusy.activeCall = busy;
        emitter(withBusy);
    } else {
        add(ChangeActiveControlVoipEvent{{{}, state().calls.first()->id}, true});
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(busy, calls::CallState::Failed);
    }
    co_await sounds_.playToEnd("busy.wav");
    if (deps_.host)
        deps_.host->refreshCallHistory();
}

// ---- Switching the active call -------------------------------------------------

Task<void> VoIPBloc::_changeActiveControlVoipEvent(const ChangeActiveControlVoipEvent& event,
                                                   Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_changeActiveControlVoipEvent id: " + id + ", unHoldActiveCall: " + yesNo(event.unHoldActiveCall));
    try {
        const auto& calls = state().calls;
        if (calls.empty())
            co_return;
        // Holding the active call for a call that is gone would leave the
        // agent with every call on hold.
        if (!calls.contains(id)) {
            log.d(this, "_changeActiveControlVoipEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        const auto active = state().activeCall;
        if (calls.size() > 1) {
            // Holding and unholding the call that already is the active one
            // would only cut its audio for a moment.
            if (active && active->id == id && calls.contains(id)) {
                log.d(this, "_changeActiveControlVoipEvent id: " + id + " is already the active call");
                co_return;
            }
            if (active && active->extendedStatus == ExtendedCallStatuses::progress)
                add(HoldCallControlVoipEvent{{{}, active->id}});
            add(UnholdCallControlVoipEvent{{{}, id}});
        } else if (event.unHoldActiveCall) {
            add(UnholdCallControlVoipEvent{{{}, id}});
        }
        ExtendedCall u = *calls.find(id);
        const auto data = deps_.telephony.getTelephonyData(QString::fromStdString(u.number));
        if (!data.clientId.isEmpty())
            u.clientId = data.clientId.toStdString();
        VoIPState next = state();
        next.calls.put(u);
        if (next.callingCalls.contains(id))
            next.callingCalls.put(u);
        next.activeCall = u;
        next.previousActiveCallId = active ? active->id : std::string();
        emitter(next);
        if (u.extendedStatus == ExtendedCallStatuses::progress)
            keep(muteMicrophone(u, u.isNativeMuted));
    } catch (const std::exception& e) {
        log.e(this, "_changeActiveControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

} // namespace tvy
