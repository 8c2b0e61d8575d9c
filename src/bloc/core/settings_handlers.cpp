/*
 * Turns the server's settings news into queued events and runs each event against the cloud copy
 * or the managed rules. The notification methods at the end do no lasting work themselves: they
 * add an event through `add_`, and the matching `handle` does the rest. An auto-answer rule can
 * pass through the queue twice, once to be applied and once more to be announced.
 */
#include "bloc/core/settings_handlers.h"

namespace tvy {

SettingsHandlers::SettingsHandlers(Ports ports)
    : add_(std::move(ports.add)),
      tag_(ports.tag),
      cloud_(ports.settings),
      rules_({.users = ports.users, .store = ports.store, .desktop = ports.desktop})
{
}

Task<void> SettingsHandlers::handle(const CoreSaveSettingsToCloudEvent& event)
{
    log.d(tag_, "_coreSaveSettingsToCloud");
    const bool saved = co_await cloud_.save() == true;
    if (!saved)
        log.w(tag_, "_coreSaveSettingsToCloud: not saved");
    // A failure prompts even when `showResult` is false; only a success nobody asked about stays
    // silent.
    if (!saved || event.showResult)
        prompt(CorePresentationEvent{CorePrompt::saveSettingsToCloud, {}, saved, {}});
}

Task<void> SettingsHandlers::handle(const CoreSyncSettingsWithCloudEvent&)
{
    return cloud_.sync();
}

Task<void> SettingsHandlers::handle(const CoreRefreshSettingsFromCloudEvent&)
{
    return cloud_.refresh();
}

Task<void> SettingsHandlers::handle(const CoreWrapUpTimeSettingsUpdatedEvent& event)
{
    log.d(tag_, "_wrapUpTimeSettingsUpdated");
    co_await rules_.wrapUpTime(event.message);
}

Task<void> SettingsHandlers::handle(const CoreAutoAnswerSettingsUpdatedEvent& event)
{
    log.d(tag_, "_autoAnswerSettingsUpdated");
    if (co_await rules_.autoAnswer(event.message))
        add_(CoreManagedAutoAnswerEnabledNotificationEvent{});
}

Task<void> SettingsHandlers::handle(const CoreManagedAutoAnswerEnabledNotificationEvent&)
{
    return rules_.announceAutoAnswer();
}

void SettingsHandlers::settingsChanged()
{
    // The change is marked before the refresh is queued, so the mark is already there whenever the
    // refresh runs.
    cloud_.changedRemotely();
    add_(CoreRefreshSettingsFromCloudEvent{});
}

void SettingsHandlers::wrapUpRule(const Json& message)
{
    log.d(tag_, "onWrapUpTimeSettingsUpdated: " + ManagedRules::describe(message));
    add_(CoreWrapUpTimeSettingsUpdatedEvent{message});
}

void SettingsHandlers::autoAnswerRule(const Json& message)
{
    log.d(tag_, "onAutoAnswerSettingsUpdated: " + ManagedRules::describe(message));
    add_(CoreAutoAnswerSettingsUpdatedEvent{message});
}

} // namespace tvy
