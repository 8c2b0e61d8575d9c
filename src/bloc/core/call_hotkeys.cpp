/*
 * Turns two hotkeys into call events. start() waits for the service and registers both keys; a
 * press then reads the engine's current state, picks a call, adds one event with that call's id
 * and reports through `acted`. The shared flag alive_ ties this together: the start coroutine and
 * the key callbacks hold it weakly and check it before they touch the object. close() and the
 * destructor set it to false and nothing sets it back, so a closed object cannot be started again.
 */
#include "bloc/core/call_hotkeys.h"

#include "base/app_logs.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "platform/async/task.h"
#include "services/hotkeys/hotkey_service.h"

#include <QCoreApplication>

namespace tvy {

namespace {

constexpr const char* kHotkeysTag = "CoreBloc";

// A status not named here counts as over for the keys, so a call that lingers in the table with
// such a status is passed by.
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

// Taken by value, the task lives in this coroutine's own frame while it is awaited; its bool is
// dropped.
Task<void> ignoreResult(Task<bool> t) { (void)co_await std::move(t); }

} // namespace

CallHotkeys::~CallHotkeys()
{
    *alive_ = false;
}

void CallHotkeys::start()
{
    if (!ports_.hotkeys || !open())
        return;
    HotkeyService& service = ports_.hotkeys->service;
    // The lambda captures nothing and takes its data as parameters, because those are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement. `self` may be gone after the wait, so the weak flag is checked before it is used.
    detach([](CallHotkeys* self, HotkeyService& service, std::weak_ptr<bool> alive) -> Task<void> {
        co_await service.ensureInitialized();
        // Without the service (no desktop facility, or clearing failed)
        // registering would only log twice more that it is not initialised.
        if (auto a = alive.lock(); a && *a && service.isInitialized())
            self->registerKeys();
    }(this, service, alive_));
}

void CallHotkeys::close()
{
    if (!open())
        return;
    *alive_ = false;
    // Not waited for. An uninitialised service holds nothing to let go.
    if (ports_.hotkeys && ports_.hotkeys->service.isInitialized())
        detach(ports_.hotkeys->service.unregisterAll());
}

void CallHotkeys::registerKeys()
{
    log.d(kHotkeysTag, "_registerCallHotkeys");
    HotkeyService& service = ports_.hotkeys->service;
    // The callbacks hold `this` as a plain pointer, so each locks the flag first: after
    // destruction the lock fails, after close() the flag reads false, and either way the object is
    // left alone.
    std::weak_ptr<bool> alive = alive_;
    detach(ignoreResult(service.registerCallPickupHotkey([this, alive] {
        if (auto a = alive.lock(); a && *a)
            pickup();
    })));
    detach(ignoreResult(service.registerCallDeclineEndHotkey([this, alive] {
        if (auto a = alive.lock(); a && *a)
            declineOrEnd();
    })));
}

void CallHotkeys::reRegister()
{
    log.d(kHotkeysTag, "_coreReRegisterHotkeysEvent");
    if (open() && ports_.hotkeys && ports_.hotkeys->service.isInitialized())
        detach(ports_.hotkeys->service.reRegisterHotkeys());
}

void CallHotkeys::pickup()
{
    log.d(kHotkeysTag, "_handleCallPickupHotkey");
    if (!ports_.hotkeys || !open())
        return;
    CoreHotkeyCalls& calls = ports_.hotkeys->calls;
    if (calls.isClosed()) {
        log.w(kHotkeysTag, "_handleCallPickupHotkey: VoIPBloc is closed");
        return;
    }
    const VoIPState& voip = calls.state();
    if (voip.callingCalls.empty()) {
        log.d(kHotkeysTag, "_handleCallPickupHotkey: no incoming calls");
        return;
    }
    const ExtendedCall* ringing = firstRingingIncoming(voip.callingCalls);
    if (!ringing) {
        log.d(kHotkeysTag, "_handleCallPickupHotkey: no active incoming call found in callingCalls");
        return;
    }
    // `ringing` points into the engine's table, so the id is copied into the event before add() is
    // called.
    AcceptCallControlVoIPEvent accept;
    accept.id = ringing->id;
    accept.userInitiated = true;
    calls.add(accept);
    ports_.acted(QCoreApplication::translate("CoreBloc", "Call answered"));
}

void CallHotkeys::declineOrEnd()
{
    log.d(kHotkeysTag, "_handleCallDeclineEndHotkey");
    if (!ports_.hotkeys || !open())
        return;
    CoreHotkeyCalls& calls = ports_.hotkeys->calls;
    if (calls.isClosed()) {
        log.w(kHotkeysTag, "_handleCallDeclineEndHotkey: VoIPBloc is closed");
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
        // Reached only when no incoming call rings. With one ringing and one in conversation, the
        // first press declines the ringing call; a second press, once that call is no longer live,
        // ends the conversation.
        EndCallControlVoIPEvent end;
        end.id = voip.activeCall->id;
        end.fromPlatformScreen = false;
        calls.add(end);
    } else {
        log.d(kHotkeysTag, "_handleCallDeclineEndHotkey: no incoming or active calls");
        return;
    }
    // Both branches that added an event meet here; a press that found no call has already
    // returned, so it shows no message.
    ports_.acted(QCoreApplication::translate("CoreBloc", "Call ended"));
}

} // namespace tvy
