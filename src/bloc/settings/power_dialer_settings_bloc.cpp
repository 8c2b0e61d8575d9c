#include "bloc/settings/power_dialer_settings_bloc.h"

#include "base/app_logs.h"
#include "repositories/settings/settings_repository.h"

namespace tvy {

PowerDialerSettingsBloc::PowerDialerSettingsBloc(SettingsRepository& settings, QObject* parent)
    : Bloc(PowerDialerSettingsState::fromSettings(settings.getSettings().powerDialerSettings), parent),
      settings_(settings)
{
    log.d(this, "constructor");
    on<PowerDialerSettingsUpdateIsPriorityEvent>(&PowerDialerSettingsBloc::_onIsPriority);
    on<PowerDialerSettingsUpdateDialingDurationEvent>(&PowerDialerSettingsBloc::_onDialingDuration);
    on<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent>(&PowerDialerSettingsBloc::_onTimeoutBetweenCalls);
}

Task<void> PowerDialerSettingsBloc::store(const std::function<void(PowerDialerSettings&)>& change)
{
    Settings s = settings_.getSettings();
    change(s.powerDialerSettings);
    co_await settings_.setSettings(s);
}

Task<void> PowerDialerSettingsBloc::_onIsPriority(const PowerDialerSettingsUpdateIsPriorityEvent& event,
                                                  Emitter<PowerDialerSettingsState>& emitter)
{
    log.d(this, "_onPowerDialerUpdateIsPriorityEvent");
    co_await store([&](PowerDialerSettings& p) { p.isPriority = event.value; });
    PowerDialerSettingsState next = state();
    next.isPriority = event.value;
    emitter(std::move(next));
}

Task<void> PowerDialerSettingsBloc::_onDialingDuration(const PowerDialerSettingsUpdateDialingDurationEvent& event,
                                                       Emitter<PowerDialerSettingsState>& emitter)
{
    log.d(this, "_onPowerDialerUpdateDialingDurationEvent");
    co_await store([&](PowerDialerSettings& p) { p.dialingDuration = event.value; });
    PowerDialerSettingsState next = state();
    next.dialingDuration = event.value;
    emitter(std::move(next));
}

Task<void>
PowerDialerSettingsBloc::_onTimeoutBetweenCalls(const PowerDialerSettingsUpdateTimeoutBetweenCallsEvent& event,
                                                Emitter<PowerDialerSettingsState>& emitter)
{
    log.d(this, "_onPowerDialerUpdateTimeoutBetweenCallsEvent");
    co_await store([&](PowerDialerSettings& p) { p.timeoutBetweenCalls = event.value; });
    PowerDialerSettingsState next = state();
    next.timeoutBetweenCalls = event.value;
    emitter(std::move(next));
}

} // namespace tvy

#include "moc_power_dialer_settings_bloc.cpp"
