// Hold and unhold, microphone mute, transfers, DTMF and switching the active
// call, as the call table shows them; the bookkeeping is the parts'.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"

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
        touch(emitter);
    });
    on<UnmuteCallControlVoipEvent>([this](const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_unmuteCallControlVoipEvent");
        add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, false});
        if (media_.unmute(event.id, event.flag))
            touch(emitter);
    });
    on<_SetNativeMutedToCallVoIPEvent>(&VoIPBloc::_setNativeMutedToCallVoIPEvent);
    on<_MuteCallVoipEvent>([this](const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_muteCallVoipEvent id:" + event.id);
        if (media_.muteReported(event.id))
            touch(emitter);
    });
    on<_UnmuteCallVoipEvent>([this](const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_unmuteCallVoipEvent id:" + event.id);
        touch(emitter);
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
            const auto u = transfers_.partyAfterTransfer(event);
            if (!u)
                return;
            putCall(*u, emitter);
            add(SetClientDataFromTelephonyEvent{{}, event.to, event.clientId, event.from, ""});
            add(_GetCrmDataByNumberVoIPEvent{{}, u->id, event.to, u->extendedType == ExtendedCallTypes::incoming});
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
    putCall(u, emitter);
    co_await media_.muteMarked(std::move(u), event.isMuted);
}

// ---- Switching the active call -------------------------------------------------

Task<void> VoIPBloc::_changeActiveControlVoipEvent(const ChangeActiveControlVoipEvent& event,
                                                   Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_changeActiveControlVoipEvent id: " + id + ", unHoldActiveCall: " + yesNo(event.unHoldActiveCall));
    try {
        const auto next = media_.switched(id, event.unHoldActiveCall);
        if (!next)
            co_return;
        emitter(*next);
        if (const ExtendedCall& u = *next->activeCall; u.extendedStatus == ExtendedCallStatuses::progress)
            keep(media_.followMicrophone(u, u.isNativeMuted));
    } catch (const std::exception& e) {
        log.e(this, "_changeActiveControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

} // namespace tvy
