#pragma once

// The main window's settings: the cloud copy taken at start, taken again
// when the server says it changed and written back on request (with its
// result shown when asked, or when it failed), and the rules an
// administrator sets over the event channel (the wrap-up time and the
// managed auto answer, announced when it is on). It owns the cloud sync and
// the managed rules; it shows nothing but its prompts.

#include "base/app_logs.h"
#include "bloc/core/cloud_settings_sync.h"
#include "bloc/core/core_part.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/managed_rules.h"
#include "platform/async/task.h"

#include <functional>
#include <variant>

namespace tvy {

class SettingsHandlers : public CorePart {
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
        // The controller's queue and its log tag.
        std::function<void(Event)> add;
        LogTag tag = "CoreBloc";
    };

    explicit SettingsHandlers(Ports ports);
    SettingsHandlers(const SettingsHandlers&) = delete;
    SettingsHandlers& operator=(const SettingsHandlers&) = delete;

    Task<void> handle(const CoreSaveSettingsToCloudEvent& event);
    Task<void> handle(const CoreSyncSettingsWithCloudEvent& event);
    Task<void> handle(const CoreRefreshSettingsFromCloudEvent& event);
    Task<void> handle(const CoreWrapUpTimeSettingsUpdatedEvent& event);
    Task<void> handle(const CoreAutoAnswerSettingsUpdatedEvent& event);
    Task<void> handle(const CoreManagedAutoAnswerEnabledNotificationEvent& event);

    // The event channel's news: the settings changed on the server, a new
    // wrap-up or auto-answer rule.
    void settingsChanged();
    void wrapUpRule(const Json& message);
    void autoAnswerRule(const Json& message);

private:
    std::function<void(Event)> add_;
    LogTag tag_;
    CloudSettingsSync cloud_;
    ManagedRules rules_;
};

} // namespace tvy
