/*
 * Saves single changes to the call history and visitor panel settings and then shows them. Both
 * constructors read the stored settings for the first state, so there is no loading phase, and
 * register one handler per event. A handler wraps its event's value in a small function that sets
 * one field and hands it to store(). There the function runs twice, first on the stored Settings
 * through storeSettingsChange, then on a copy of the state shown, which is emitted.
 */
#include "bloc/settings/history_settings_blocs.h"

#include "base/app_logs.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"

namespace tvy {

CallHistorySettingsBloc::CallHistorySettingsBloc(SettingsRepository& settings, QObject* parent)
    : Bloc(CallHistorySettingsState{settings.getSettings().callHistorySettings.periodInDays,
                                    settings.getSettings().callHistorySettings.callsLimit},
           parent),
      settings_(settings)
{
    log.d(this, "constructor");
    // The value is copied into the function because store() is a coroutine and applies it again
    // after a wait; nothing in it then refers to the event.
    on<CallHistorySettingsUpdatePeriodInDaysEvent>([this](const auto& e, auto& emitter) {
        return store("_callHistorySettingsUpdatePeriodInDaysEvent", emitter,
                     [v = e.value](CallHistorySettings& c) { c.periodInDays = v; });
    });
    on<CallHistorySettingsUpdateCallsLimitEvent>([this](const auto& e, auto& emitter) {
        return store("_callHistorySettingsUpdateCallsLimitEvent", emitter,
                     [v = e.value](CallHistorySettings& c) { c.callsLimit = v; });
    });
}

Task<void> CallHistorySettingsBloc::store(const char* name, Emitter<CallHistorySettingsState>& emitter,
                                          std::function<void(CallHistorySettings&)> change)
{
    log.d(this, name);
    // If the write throws, the lines below don't run and the old values stay on show. The
    // reference to change holds across the wait, as the parameter lives in the coroutine's frame.
    co_await storeSettingsChange(settings_, [&](Settings& s) { change(s.callHistorySettings); });
    // Only the one changed field moves into the state shown.
    CallHistorySettings shown{state().periodInDays, state().callsLimit};
    // state() was read after the write, so the other field is the current one. With "7" and "25"
    // shown, a limit of "50" gives "7" and "50".
    change(shown);
    emitter(CallHistorySettingsState{shown.periodInDays, shown.callsLimit});
}

VistrelSettingsBloc::VistrelSettingsBloc(SettingsRepository& settings, QObject* parent)
    : Bloc(VistrelSettingsState::fromSettings(settings.getSettings().vistrelSettings), parent), settings_(settings)
{
    log.d(this, "constructor");
    on<VistrelSettingsUpdatePeriodInDaysEvent>([this](const auto& e, auto& emitter) {
        return store("_vistrelSettingsUpdatePeriodInDaysEvent", emitter,
                     [v = e.value](VistrelSettings& s) { s.periodInDays = v; });
    });
    on<VistrelSettingsUpdateSessionsLimitEvent>([this](const auto& e, auto& emitter) {
        return store("_vistrelSettingsUpdateSessionsLimitEvent", emitter,
                     [v = e.value](VistrelSettings& s) { s.sessionsLimit = v; });
    });
    on<VistrelSettingsUpdateGeneralInfoLimitEvent>([this](const auto& e, auto& emitter) {
        return store("_vistrelSettingsUpdateGeneralInfoLimitEvent", emitter,
                     [v = e.value](VistrelSettings& s) { s.enabledGeneralInfo = v; });
    });
    on<VistrelSettingsUpdateTopPagesForPeriodEvent>([this](const auto& e, auto& emitter) {
        return store("_vistrelSettingsUpdateTopPagesForPeriodEvent", emitter,
                     [v = e.value](VistrelSettings& s) { s.enabledTopPagesForPeriod = v; });
    });
    on<VistrelSettingsUpdateAllSessionsForPeriodEvent>([this](const auto& e, auto& emitter) {
        return store("_vistrelSettingsUpdateAllSessionsForPeriodEvent", emitter,
                     [v = e.value](VistrelSettings& s) { s.enabledAllSessionsForPeriod = v; });
    });
}

Task<void> VistrelSettingsBloc::store(const char* name, Emitter<VistrelSettingsState>& emitter,
                                      std::function<void(VistrelSettings&)> change)
{
    log.d(this, name);
    co_await storeSettingsChange(settings_, [&](Settings& s) { change(s.vistrelSettings); });
    // Only the one changed field moves into the state shown.
    VistrelSettings shown;
    const VistrelSettingsState& now = state();
    // A default VistrelSettings is filled by hand from the state. A field left out here would go
    // back to its default on the page with the next change to some other field.
    shown.periodInDays = now.periodInDays;
    shown.sessionsLimit = now.sessionsLimit;
    shown.enabledGeneralInfo = now.enabledGeneralInfo;
    shown.enabledTopPagesForPeriod = now.enabledTopPagesForPeriod;
    shown.enabledAllSessionsForPeriod = now.enabledAllSessionsForPeriod;
    change(shown);
    emitter(VistrelSettingsState::fromSettings(shown));
}

} // namespace tvy

#include "moc_history_settings_blocs.cpp"
