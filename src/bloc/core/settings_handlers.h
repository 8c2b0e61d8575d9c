#pragma once

// The main window's settings events: the cloud copy taken at start, taken
// again when the server says it changed and written back on request (with
// its result shown when asked, or when it failed), and the rules an
// administrator sets over the event channel (the wrap-up time and the
// managed auto answer, announced when it is on). It owns the cloud sync and
// the managed rules.

#include "bloc/core/cloud_settings_sync.h"
#include "bloc/core/core_control.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/managed_rules.h"
#include "platform/async/task.h"

#include <functional>
#include <variant>

namespace tvy {

class SettingsHandlers {
public:
    // The controller's events it adds.
    using Event = std::variant<CoreRefreshSettingsFromCloudEvent, CoreWrapUpTimeSettingsUpdatedEvent,
                               CoreAutoAnswerSettingsUpdatedEvent, CoreManagedAutoAnswerEnabledNotificationEvent>;
    struct Ports {
        CoreUsers& users;
        CoreSettings& settings;
        CoreDesktop& desktop;
        // Stores the user and hands it to the call engine.
        std::function<Task<void>(const User& user)> store;
        CoreControl<Event> control;
    };

    explicit SettingsHandlers(Ports ports);
    SettingsHandlers(const SettingsHandlers&) = delete;
    SettingsHandlers& operator=(const SettingsHandlers&) = delete;

    Task<void> handle(const CoreSaveSettingsToCloudEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreSyncSettingsWithCloudEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreRefreshSettingsFromCloudEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreWrapUpTimeSettingsUpdatedEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreAutoAnswerSettingsUpdatedEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreManagedAutoAnswerEnabledNotificationEvent& event, Emitter<CoreState>& emitter);

    // The event channel's news: the settings changed on the server, a new
    // wrap-up or auto-answer rule.
    void settingsChanged();
    void wrapUpRule(const Json& message);
    void autoAnswerRule(const Json& message);

private:
    CoreControl<Event> control_;
    CloudSettingsSync cloud_;
    ManagedRules rules_;
};

} // namespace tvy
