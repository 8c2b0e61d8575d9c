// The auto-answer countdown and the call-quality monitor's part in calls.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "models/settings/effective_auto_answer_settings.h"
#include "services/audio/general_player.h"

#include <algorithm>
#include <cmath>

namespace tvy {

namespace {

bool isQueued(const ExtendedCall& c)
{
    return AutoAnswer::isQueued(c);
}

} // namespace

void VoIPBloc::registerAutoAnswerHandlers()
{
    on<_AutoAcceptCallVoIPEvent>(&VoIPBloc::_autoAcceptCallVoIPEvent);
    on<_AutoDeclineCallVoIPEvent>(&VoIPBloc::_autoDeclineCallVoIPEvent);
    on<_AutoCallVoIPEvent>(&VoIPBloc::_autoCallVoIPEvent);
    on<_ClearAutoAcceptCallVoIPEvent>(&VoIPBloc::_clearAutoAcceptCallVoIPEvent);
    on<_StartAutoAnswerVoIPEvent>(&VoIPBloc::_startAutoAnswerVoIPEvent);
    on<_UpdateAutoAnswerProgressVoIPEvent>(&VoIPBloc::_updateAutoAnswerProgressVoIPEvent);
    on<_CompleteAutoAnswerVoIPEvent>(&VoIPBloc::_completeAutoAnswerVoIPEvent);
    on<_CancelAutoAnswerVoIPEvent>(&VoIPBloc::_cancelAutoAnswerVoIPEvent);
}

// ---- Hooks of the call roads ----------------------------------------------

void VoIPBloc::startAutoAnswerIfAllowed(const std::string& id, const CallMap& calls)
{
    if (AutoAnswer::shouldStartForCall(state().autoAnswerCallId, calls, id))
        add(_StartAutoAnswerVoIPEvent{{}, id});
}

void VoIPBloc::noteCallEndedForAutoAnswer(const std::string& id, bool wasConversation)
{
    if (wasConversation)
        autoAnswer_.noteConversationEnded();
    if (state().autoAnswerCallId == id)
        add(_CancelAutoAnswerVoIPEvent{});
}

void VoIPBloc::startAudioMonitoringIfNeeded(const std::shared_ptr<calls::CallSession>& session, const std::string& id)
{
    if (!deps_.audioMonitor || !session)
        return;
    try {
        deps_.audioMonitor->startMonitoring(id, session);
    } catch (const std::exception& e) {
        log.e(this, "_startAudioMonitoringIfNeeded: id:" + id, e);
    }
}

void VoIPBloc::stopAudioMonitoring(const std::string& id)
{
    if (deps_.audioMonitor)
        deps_.audioMonitor->stopMonitoring(id);
}

// ---- Countdown ---------------------------------------------------------------

void VoIPBloc::playAutoAnswerBeep()
{
    log.d(this, "_playAutoAnswerBeep");
    sounds_.setVolume(int(settings().notificationsAndSoundsSettings.ringtoneVolumeLevel));
    // The one player: the beep takes the place of the ringtone.
    sounds_.playAsset("beep-auto-start.wav");
    sounds_.stopLater(std::chrono::milliseconds(500));
}

Task<void> VoIPBloc::_startAutoAnswerVoIPEvent(const _StartAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_startAutoAnswerVoIPEvent id: " + id);
    const auto* call = state().calls.find(id);
    if (!call || !isQueued(*call))
        co_return;
    const auto effective =
        EffectiveAutoAnswerSettings::resolve(settings().autoAnswerSettings, state().user.autoAnswerManagedSettings);
    if (!autoAnswer_.mayStart(state().user.appStatus, state().calls, id, effective))
        co_return;
    // A countdown of another call is never replaced; the same call starts over.
    if (!AutoAnswer::shouldStartForCall(state().autoAnswerCallId, state().calls, id))
        co_return;
    autoAnswer_.cancel();
    VoIPState next = state();
    next.autoAnswerCallId = id;
    next.autoAnswerProgress = 0.0;
    emitter(next);
    autoAnswer_.start(id, effective.delayInSeconds);
}

Task<void> VoIPBloc::_updateAutoAnswerProgressVoIPEvent(const _UpdateAutoAnswerProgressVoIPEvent& event,
                                                        Emitter<VoIPState>& emitter)
{
    // Late ticks of a countdown that has ended are dropped.
    if (!state().autoAnswerCallId)
        co_return;
    const double held = state().autoAnswerProgress;
    if (std::abs(event.progress - held) >= 0.01 || event.progress >= 1.0) {
        VoIPState next = state();
        next.autoAnswerProgress = event.progress;
        emitter(next);
    }
}

Task<void> VoIPBloc::_completeAutoAnswerVoIPEvent(const _CompleteAutoAnswerVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_completeAutoAnswerVoIPEvent id: " + id);
    autoAnswer_.cancel();
    VoIPState next = state();
    next.autoAnswerCallId.reset();
    next.autoAnswerProgress = 0.0;
    emitter(next);
    if (const auto* call = state().calls.find(id); call && isQueued(*call))
        add(AcceptCallControlVoIPEvent{{{}, id}, true});
    co_return;
}

Task<void> VoIPBloc::_cancelAutoAnswerVoIPEvent(const _CancelAutoAnswerVoIPEvent&, Emitter<VoIPState>& emitter)
{
    log.d(this, "_cancelAutoAnswerVoIPEvent");
    autoAnswer_.cancel();
    if (state().autoAnswerCallId) {
        VoIPState next = state();
        next.autoAnswerCallId.reset();
        next.autoAnswerProgress = 0.0;
        emitter(next);
    }
    co_return;
}

// ---- Requests of a platform call screen (idle on the desktop) ---------------

Task<void> VoIPBloc::_autoAcceptCallVoIPEvent(const _AutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_autoAcceptCallVoIPEvent id: " + event.id);
    add(AutoRouteToCallViewEvent{{}, true});
    if (state().callingCalls.contains(event.id)) {
        add(AcceptCallControlVoIPEvent{{{}, event.id}, false});
        co_return;
    }
    VoIPState next = state();
    next.awaitedCallId = event.id;
    next.awaitedIOSDeclineCallId.reset();
    emitter(next);
}

Task<void> VoIPBloc::_autoDeclineCallVoIPEvent(const _AutoDeclineCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_autoDeclineCallVoIPEvent id: " + event.id);
    if (state().callingCalls.contains(event.id)) {
        add(DeclineCallControlVoIPEvent{{{}, event.id}, false});
        co_return;
    }
    VoIPState next = state();
    next.awaitedIOSDeclineCallId = event.id;
    emitter(next);
}

Task<void> VoIPBloc::_autoCallVoIPEvent(const _AutoCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_autoCallVoIPEvent id: " + event.number);
    if (state().kamailioTransportStatus == KamailioTransportStatus::connected) {
        add(CallTheNumberVoipEvent{{}, event.number, "", ExtendedCallTypes::outgoing, std::nullopt});
        co_return;
    }
    VoIPState next = state();
    next.awaitedIOSDirection = event.number;
    emitter(next);
}

Task<void> VoIPBloc::_clearAutoAcceptCallVoIPEvent(const _ClearAutoAcceptCallVoIPEvent&, Emitter<VoIPState>& emitter)
{
    log.d(this, "_clearAutoAcceptCallVoIPEvent");
    VoIPState next = state();
    next.awaitedCallId.reset();
    emitter(next);
    co_return;
}

} // namespace tvy
