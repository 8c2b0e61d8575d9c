// Transfers as the call table shows them, and the in-call audio handed to
// its part; the bookkeeping is the parts'.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"

namespace tvy {

void VoIPBloc::registerInCallHandlers()
{
    handTo<HoldCallControlVoipEvent, UnholdCallControlVoipEvent, MuteCallControlVoipEvent, UnmuteCallControlVoipEvent,
           _SetNativeMutedToCallVoIPEvent, _MuteCallVoipEvent, _UnmuteCallVoipEvent, SendDTMFVoipEvent,
           ChangeActiveControlVoipEvent>(audio_);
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
    onClose([this] {
        capture_.close();
        hold_.close();
        transfers_.close();
    });
}

} // namespace tvy
