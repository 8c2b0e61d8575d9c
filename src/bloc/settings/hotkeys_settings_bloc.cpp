/*
 * Loads, changes and restores the two call hotkeys and judges which keys may be captured. The
 * constructor queues the load, and until a loaded state has been emitted the other handlers leave
 * without storing or showing anything. Toggle, assign and restore then share one course: write to
 * the settings, wait, copy the state anew, change the fields concerned and emit. Errors live only
 * in the state and are not written to the settings. One flag or enum value picks the hotkey, so
 * the same code serves both.
 */
#include "bloc/settings/hotkeys_settings_bloc.h"

#include "base/app_logs.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"
#include "services/hotkeys/hotkey_utils.h"

namespace tvy {

namespace {

// Any value other than answerCall counts as decline/end, so a third action would be treated as
// that one.
bool isAnswer(HotkeysSettingsAction a) { return a == HotkeysSettingsAction::answerCall; }

} // namespace

HotkeysSettingsBloc::HotkeysSettingsBloc(SettingsRepository& settings, QObject* parent)
    : Bloc(HotkeysSettingsState{}, parent), settings_(settings)
{
    on<SettingsHotkeysLoad>(&HotkeysSettingsBloc::_onLoad);
    on<SettingsHotkeysToggle>(&HotkeysSettingsBloc::_onToggle);
    on<SettingsHotkeysAssignKey>(&HotkeysSettingsBloc::_onAssign);
    on<SettingsHotkeysRestoreDefault>(&HotkeysSettingsBloc::_onRestore);
    on<SettingsHotkeysSetError>(&HotkeysSettingsBloc::_onSetError);
    // Added last, once the handlers are registered, so that the load finds its own.
    add(SettingsHotkeysLoad{});
}

// The order of the tests matters: a modifier is outside the accepted range and would come out as
// Invalid if it weren't caught first. With the other key at 0x70007, usage 0x70007 gives
// Duplicate, 0x70004 gives Accepted and 0x70028 gives Invalid.
HotkeysSettingsBloc::Capture HotkeysSettingsBloc::judge(std::uint32_t usage, bool modifier, int otherKeyCode)
{
    if (modifier)
        return Capture::Ignored;
    if (!isValidLastKey(usage))
        return Capture::Invalid;
    // The cast can't overflow, as the range test has already limited usage to 0x70027.
    if (int(usage) == otherKeyCode)
        return Capture::Duplicate;
    return Capture::Accepted;
}

int HotkeysSettingsBloc::keyUsage(quint32 nativeScanCode, int qtKey)
{
    return int(HotkeyUtils::usageOfKeyEvent(nativeScanCode, qtKey));
}

bool HotkeysSettingsBloc::isModifier(int qtKey) { return HotkeyUtils::isModifierKey(qtKey); }

QString HotkeysSettingsBloc::keyLabel(int keyCode) { return HotkeyUtils::keyCodeToDisplayString(keyCode); }

void HotkeysSettingsBloc::keyChanged(bool answer, int keyCode)
{
    // _onAssign clears the error too, but only after its write; this event takes the old message
    // away without waiting for that.
    add(SettingsHotkeysSetError{action(answer), std::nullopt});
    add(SettingsHotkeysAssignKey{action(answer), keyCode});
}

void HotkeysSettingsBloc::setError(bool answer, const QString& error)
{
    // An empty text becomes no error at all, so clearErrors() has nothing to clear for it later.
    add(SettingsHotkeysSetError{action(answer), error.isEmpty() ? std::nullopt : std::optional(error.toStdString())});
}

void HotkeysSettingsBloc::clearErrors()
{
    if (state().acceptCallError)
        add(SettingsHotkeysSetError{HotkeysSettingsAction::answerCall, std::nullopt});
    if (state().declineEndCallError)
        add(SettingsHotkeysSetError{HotkeysSettingsAction::declineEndCall, std::nullopt});
}

void HotkeysSettingsBloc::restoreDefault(bool answer)
{
    add(SettingsHotkeysSetError{action(answer), std::nullopt});
    add(SettingsHotkeysRestoreDefault{action(answer)});
}

Task<void> HotkeysSettingsBloc::_onLoad(const SettingsHotkeysLoad&, Emitter<HotkeysSettingsState>& emitter)
{
    // Back to the loading state first, which also drops errors left from before.
    emitter(HotkeysSettingsState{});
    const HotkeysSettings h = settings_.getSettings().hotkeysSettings;
    // Filled by position: the order follows the members of HotkeysSettingsState.
    emitter(HotkeysSettingsState{true, h.isAcceptCallEnabled, h.isDeclineEndCallEnabled, int(h.acceptCallKeyCode),
                                 int(h.declineEndCallKeyCode), std::nullopt, std::nullopt});
    co_return;
}

Task<void> HotkeysSettingsBloc::_onToggle(const SettingsHotkeysToggle& event, Emitter<HotkeysSettingsState>& emitter)
{
    const bool answer = isAnswer(event.action);
    log.d(this, answer ? "_onSettingsHotkeysToggleAcceptCallEvent" : "_onSettingsHotkeysToggleDeclineEndCallEvent");
    if (!state().loaded)
        co_return;
    const bool v = event.value;
    co_await storeSettingsChange(settings_, [&](Settings& s) {
        (answer ? s.hotkeysSettings.isAcceptCallEnabled : s.hotkeysSettings.isDeclineEndCallEnabled) = v;
    });
    // Copied after the wait, not before, so that a change emitted meanwhile isn't undone by an
    // older copy.
    HotkeysSettingsState next = state();
    (answer ? next.isAcceptCallEnabled : next.isDeclineEndCallEnabled) = v;
    emitter(std::move(next));
}

Task<void> HotkeysSettingsBloc::_onAssign(const SettingsHotkeysAssignKey& event, Emitter<HotkeysSettingsState>& emitter)
{
    const bool answer = isAnswer(event.action);
    log.d(this, std::string(answer ? "_onSettingsHotkeysAssignAcceptCallKey: keyCode="
                                   : "_onSettingsHotkeysAssignDeclineEndCallKey: keyCode=") +
                    std::to_string(event.keyCode));
    if (!state().loaded)
        co_return;
    const int code = event.keyCode;
    co_await storeSettingsChange(settings_, [&](Settings& s) {
        (answer ? s.hotkeysSettings.acceptCallKeyCode : s.hotkeysSettings.declineEndCallKeyCode) = code;
    });
    HotkeysSettingsState next = state();
    (answer ? next.acceptCallKeyCode : next.declineEndCallKeyCode) = code;
    (answer ? next.acceptCallError : next.declineEndCallError).reset();
    emitter(std::move(next));
}

Task<void> HotkeysSettingsBloc::_onRestore(const SettingsHotkeysRestoreDefault& event,
                                           Emitter<HotkeysSettingsState>& emitter)
{
    const bool both = !event.action;
    // The test of both comes first because *event.action must not be read when there is no action.
    // No action gives true here and for decline; answerCall gives true here and false for decline.
    const bool answer = both || isAnswer(*event.action);
    const bool decline = both || !isAnswer(*event.action);
    log.d(this, both     ? "_onSettingsHotkeysRestoreDefaults"
                : answer ? "_onSettingsHotkeysRestoreAcceptCallDefault"
                         : "_onSettingsHotkeysRestoreDeclineEndCallDefault");
    if (!state().loaded)
        co_return;
    // Both keys in one write; the flags stay as they are.
    co_await storeSettingsChange(settings_, [&](Settings& s) {
        if (answer)
            s.hotkeysSettings.acceptCallKeyCode = kDefaultAcceptCallKeyCode;
        if (decline)
            s.hotkeysSettings.declineEndCallKeyCode = kDefaultDeclineEndCallKeyCode;
    });
    HotkeysSettingsState next = state();
    if (answer) {
        next.acceptCallKeyCode = kDefaultAcceptCallKeyCode;
        next.acceptCallError.reset();
    }
    if (decline) {
        next.declineEndCallKeyCode = kDefaultDeclineEndCallKeyCode;
        next.declineEndCallError.reset();
    }
    emitter(std::move(next));
}

void HotkeysSettingsBloc::_onSetError(const SettingsHotkeysSetError& event, Emitter<HotkeysSettingsState>& emitter)
{
    if (!state().loaded)
        return;
    // The whole state is copied, so the keys, the flags and the other hotkey's error stay.
    HotkeysSettingsState next = state();
    (isAnswer(event.action) ? next.acceptCallError : next.declineEndCallError) = event.error;
    emitter(std::move(next));
}

} // namespace tvy

#include "moc_hotkeys_settings_bloc.cpp"
