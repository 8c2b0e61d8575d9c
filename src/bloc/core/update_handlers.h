#pragma once

// The main window's updates: the version check and what it offers (a
// blocked version puts the agent into do-not-disturb), the download with its
// progress, its cancel, the installer and the removal of a downloaded file no
// longer offered. It owns the update flow and the slice the update sheet and
// the about page show.

#include "base/app_logs.h"
#include "bloc/core/core_part.h"
#include "bloc/core/update_flow.h"
#include "platform/async/task.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

struct UpdateState {
    NewVersionSeverity newVersionSeverity;
    // When the last offer came.
    SystemTime lastCheckVersionTime{};
    bool isUpdateDownloading = false;
    // 0..1.
    double updateDownloadProgress = 0;
    std::optional<std::string> updateDownloadedFilePath;
    bool hasUpdateDownloadError = false;

    bool operator==(const UpdateState&) const = default;
};

class UpdateHandlers : public CoreSlicePart<UpdateState> {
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
        // The controller's queue and its log tag.
        std::function<void(Event)> add;
        LogTag tag = "CoreBloc";
    };

    explicit UpdateHandlers(Ports ports);
    UpdateHandlers(const UpdateHandlers&) = delete;
    UpdateHandlers& operator=(const UpdateHandlers&) = delete;

    Task<void> handle(const CheckVersionEvent& event);
    void handle(const NewerVersionIsAvailableEvent& event);
    Task<void> handle(const CoreStartUpdateDownloadEvent& event);
    Task<void> handle(const CoreCancelUpdateDownloadEvent& event);
    Task<void> handle(const CoreRunInstallerAndExitEvent& event);
    Task<void> handle(const CoreDeleteDownloadedUpdateFileEvent& event);

    // Starts the periodic check.
    void start() { updates_.start(); }
    void close()
    {
        CorePart::close();
        updates_.close();
    }
    // The number of calls in the engine's table, at every change.
    void callsChanged(std::size_t count) { updates_.callsChanged(count); }

private:
    std::function<void(Event)> add_;
    LogTag tag_;
    UpdateFlow updates_;
};

} // namespace tvy
