/*
 * Connects listener objects, which hold one callback per event, to handler classes, which have one
 * method per event. Each make function creates a listener and fills its callbacks through
 * bindGuarded, which joins a handler object, a guard and a method. When an event fires, the
 * callback asks its guard first and calls the method only if the guard is open. The listener
 * refers to the handler without owning it, so the guard has to be closed before the handler is
 * destroyed.
 */
#include "bloc/bloc/listener_handlers.h"

namespace tvy {

LifecycleHandlers::~LifecycleHandlers() = default;
InternetHandlers::~InternetHandlers() = default;
EventsHandlers::~EventsHandlers() = default;

// These empty bodies let a handler ignore an event: the callback is still bound in
// makeEventsListener, and the call simply does nothing. Parameters stay unnamed because nothing
// here reads them.
void EventsHandlers::onIncomingCall(const Text&, const Text&, std::int64_t, const Text&, std::int64_t, const Text&) {}
void EventsHandlers::onCancelCall(const Text&, const Text&, std::int64_t, const Text&, std::int64_t) {}
void EventsHandlers::onMissedCall(const Text&, const Text&, std::int64_t, const Text&, std::int64_t) {}
void EventsHandlers::onNewDialogEvent() {}
void EventsHandlers::onDialogTakenEvent() {}
void EventsHandlers::onDialogClosedEvent(const Text&, bool) {}
void EventsHandlers::onOutBoundCallEvent(const Text&, const Text&) {}
void EventsHandlers::onLiveEvent(const Text&) {}
void EventsHandlers::onCrmData(const Text&, const Json&) {}
void EventsHandlers::onTransferCall(const Text&, const Text&, const Text&, const std::optional<Text>&) {}
void EventsHandlers::onContactsSyncedMiniCrm() {}
void EventsHandlers::onAutoDndNotification() {}
void EventsHandlers::onStatusChanged(const Text&, const Text&, ChangeStatusInitiator, std::optional<std::int64_t>) {}
void EventsHandlers::onChatMessage(const MessengerWSSDialogChat&) {}
void EventsHandlers::onChatMediaMessageError(const MessengerWSSMediaError&) {}
void EventsHandlers::onChatMessageDeliveryError(const Text&, std::optional<std::int64_t>) {}
void EventsHandlers::onChatMediaUploaded(const MessengerWSSMediaUploaded&) {}
void EventsHandlers::onReceivedPhoneNumber(const Text&, const Text&) {}
void EventsHandlers::onReceivedClientData(const Text&, const std::optional<Text>&) {}
void EventsHandlers::onDialogTransferKetu(const Text&) {}
void EventsHandlers::onDialogCounterCleared(const Text&) {}
void EventsHandlers::onFrozenDialogReturned(const Text&) {}
void EventsHandlers::onProjectDialogsAccessChanged(bool) {}
void EventsHandlers::onStaffWasRemovedFromPowerDialer(const Text&) {}
void EventsHandlers::onStaffWasAddedToPowerDialer(const Text&) {}
void EventsHandlers::onPowerDialerHasNewNumbers(const Text&) {}
void EventsHandlers::onAiVoiceAgentCheckedCall() {}
void EventsHandlers::onAiVoiceAgentProcessedCall() {}
void EventsHandlers::onWrapUpTimeSettingsUpdated(const Json&) {}
void EventsHandlers::onAutoAnswerSettingsUpdated(const Json&) {}
void EventsHandlers::onAppSettingsUpdated() {}
void EventsHandlers::onEventsReconnected() {}
void EventsHandlers::onPingEvent(const Text&, const Text&, std::int64_t) {}

namespace {

// A callback that reaches `method` of `handlers` only while the guard is open.
template <class H, class... A>
auto bindGuarded(H& handlers, const CallbackGuard& guard, void (H::*method)(A...))
{
    // The handler is held as a plain pointer and the guard as a copy, so the callback can outlive
    // both arguments of bindGuarded. The guard is asked at every call, not when binding; closing
    // it from inside a handler stops later calls but not the one already running. The parameter
    // types come from the method itself: for onDialogClosedEvent A is const Text&, bool, so the
    // text passes through by reference, uncopied. A virtual method called through the member
    // pointer still reaches the override of the object's real class.
    return [h = &handlers, guard, method](A... args) {
        if (guard.isOpen())
            (h->*method)(std::forward<A>(args)...);
    };
}

} // namespace

// The guard is taken by value and copied again into every callback, so the caller need not keep
// its own copy for the listener's sake. Sharing ownership of the listener does not keep h alive.
std::shared_ptr<AppLifecycleListener> makeLifecycleListener(LifecycleHandlers& h, CallbackGuard g)
{
    auto r = std::make_shared<AppLifecycleListener>();
    r->onDetached = bindGuarded(h, g, &LifecycleHandlers::onDetachedLifecycle);
    r->onResumed = bindGuarded(h, g, &LifecycleHandlers::onResumedLifecycle);
    r->onInactive = bindGuarded(h, g, &LifecycleHandlers::onInactiveLifecycle);
    r->onHidden = bindGuarded(h, g, &LifecycleHandlers::onHiddenLifecycle);
    r->onPaused = bindGuarded(h, g, &LifecycleHandlers::onPausedLifecycle);
    return r;
}

std::shared_ptr<InternetConnectionListener> makeInternetListener(InternetHandlers& h, CallbackGuard g)
{
    auto r = std::make_shared<InternetConnectionListener>();
    // The callback and method names differ for the first two, so the pairing has to be checked by
    // eye: both have the same kind of signature, and swapping them could still compile.
    r->onOnline = bindGuarded(h, g, &InternetHandlers::onInternetOnline);
    r->onOffline = bindGuarded(h, g, &InternetHandlers::onInternetOffline);
    r->onIPAddressChanged = bindGuarded(h, g, &InternetHandlers::onIPAddressChanged);
    r->onNetworkChanged = bindGuarded(h, g, &InternetHandlers::onNetworkChanged);
    return r;
}

// Every empty body above has its binding here, in the same order. A new event needs both: without
// its line here the method exists but this listener never calls it.
std::shared_ptr<EventsListener> makeEventsListener(EventsHandlers& h, CallbackGuard g)
{
    using H = EventsHandlers;
    auto r = std::make_shared<EventsListener>();
    r->onIncomingCall = bindGuarded(h, g, &H::onIncomingCall);
    // onCancelCall and onMissedCall take the same parameter types, as do several later pairs, so
    // the compiler would not notice two of them exchanged.
    r->onCancelCall = bindGuarded(h, g, &H::onCancelCall);
    r->onMissedCall = bindGuarded(h, g, &H::onMissedCall);
    r->onNewDialogEvent = bindGuarded(h, g, &H::onNewDialogEvent);
    r->onDialogTakenEvent = bindGuarded(h, g, &H::onDialogTakenEvent);
    r->onDialogClosedEvent = bindGuarded(h, g, &H::onDialogClosedEvent);
    r->onOutBoundCallEvent = bindGuarded(h, g, &H::onOutBoundCallEvent);
    r->onLiveEvent = bindGuarded(h, g, &H::onLiveEvent);
    r->onCrmData = bindGuarded(h, g, &H::onCrmData);
    r->onTransferCall = bindGuarded(h, g, &H::onTransferCall);
    r->onContactsSyncedMiniCrm = bindGuarded(h, g, &H::onContactsSyncedMiniCrm);
    r->onAutoDndNotification = bindGuarded(h, g, &H::onAutoDndNotification);
    // The initiator and the optional number are by-value parameters, so the callback receives its
    // own copies and moves them on to the method; the two texts remain references.
    r->onStatusChanged = bindGuarded(h, g, &H::onStatusChanged);
    r->onChatMessage = bindGuarded(h, g, &H::onChatMessage);
    r->onChatMediaMessageError = bindGuarded(h, g, &H::onChatMediaMessageError);
    r->onChatMessageDeliveryError = bindGuarded(h, g, &H::onChatMessageDeliveryError);
    r->onChatMediaUploaded = bindGuarded(h, g, &H::onChatMediaUploaded);
    r->onReceivedPhoneNumber = bindGuarded(h, g, &H::onReceivedPhoneNumber);
    r->onReceivedClientData = bindGuarded(h, g, &H::onReceivedClientData);
    r->onDialogTransferKetu = bindGuarded(h, g, &H::onDialogTransferKetu);
    r->onDialogCounterCleared = bindGuarded(h, g, &H::onDialogCounterCleared);
    r->onFrozenDialogReturned = bindGuarded(h, g, &H::onFrozenDialogReturned);
    r->onProjectDialogsAccessChanged = bindGuarded(h, g, &H::onProjectDialogsAccessChanged);
    r->onStaffWasRemovedFromPowerDialer = bindGuarded(h, g, &H::onStaffWasRemovedFromPowerDialer);
    r->onStaffWasAddedToPowerDialer = bindGuarded(h, g, &H::onStaffWasAddedToPowerDialer);
    r->onPowerDialerHasNewNumbers = bindGuarded(h, g, &H::onPowerDialerHasNewNumbers);
    r->onAiVoiceAgentCheckedCall = bindGuarded(h, g, &H::onAiVoiceAgentCheckedCall);
    r->onAiVoiceAgentProcessedCall = bindGuarded(h, g, &H::onAiVoiceAgentProcessedCall);
    r->onWrapUpTimeSettingsUpdated = bindGuarded(h, g, &H::onWrapUpTimeSettingsUpdated);
    r->onAutoAnswerSettingsUpdated = bindGuarded(h, g, &H::onAutoAnswerSettingsUpdated);
    r->onAppSettingsUpdated = bindGuarded(h, g, &H::onAppSettingsUpdated);
    r->onEventsReconnected = bindGuarded(h, g, &H::onEventsReconnected);
    r->onPingEvent = bindGuarded(h, g, &H::onPingEvent);
    return r;
}

} // namespace tvy
