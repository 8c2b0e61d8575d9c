/*
 * Stores the agent's auto-answer choices and shows them. The three handlers follow one path: store
 * writes the changed settings document and is awaited, then a copy of the current state gets the
 * same value and is emitted. Nothing is caught here, so a failed write leaves the handler before
 * the emit and the page keeps showing the old value.
 */
#include "bloc/settings/auto_answer_settings_bloc.h"

#include "base/app_logs.h"
#include "repositories/settings/settings_repository.h"

namespace tvy {

AutoAnswerSettingsBloc::AutoAnswerSettingsBloc(SettingsRepository& settings, QObject* parent)
    : Bloc(AutoAnswerSettingsState::fromSettings(settings.getSettings().autoAnswerSettings), parent),
      settings_(settings)
{
    log.d(this, "constructor");
    on<AutoAnswerSettingsUpdateIsEnabledEvent>(&AutoAnswerSettingsBloc::_onIsEnabled);
    on<AutoAnswerSettingsUpdateDelayInSecondsEvent>(&AutoAnswerSettingsBloc::_onDelay);
    on<AutoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent>(&AutoAnswerSettingsBloc::_onTimeout);
}

// Changes a copy of the whole document and hands it back in one piece, so the other sections are
// written as they were read. The callback is taken by reference, which holds because callers await
// this call in the same expression that creates the callback.
Task<void> AutoAnswerSettingsBloc::store(const std::function<void(AutoAnswerSettings&)>& change)
{
    Settings s = settings_.getSettings();
    change(s.autoAnswerSettings);
    co_await settings_.setSettings(s);
}

Task<void> AutoAnswerSettingsBloc::_onIsEnabled(const AutoAnswerSettingsUpdateIsEnabledEvent& event,
                                                Emitter<AutoAnswerSettingsState>& emitter)
{
    log.d(this, "_autoAnswerSettingsUpdateIsEnabledEvent");
    co_await store([&](AutoAnswerSettings& a) { a.isEnabled = event.value; });
    AutoAnswerSettingsState next = state();
    next.isEnabled = event.value;
    emitter(std::move(next));
}

// The delay stays text from page to document; it is neither parsed nor checked against
// delayChoices here.
Task<void> AutoAnswerSettingsBloc::_onDelay(const AutoAnswerSettingsUpdateDelayInSecondsEvent& event,
                                            Emitter<AutoAnswerSettingsState>& emitter)
{
    log.d(this, "_autoAnswerSettingsUpdateDelayInSecondsEvent");
    co_await store([&](AutoAnswerSettings& a) { a.delayInSeconds = event.value; });
    AutoAnswerSettingsState next = state();
    next.delayInSeconds = event.value;
    emitter(std::move(next));
}

Task<void> AutoAnswerSettingsBloc::_onTimeout(const AutoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent& event,
                                              Emitter<AutoAnswerSettingsState>& emitter)
{
    log.d(this, "_autoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent");
    co_await store([&](AutoAnswerSettings& a) { a.timeoutBetweenCallsInSeconds = event.value; });
    // Taken after the store, so this copy includes whatever other handlers emitted during the
    // wait.
    AutoAnswerSettingsState next = state();
    next.timeoutBetweenCallsInSeconds = event.value;
    emitter(std::move(next));
}

} // namespace tvy

#include "moc_auto_answer_settings_bloc.cpp"
