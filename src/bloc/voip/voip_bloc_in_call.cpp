// Transfers and the in-call audio as the call table and the call screen's
// clock show them; the bookkeeping is the parts'.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"

namespace tvy {

// The parts' return values decide what is written here: a bool says whether to stamp the clock, an
// optional holds the state or call to store, and an empty one leaves everything as it was.
void VoIPBloc::registerInCallHandlers()
{
    on<HoldCallControlVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { audio_.hold(event); });
    on<UnholdCallControlVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { audio_.unhold(event); });
    on<SendDTMFVoipEvent>([this](const auto& event, Emitter<VoIPState>&) { audio_.sendDtmf(event); });
    // Mute and unmute, the agent's or a session's, stamp the call screen's clock.
    const auto stamp = [this](bool stamped, Emitter<VoIPState>& emitter) {
        if (stamped)
            touch(emitter);
    };
    // stamp is captured by copy because it is a local of this method, while the handlers run long
    // after it has returned.
    on<MuteCallControlVoipEvent>([this, stamp](const auto& e, Emitter<VoIPState>& em) { stamp(audio_.mute(e), em); });
    on<UnmuteCallControlVoipEvent>(
        [this, stamp](const auto& e, Emitter<VoIPState>& em) { stamp(audio_.unmute(e), em); });
    on<_MuteCallVoipEvent>([this, stamp](const auto& e, Emitter<VoIPState>& em) { stamp(audio_.muteReported(e), em); });
    on<_UnmuteCallVoipEvent>(
        [this, stamp](const auto& e, Emitter<VoIPState>& em) { stamp(audio_.unmuteReported(e), em); });
    on<_SetNativeMutedToCallVoIPEvent>(&VoIPBloc::_setNativeMutedToCallVoIPEvent);
    on<ChangeActiveControlVoipEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        if (auto next = audio_.switched(event)) {
            // The new state goes out before followSwitch, which takes no arguments and so depends
            // on what is already stored.
            emitter(std::move(*next));
            audio_.followSwitch();
        }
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
            // No matching party means no table change and no lookups.
            const auto u = transfers_.partyAfterTransfer(event);
            if (!u)
                return;
            putCall(*u, emitter);
            // Both lookups use the new number: if a call with 100 moved on to 200, client and CRM
            // data are requested for 200. They are queued after putCall, so the table already
            // holds the changed call.
            add(SetClientDataFromTelephonyEvent{{}, event.to, event.clientId, event.from, ""});
            add(_GetCrmDataByNumberVoIPEvent{{}, u->id, event.to, u->extendedType == ExtendedCallTypes::incoming});
        });
    onClose([this] {
        capture_.close();
        hold_.close();
        transfers_.close();
    });
}

// Stores the mark first and then waits for the audio to follow, so the table shows the agent's
// choice during the wait. The marked call is a local copy and stays valid across the suspension,
// whatever happens to the table.
Task<void> VoIPBloc::_setNativeMutedToCallVoIPEvent(const _SetNativeMutedToCallVoIPEvent& event,
                                                   Emitter<VoIPState>& emitter)
{
    const std::optional<ExtendedCall> marked = audio_.marked(event);
    if (!marked)
        co_return;
    putCall(*marked, emitter);
    co_await audio_.followMark(*marked, event.isMuted);
}

} // namespace tvy
