// Caller data, listen-in calls, remote settings and relay switches as the
// call table shows them; the sources themselves are the CallHooks' part.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "bloc/voip/call_message_router.h"

#include <utility>

namespace tvy {

// Handlers for events that change a call ask hooks_ for the changed call and store the answer
// themselves; the rest pass the work to hooks_, queue another event or update a state field
// directly. Where a hook's result is returned, the handler ends with the hook's own work instead
// of dropping it.
void VoIPBloc::registerHookHandlers()
{
    on<_ContactBookLoadedVoIPEvent>([this](const _ContactBookLoadedVoIPEvent&, Emitter<VoIPState>&) {
        log.d(this, "_contactBookLoadedVoIPEvent: resolving pending SIP/extension calls without client name");
        hooks_.contactBookLoaded();
    });
    on<_SwitchTurnServerVoIPEvent>(
        [this](const _SwitchTurnServerVoIPEvent& event, Emitter<VoIPState>&) {
            log.d(this, "_switchTurnServerVoIPEvent: call " + event.id);
            return hooks_.switchTurnServer(event.id, event.relaysToExclude);
        },
        sequential());
    on<_ApplyRemoteVoIPSettingsVoIPEvent>(
        [this](const _ApplyRemoteVoIPSettingsVoIPEvent&, Emitter<VoIPState>&) {
            log.d(this, "_applyRemoteVoIPSettingsVoIPEvent");
            return hooks_.applyRemoteSettings();
        },
        sequential());
    on<_SpyCallTheNumberVoipEvent>(&VoIPBloc::_spyCallTheNumberVoipEvent);
    // An empty result means there is no call to change, so no state is emitted. The CRM data and
    // client name handlers below follow the same rule.
    on<SetClientDataFromTelephonyEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        if (const auto call = hooks_.clientData(event))
            putCall(*call, emitter);
    });
    on<_GetCrmDataByNumberVoIPEvent>([this](const _GetCrmDataByNumberVoIPEvent& event, Emitter<VoIPState>&) {
        log.d(this, "_getCrmDataByNumberVoIPEvent");
        return hooks_.lookUpCaller(event.id, event.number);
    });
    on<SetCrmDataToCallVoIPEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        if (const auto call = hooks_.crmData(event))
            putCall(*call, emitter);
    });
    on<SetClientNameToCallVoIPEvent>([this](const auto& event, Emitter<VoIPState>& emitter) {
        if (const auto call = hooks_.clientName(event))
            putCall(*call, emitter);
    });
    on<_SetForwardingSchemeToCallVoIPEvent>(
        [this](const _SetForwardingSchemeToCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
            // Only the log line gets the clipped text; the call stores the scheme in full.
            log.d(this, "_setForwardingSchemeToCallVoIPEvent: sipCallId: " + event.sipCallId +
                            ", forwardingScheme: " + CallMessageRouter::clip(event.forwardingScheme));
            // The lambda may hold the event by reference because updateCallBySipCallId runs it
            // before returning and does not keep it.
            updateCallBySipCallId(event.sipCallId, emitter,
                                  [&](ExtendedCall& c) { c.forwardingScheme = event.forwardingScheme; });
        });
    on<_SetReportsUniqueIdToCallVoIPEvent>(
        [this](const _SetReportsUniqueIdToCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
            log.d(this, "_setReportsUniqueIdToCallVoIPEvent: sipCallId: " + event.sipCallId +
                            ", reportsUniqueId: " + event.reportsUniqueId);
            updateCallBySipCallId(event.sipCallId, emitter,
                                  [&](ExtendedCall& c) { c.reportsUniqueId = event.reportsUniqueId; });
        });
    on<EndSpyCallEvent>([this](const EndSpyCallEvent&, Emitter<VoIPState>&) {
        log.d(this, "_endSpyCallEvent");
        // Hanging up is left to the ordinary end-call handler: the inner braces fill the event's
        // base with the spy call's id, and false is fromPlatformScreen. Without a spy call nothing
        // is queued.
        if (auto spy = state().getSpyCall())
            add(EndCallControlVoIPEvent{{{}, spy->id}, false});
    });
    on<AutoRouteToCallViewEvent>([this](const AutoRouteToCallViewEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, std::string("_autoRouteToCallViewEvent: ") + (event.isAutoRouteToCallView ? "true" : "false"));
        update(emitter, [&](VoIPState& s) { s.isAutoRouteToCallView = event.isAutoRouteToCallView; });
    });
    on<_ClearPendingDeepLinkDialVoIPEvent>([this](const _ClearPendingDeepLinkDialVoIPEvent&, Emitter<VoIPState>& emitter) {
        log.d(this, "_clearPendingDeepLinkDialVoIPEvent");
        // The state forgets the awaited number even when there is no host; the host is told
        // afterwards, if one was given.
        update(emitter, [](VoIPState& s) { s.awaitedNumber.reset(); });
        if (deps_.host)
            deps_.host->clearPendingDeepLinkDial();
    });
    on<UpdateUserVoIPEvent>([this](const UpdateUserVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_updateUserVoIPEvent: appStatus: " + event.user.appStatus.name);
        update(emitter, [&](VoIPState& s) { s.user = event.user; });
    });

    // From here on the port points at the engine's own member, replacing any pointer the deps
    // arrived with. The pointer is therefore good only as long as this object lives.
    deps_.powerDialer = &powerDialer_;
    onClose([this] { powerDialer_.close(); });

    // Remote settings wait for the calls to end: the first state without any
    // call applies them, once.
    track(QObject::connect(this, &BlocBase::stateChanged, this, [this] { hooks_.stateChanged(); }));
}

// Takes a complete call, not a set of changes, so a caller starts from a copy of the current entry
// and alters just the fields it means to.
void VoIPBloc::putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter)
{
    update(emitter, [&](VoIPState& s) { s.putCall(changed); });
}

// ---- Lifecycle -------------------------------------------------------------

void VoIPBloc::onResumedLifecycle()
{
    AbstractInternetBloc::onResumedLifecycle();
    if (deps_.sipCalls)
        log.d(this, std::string("onResumedLifecycle: SIP UA initialized: ") +
                        (deps_.sipCalls->isInitialized() ? "true" : "false"));
}

void VoIPBloc::onPausedLifecycle()
{
    AbstractInternetBloc::onPausedLifecycle();
    // Read after the base class has handled the pause, so the log shows the active call as it
    // stands then, or "null" without one.
    const auto& active = state().activeCall;
    log.d(this, std::string("onPausedLifecycle: ") + (active ? toString(active->extendedStatus) : "null"));
}

// ---- SIP MESSAGE -------------------------------------------------------------

void VoIPBloc::updateCallBySipCallId(const std::string& sipCallId, Emitter<VoIPState>& emitter,
                                     const std::function<void(ExtendedCall&)>& change)
{
    // The table's key is not the SIP call id, so each entry is compared in turn and the first
    // match wins.
    for (const auto& [id, c] : state().calls) {
        if (c.sipCallId == sipCallId) {
            // The change is made on a copy because state() is read-only here. Storing it emits a
            // new state, after which the loop's references may no longer be valid; hence the
            // return straight after putCall.
            ExtendedCall changed = c;
            change(changed);
            putCall(changed, emitter);
            return;
        }
    }
    // Without a match the change is dropped, not kept for a call that might appear later.
    log.d(this, "_updateCallBySipCallId: no call found for sipCallId: " + sipCallId);
}

// ---- Listen-in calls -----------------------------------------------------------

Task<void> VoIPBloc::_spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_spyCallTheNumberVoipEvent ") + toString(event.callType));
    // Checked before anything is written, so a refused request leaves the state and the call view
    // untouched and only presents the reason. The body has no co_await, so it is not suspended
    // between this check and the dialling.
    if (const auto refused = hooks_.listenInRefused(event.spyId)) {
        present(VoIPPresentationEvent{*refused});
        co_return;
    }
    // Stored before dialling, so the type and client are already in the state when the call
    // starts. The number only describes the client being listened to; the call itself is placed
    // with spyId.
    update(emitter, [&](VoIPState& s) {
        s.extendedType = ExtendedCallTypes::deepLinkSpy;
        s.spyClientId = event.clientId;
        s.spyClientNumber = event.number;
    });
    add(CloseCallViewVoIPEvent{{}, false});
    if (!hooks_.callToSpy(event.spyId))
        present(VoIPPresentationEvent{VoIPError::connectToSpyError});
}

} // namespace tvy
