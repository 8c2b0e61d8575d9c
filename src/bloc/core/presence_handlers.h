#pragma once

// The main window's presence events: the status the agent or the program
// chooses, the custom statuses and their filter, a refused custom status, the
// report's retries, the wrap-up time after a conversation and the sync with
// the backend after a registration or a reconnect. It owns the presence, the
// wrap-up time and the presence sync, and shows what they answer in the
// controller's state.

#include "bloc/core/core_control.h"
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

class PresenceHandlers {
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
        CoreControl<Event> control;
    };

    explicit PresenceHandlers(Ports ports);
    PresenceHandlers(const PresenceHandlers&) = delete;
    PresenceHandlers& operator=(const PresenceHandlers&) = delete;

    Task<void> handle(const UserSetAppStatusCoreEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreGetStatusesEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreFilterCustomStatusesEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreCustomStatusErrorEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreRetryStatusReportEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreApplyWrapUpTimeSettingsEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const KamailioRegisteredCoreEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const GetActualSipStatusEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const SetTVYCallStatisticRedisEvent& event, Emitter<CoreState>& emitter);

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
    void close() { presence_.close(); }

    const Presence& presence() const { return presence_; }

private:
    // A status taken by the program: shown with the bar when `bar`.
    void show(Emitter<CoreState>& emitter, const AppStatus& status, bool bar);
    void showStatuses(Emitter<CoreState>& emitter, const std::optional<std::vector<AppStatus>>& list);
    const CoreState& state() const { return control_.state(); }

    CoreControl<Event> control_;
    Presence presence_;
    WrapUpTime wrapUp_;
    PresenceSync sync_;
};

} // namespace tvy
