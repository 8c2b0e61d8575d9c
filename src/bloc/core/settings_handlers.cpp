#include "bloc/core/settings_handlers.h"

namespace tvy {

SettingsHandlers::SettingsHandlers(Ports ports)
    : control_(std::move(ports.control)),
      cloud_(ports.settings),
      rules_({.users = ports.users, .store = ports.store, .desktop = ports.desktop})
{
}

Task<void> SettingsHandlers::handle(const CoreSaveSettingsToCloudEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreSaveSettingsToCloud");
    const bool saved = co_await cloud_.save() == true;
    if (!saved)
        log.w(control_.tag, "_coreSaveSettingsToCloud: not saved");
    if (!saved || event.showResult)
        control_.present(emitter, std::nullopt,
                         CorePresentationEvent{CorePrompt::saveSettingsToCloud, control_.state().appStatus, saved, {}});
}

Task<void> SettingsHandlers::handle(const CoreSyncSettingsWithCloudEvent&, Emitter<CoreState>&)
{
    return cloud_.sync();
}

Task<void> SettingsHandlers::handle(const CoreRefreshSettingsFromCloudEvent&, Emitter<CoreState>&)
{
    return cloud_.refresh();
}

Task<void> SettingsHandlers::handle(const CoreWrapUpTimeSettingsUpdatedEvent& event, Emitter<CoreState>&)
{
    log.d(control_.tag, "_wrapUpTimeSettingsUpdated");
    co_await rules_.wrapUpTime(event.message);
}

Task<void> SettingsHandlers::handle(const CoreAutoAnswerSettingsUpdatedEvent& event, Emitter<CoreState>&)
{
    log.d(control_.tag, "_autoAnswerSettingsUpdated");
    if (co_await rules_.autoAnswer(event.message))
        control_.add(CoreManagedAutoAnswerEnabledNotificationEvent{});
}

Task<void> SettingsHandlers::handle(const CoreManagedAutoAnswerEnabledNotificationEvent&, Emitter<CoreState>&)
{
    return rules_.announceAutoAnswer();
}

void SettingsHandlers::settingsChanged()
{
    cloud_.changedRemotely();
    control_.add(CoreRefreshSettingsFromCloudEvent{});
}

void SettingsHandlers::wrapUpRule(const Json& message)
{
    log.d(control_.tag, "onWrapUpTimeSettingsUpdated: " + ManagedRules::describe(message));
    control_.add(CoreWrapUpTimeSettingsUpdatedEvent{message});
}

void SettingsHandlers::autoAnswerRule(const Json& message)
{
    log.d(control_.tag, "onAutoAnswerSettingsUpdated: " + ManagedRules::describe(message));
    control_.add(CoreAutoAnswerSettingsUpdatedEvent{message});
}

} // namespace tvy
