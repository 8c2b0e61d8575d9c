// Hold and unhold, microphone mute, transfers, DTMF and switching the active
// call, as the call table shows them; the bookkeeping is the parts'.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QString>

namespace tvy {

void VoIPBloc::registerInCallHandlers()
{
    on<HoldCallControlVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { media_.hold(event.id); });
    on<UnholdCallControlVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { media_.unhold(event.id); });
    // The desktop has no native call screen: its mute is only logged.
    on<MuteCallControlVoipEvent>([this](const MuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_muteCallControlVoipEvent");
        if (const auto* c = state().calls.find(event.id); !event.flag && c)
            log.d(this, "setMuted: uuid:" + c->uuid + " muted:true");
        add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, true});
        update(emitter, [this](VoIPState& s) { s.activeCallsSessionTime = nowMs(); });
    });
    on<UnmuteCallControlVoipEvent>([this](const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_unmuteCallControlVoipEvent");
        try {
            const auto* c = state().calls.find(event.id);
            if (!event.flag && c)
                log.d(this, "setMuted: uuid:" + c->uuid + " muted:false");
            add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, false});
            if (c && c->call)
                c->call->unmute(true);
            update(emitter, [this](VoIPState& s) { s.activeCallsSessionTime = nowMs(); });
        } catch (const std::exception& e) {
            log.e(this, "_unmuteCallControlVoipEvent: id:" + event.id + " calls:" + std::to_string(state().calls.size()),
                  e);
        }
    });
    on<_SetNativeMutedToCallVoIPEvent>(&VoIPBloc::_setNativeMutedToCallVoIPEvent);
    on<_MuteCallVoipEvent>([this](const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_muteCallVoipEvent id:" + event.id);
        const auto s = media_.sessionOf(event.id);
        if (!s)
            return;
        // The report of a mute: muting again only when the session is not
        // muted already, so that a session reporting every mute cannot start
        // a loop.
        if (!s->isMuted())
            s->mute(true);
        update(emitter, [this](VoIPState& next) { next.activeCallsSessionTime = nowMs(); });
    });
    on<_UnmuteCallVoipEvent>([this](const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_unmuteCallVoipEvent id:" + event.id);
        update(emitter, [this](VoIPState& s) { s.activeCallsSessionTime = nowMs(); });
    });
    on<AttendedTransferTheNumberVoipEvent>([this](const AttendedTransferTheNumberVoipEvent& event, Emitter<VoIPState>&) {
        return transfers_.attended(event.id);
    });
    on<BlindTransferVoipEvent>([this](const BlindTransferVoipEvent& event, Emitter<VoIPState>&) {
        log.d(this, "_blindTransferVoipEvent: " + event.number + ", isCallAssist: " + yesNo(event.isCallAssist));
        transfers_.blind(event.number);
    });
    on<SetActiveCallNumberAfterTransferEvent>(
        [this](const SetActiveCallNumberAfterTransferEvent& event, Emitter<VoIPState>& emitter) {
            log.d(this, "_setActiveCallNumberAfterTransferEvent: number: " + event.number + ", to: " + event.to +
                            ", clientId: " + event.clientId);
            const auto& active = state().activeCall;
            const auto* c = active && active->number == event.number ? state().calls.find(active->id) : nullptr;
            if (!c)
                return;
            ExtendedCall u = *c;
            u.number = event.to;
            u.clientName.reset();
            u.crmCallData.reset(); // the CRM data of the party who left
            putCall(u, emitter);
            add(SetClientDataFromTelephonyEvent{{}, event.to, event.clientId, event.from, ""});
            add(_GetCrmDataByNumberVoIPEvent{{}, u.id, event.to, u.extendedType == ExtendedCallTypes::incoming});
        });
    on<SendDTMFVoipEvent>([this](const SendDTMFVoipEvent& event, Emitter<VoIPState>&) { media_.sendDtmf(event.tones); });
    on<ChangeActiveControlVoipEvent>(&VoIPBloc::_changeActiveControlVoipEvent);
    onClose([this] {
        capture_.close();
        hold_.close();
        transfers_.close();
    });
}

// ---- Mute ------------------------------------------------------------------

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
    putCall(u, emitter);
    // The microphone follows the mark of the active call only; a held call's
    // mark waits until it becomes active.
    if (state().activeCall && state().activeCall->id == u.id)
        co_await media_.followMicrophone(u, event.isMuted);
}

// ---- Switching the active call -------------------------------------------------

Task<void> VoIPBloc::_changeActiveControlVoipEvent(const ChangeActiveControlVoipEvent& event,
                                                   Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_changeActiveControlVoipEvent id: " + id + ", unHoldActiveCall: " + yesNo(event.unHoldActiveCall));
    try {
        const auto active = state().activeCall;
        if (!media_.switchTo(id, event.unHoldActiveCall))
            co_return;
        ExtendedCall u = *state().calls.find(id);
        const auto data = deps_.telephony.getTelephonyData(QString::fromStdString(u.number));
        if (!data.clientId.isEmpty())
            u.clientId = data.clientId.toStdString();
        update(emitter, [&](VoIPState& s) {
            s.calls.put(u);
            if (s.callingCalls.contains(id))
                s.callingCalls.put(u);
            s.activeCall = u;
            s.previousActiveCallId = active ? active->id : std::string();
        });
        if (u.extendedStatus == ExtendedCallStatuses::progress)
            keep(media_.followMicrophone(u, u.isNativeMuted));
    } catch (const std::exception& e) {
        log.e(this, "_changeActiveControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

} // namespace tvy
