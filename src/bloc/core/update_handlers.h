#pragma once

// The main window's update events: the version check and what it offers
// (a blocked version puts the agent into do-not-disturb), the download with
// its progress, its cancel, the installer and the removal of a downloaded
// file no longer offered. It owns the update flow and shows what it answers
// in the controller's state.

#include "bloc/core/core_control.h"
#include "bloc/core/update_flow.h"
#include "platform/async/task.h"

#include <cstddef>
#include <variant>

namespace tvy {

class UpdateHandlers {
public:
    // The controller's events it adds.
    using Event = std::variant<CheckVersionEvent, NewerVersionIsAvailableEvent, CoreDeleteDownloadedUpdateFileEvent,
                               UserSetAppStatusCoreEvent>;
    struct Ports {
        // None: no checks, downloads or installs.
        CoreUpdates* updates = nullptr;
        CoreCallEngine& engine;
        // Where a newer version is announced; none: not announced.
        CoreDesktop* desktop = nullptr;
        CoreControl<Event> control;
    };

    explicit UpdateHandlers(Ports ports);
    UpdateHandlers(const UpdateHandlers&) = delete;
    UpdateHandlers& operator=(const UpdateHandlers&) = delete;

    Task<void> handle(const CheckVersionEvent& event, Emitter<CoreState>& emitter);
    void handle(const NewerVersionIsAvailableEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreStartUpdateDownloadEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreCancelUpdateDownloadEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreRunInstallerAndExitEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreDeleteDownloadedUpdateFileEvent& event, Emitter<CoreState>& emitter);

    // Starts the periodic check.
    void start() { updates_.start(); }
    void close() { updates_.close(); }
    // The number of calls in the engine's table, at every change.
    void callsChanged(std::size_t count) { updates_.callsChanged(count); }

private:
    CoreControl<Event> control_;
    UpdateFlow updates_;
};

} // namespace tvy
