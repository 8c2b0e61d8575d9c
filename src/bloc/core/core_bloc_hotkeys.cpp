// The call hotkeys of the main window: registered once the hotkey service is
// ready, registered again when a key changes in the settings, unregistered
// at close. A press answers the first ringing incoming call, or declines it,
// or else ends the call in progress.

#include "bloc/core/core_bloc.h"
#include "bloc/core/core_hotkey_ports.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "services/hotkeys/hotkey_service.h"

#include <QCoreApplication>

namespace tvy {

namespace {

bool isLive(ExtendedCallStatuses s)
{
    return s == ExtendedCallStatuses::init || s == ExtendedCallStatuses::connecting ||
           s == ExtendedCallStatuses::progress;
}

// The first incoming call still ringing, in the order of the table.
const ExtendedCall* firstRingingIncoming(const CallMap& callingCalls)
{
    for (const auto& [id, call] : callingCalls)
        if (call.extendedType == ExtendedCallTypes::incoming && isLive(call.extendedStatus))
            return &call;
    return nullptr;
}

} // namespace

void CoreBloc::setUpHotkeys()
{
    on<CoreReRegisterHotkeysEvent>(&CoreBloc::_coreReRegisterHotkeysEvent);
}

void CoreBloc::startHotkeys()
{
    if (!deps_.hotkeys)
        return;
    HotkeyService& service = deps_.hotkeys->service;
    detach([](CoreBloc* self, HotkeyService& service, CallbackGuard g) -> Task<void> {
        co_await service.ensureInitialized();
        // Without the service (no desktop facility, or clearing failed)
        // registering would only log twice more that it is not initialised.
        if (g.isOpen() && service.isInitialized())
            self->_registerCallHotkeys();
    }(this, service, guard()));
}

void CoreBloc::closeHotkeys()
{
    // Not waited for. An uninitialised service holds nothing to let go.
    if (deps_.hotkeys && deps_.hotkeys->service.isInitialized())
        detach(deps_.hotkeys->service.unregisterAll());
}

void CoreBloc::_registerCallHotkeys()
{
    log.d(this, "_registerCallHotkeys");
    HotkeyService& service = deps_.hotkeys->service;
    auto g = guard();
    detach([](Task<bool> t) -> Task<void> { (void)co_await std::move(t); }(
        service.registerCallPickupHotkey([this, g] {
            if (g.isOpen())
                _handleCallPickupHotkey();
        })));
    detach([](Task<bool> t) -> Task<void> { (void)co_await std::move(t); }(
        service.registerCallDeclineEndHotkey([this, g] {
            if (g.isOpen())
                _handleCallDeclineEndHotkey();
        })));
}

void CoreBloc::_coreReRegisterHotkeysEvent(const CoreReRegisterHotkeysEvent&, Emitter<CoreState>&)
{
    log.d(this, "_coreReRegisterHotkeysEvent");
    if (deps_.hotkeys && deps_.hotkeys->service.isInitialized())
        detach(deps_.hotkeys->service.reRegisterHotkeys());
}

void CoreBloc::_handleCallPickupHotkey()
{
    log.d(this, "_handleCallPickupHotkey");
    CoreHotkeyCalls& calls = deps_.hotkeys->calls;
    if (calls.isClosed()) {
        log.w(this, "_handleCallPickupHotkey: VoIPBloc is closed");
        return;
    }
    const VoIPState& voip = calls.state();
    if (voip.callingCalls.empty()) {
        log.d(this, "_handleCallPickupHotkey: no incoming calls");
        return;
    }
    const ExtendedCall* ringing = firstRingingIncoming(voip.callingCalls);
    if (!ringing) {
        log.d(this, "_handleCallPickupHotkey: no active incoming call found in callingCalls");
        return;
    }
    AcceptCallControlVoIPEvent accept;
    accept.id = ringing->id;
    accept.userInitiated = true;
    calls.add(accept);
    present(CorePresentationEvent{CorePrompt::hotkeyAction, {}, false,
                                  QCoreApplication::translate("CoreBloc", "Call answered")});
}

void CoreBloc::_handleCallDeclineEndHotkey()
{
    log.d(this, "_handleCallDeclineEndHotkey");
    CoreHotkeyCalls& calls = deps_.hotkeys->calls;
    if (calls.isClosed()) {
        log.w(this, "_handleCallDeclineEndHotkey: VoIPBloc is closed");
        return;
    }
    const VoIPState& voip = calls.state();
    // A ringing call goes first; the conversation stays until pressed again.
    if (const ExtendedCall* ringing = firstRingingIncoming(voip.callingCalls)) {
        DeclineCallControlVoIPEvent decline;
        decline.id = ringing->id;
        decline.userInitiated = true;
        calls.add(decline);
    } else if (voip.activeCall && isLive(voip.activeCall->extendedStatus)) {
        EndCallControlVoIPEvent end;
        end.id = voip.activeCall->id;
        end.fromPlatformScreen = false;
        calls.add(end);
    } else {
        log.d(this, "_handleCallDeclineEndHotkey: no incoming or active calls");
        return;
    }
    present(CorePresentationEvent{CorePrompt::hotkeyAction, {}, false,
                                  QCoreApplication::translate("CoreBloc", "Call ended")});
}

} // namespace tvy
