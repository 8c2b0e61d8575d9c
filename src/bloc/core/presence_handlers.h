#pragma once

// The agent's status in the main window: the status the agent or the
// program chooses, the custom statuses and their filter, a refused custom
// status, the report's retries, the wrap-up time after a conversation and
// the sync with the backend after a registration or a reconnect. It owns the
// presence, the wrap-up time, the presence sync and the slice the status
// menu, the drawer and the do-not-disturb bars show: only its events change
// the status in force.

#include "base/app_logs.h"
#include "bloc/core/core_part.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/presence.h"
#include "bloc/core/presence_sync.h"
#include "bloc/core/wrap_up_time.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct PresenceState {
    // The status in force.
    AppStatus appStatus;
    // The project's custom statuses, none until loaded, and those the
    // filter leaves.
    std::optional<std::vector<AppStatus>> customStatuses;
    std::optional<std::vector<AppStatus>> filteredCustomStatuses;

    // The fixed status (0-3) the status in force stands for: a custom
    // status by its period.
    int statusEquivalentId() const;

    bool operator==(const PresenceState&) const = default;
};

class PresenceHandlers : public CoreSlicePart<PresenceState> {
public:
    // The controller's events it adds.
    using Event = std::variant<UserSetAppStatusCoreEvent, CoreGetStatusesEvent, CoreCustomStatusErrorEvent,
                               CoreRetryStatusReportEvent, CoreApplyWrapUpTimeSettingsEvent,
                               KamailioRegisteredCoreEvent>;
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

    explicit PresenceHandlers(Ports ports);
    PresenceHandlers(const PresenceHandlers&) = delete;
    PresenceHandlers& operator=(const PresenceHandlers&) = delete;

    Task<void> handle(const UserSetAppStatusCoreEvent& event);
    Task<void> handle(const CoreGetStatusesEvent& event);
    void handle(const CoreFilterCustomStatusesEvent& event);
    void handle(const CoreCustomStatusErrorEvent& event);
    Task<void> handle(const CoreRetryStatusReportEvent& event);
    Task<void> handle(const CoreApplyWrapUpTimeSettingsEvent& event);
    Task<void> handle(const KamailioRegisteredCoreEvent& event);
    Task<void> handle(const GetActualSipStatusEvent& event);
    Task<void> handle(const SetTVYCallStatisticRedisEvent& event);

    // A status the program takes: it goes the agent's way (stored, handed to
    // the call engine, reported unless `sendToBackend` is false).
    void take(AppStatus status, bool sendToBackend = true);
    // The stored status when the window opens; one whose period's end is lost
    // becomes the unlimited do-not-disturb (not reported: nothing changed).
    void start(const User& user);
    // The backend's news: a status changed (for any SIP account), and its
    // do-not-disturb after a long loss of connection.
    void statusChanged(const std::string& sipName, const std::string& status, ChangeStatusInitiator initiator,
                       std::optional<std::int64_t> customStatusId);
    void autoDnd() { presence_.noticeAutoDnd(); }
    // Every state of the call engine, by its last ended conversation and
    // whether the SIP registration stands.
    void callEngineState(const std::optional<std::string>& lastEndedConversationCallId, bool registered);
    void close()
    {
        CorePart::close();
        presence_.close();
    }

    const Presence& presence() const { return presence_; }

private:
    // A status taken by the program: shown with the bar when `bar`.
    void showStatus(const AppStatus& status, bool bar);
    void showStatuses(const std::optional<std::vector<AppStatus>>& list);

    std::function<void(Event)> add_;
    LogTag tag_;
    Presence presence_;
    WrapUpTime wrapUp_;
    PresenceSync sync_;
};

} // namespace tvy
