// The auto-answer countdown and the call-quality monitor's part in calls.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "services/audio/general_player.h"

#include <algorithm>
#include <cmath>

namespace tvy {

// A set autoAnswerCallId marks a running countdown in the state, while autoAnswer_ runs the timer
// behind it. The handlers change both together; with one left behind, late ticks would be shown or
// a new countdown held back.
void VoIPBloc::registerAutoAnswerHandlers()
{
    on<_StartAutoAnswerVoIPEvent>([this](const _StartAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_startAutoAnswerVoIPEvent id: " + event.id);
        // begin() decides from the state and the settings. If it declines, the state stays as it
        // is and no countdown is shown.
        if (autoAnswer_.begin(state(), settings().autoAnswerSettings, event.id))
            update(emitter, [&](VoIPState& s) {
                s.autoAnswerCallId = event.id;
                s.autoAnswerProgress = 0.0;
            });
    });
    on<_UpdateAutoAnswerProgressVoIPEvent>(
        [this](const _UpdateAutoAnswerProgressVoIPEvent& event, Emitter<VoIPState>& emitter) {
            // Late ticks of a countdown that has ended are dropped.
            if (!state().autoAnswerCallId)
                return;
            // Small steps are dropped to spare the views. With 0.50 in the state, a tick of 0.505
            // is skipped and one of 0.512 is emitted, because the comparison is with the last
            // emitted value. A tick of 1.0 passes even from 0.995, so the bar ends full.
            if (std::abs(event.progress - state().autoAnswerProgress) >= 0.01 || event.progress >= 1.0)
                update(emitter, [&](VoIPState& s) { s.autoAnswerProgress = event.progress; });
        });
    on<_CompleteAutoAnswerVoIPEvent>([this](const _CompleteAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_completeAutoAnswerVoIPEvent id: " + event.id);
        // The timer is stopped before the state is cleared, and both before the accept is queued.
        autoAnswer_.cancel();
        update(emitter, [](VoIPState& s) {
            s.autoAnswerCallId.reset();
            s.autoAnswerProgress = 0.0;
        });
        // The call may have ended or been answered while the countdown ran, so it is looked up
        // again and accepted just when it is still queued.
        if (const auto* call = state().calls.find(event.id); call && AutoAnswer::isQueued(*call))
            add(AcceptCallControlVoIPEvent{{{}, event.id}, true});
    });
    on<_CancelAutoAnswerVoIPEvent>([this](const _CancelAutoAnswerVoIPEvent&, Emitter<VoIPState>& emitter) {
        log.d(this, "_cancelAutoAnswerVoIPEvent");
        autoAnswer_.cancel();
        // Cancelling without a countdown in the state emits nothing, so a repeated cancel costs
        // the views no rebuild.
        if (state().autoAnswerCallId)
            update(emitter, [](VoIPState& s) {
                s.autoAnswerCallId.reset();
                s.autoAnswerProgress = 0.0;
            });
    });

    // Requests of a platform call screen (idle on the desktop).
    on<_AutoAcceptCallVoIPEvent>([this](const _AutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_autoAcceptCallVoIPEvent id: " + event.id);
        add(AutoRouteToCallViewEvent{{}, true});
        // The request may come before the call itself. A call already being set up is accepted at
        // once; otherwise its id is kept in the state, and a waiting decline is dropped so that
        // the later request wins.
        if (state().callingCalls.contains(event.id))
            add(AcceptCallControlVoIPEvent{{{}, event.id}, false});
        else
            update(emitter, [&](VoIPState& s) {
                s.awaitedCallId = event.id;
                s.awaitedIOSDeclineCallId.reset();
            });
    });
    on<_AutoDeclineCallVoIPEvent>([this](const _AutoDeclineCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_autoDeclineCallVoIPEvent id: " + event.id);
        // Works like the accept above: decline now if the call is being set up, else remember the
        // id.
        if (state().callingCalls.contains(event.id))
            add(DeclineCallControlVoIPEvent{{{}, event.id}, false});
        else
            update(emitter, [&](VoIPState& s) { s.awaitedIOSDeclineCallId = event.id; });
    });
    on<_AutoCallVoIPEvent>([this](const _AutoCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_autoCallVoIPEvent id: " + event.number);
        // Dialing needs the link. While it is not connected the number waits in the state instead.
        if (state().kamailioTransportStatus == KamailioTransportStatus::connected)
            add(CallTheNumberVoipEvent{{}, event.number, "", ExtendedCallTypes::outgoing, std::nullopt});
        else
            update(emitter, [&](VoIPState& s) { s.awaitedIOSDirection = event.number; });
    });
    on<_ClearAutoAcceptCallVoIPEvent>([this](const _ClearAutoAcceptCallVoIPEvent&, Emitter<VoIPState>& emitter) {
        log.d(this, "_clearAutoAcceptCallVoIPEvent");
        update(emitter, [](VoIPState& s) { s.awaitedCallId.reset(); });
    });
}

// ---- Hooks of the call roads ----------------------------------------------

void VoIPBloc::startAutoAnswerIfAllowed(const std::string& id, const CallMap& calls)
{
    if (AutoAnswer::shouldStartForCall(state().autoAnswerCallId, calls, id))
        add(_StartAutoAnswerVoIPEvent{{}, id});
}

void VoIPBloc::noteCallEndedForAutoAnswer(const std::string& id, bool wasConversation)
{
    // A call that merely rang does not count as a conversation, so it does not reach the pause
    // kept by autoAnswer_.
    if (wasConversation)
        autoAnswer_.noteConversationEnded();
    // The countdown is cancelled when it belongs to the ended call; one for another ringing call
    // goes on.
    if (state().autoAnswerCallId == id)
        add(_CancelAutoAnswerVoIPEvent{});
}

// ---- Countdown ---------------------------------------------------------------

void VoIPBloc::playAutoAnswerBeep()
{
    log.d(this, "_playAutoAnswerBeep");
    sounds_.setVolume(int(settings().notificationsAndSoundsSettings.ringtoneVolumeLevel));
    // The one player: the beep takes the place of the ringtone.
    sounds_.playAsset("beep-auto-start.wav");
    // The sound is cut after half a second, however long the asset is.
    sounds_.stopLater(std::chrono::milliseconds(500));
}

} // namespace tvy
