#pragma once

// The program's own updates: the version check every four hours, the
// download of an offered version, and the install, which ends every call
// first so that no far side is left talking to nobody when the program
// leaves. It keeps no view state: its owner shows what it answers.

#include "bloc/core/core_update_ports.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class CoreCallEngine;
class CoreDesktop;

class UpdateFlow {
public:
    struct Ports {
        // None: no checks, downloads or installs.
        CoreUpdates* updates = nullptr;
        CoreCallEngine& engine;
        // The period of the version check ran out.
        std::function<void()> checkDue;
        // Where a newer version is announced; none: not announced.
        CoreDesktop* desktop = nullptr;
    };
    static constexpr std::chrono::seconds kCheckPeriod{14400};
    // A check waits this long first, so that the burst of a reconnect does
    // not meet it.
    static constexpr std::chrono::seconds kCheckDelay{1};

    explicit UpdateFlow(Ports ports) : ports_(std::move(ports)) {}
    UpdateFlow(const UpdateFlow&) = delete;
    UpdateFlow& operator=(const UpdateFlow&) = delete;

    bool enabled() const { return ports_.updates != nullptr; }
    // Starts the periodic check.
    void start();
    // The backend's offer; none on a failure (logged) or without updates.
    Task<std::optional<NewVersionSeverity>> check();
    // The desktop notice of a newer version.
    void announce();
    // The checked file of `version`; none on any failure, a cancel included
    // (logged). `onProgress` gets fractions from 0 to 1 while it runs.
    Task<std::optional<std::string>> download(std::string version, std::function<void(double)> onProgress);
    Task<void> cancel();
    Task<void> deleteDownloadedFile();
    // Ends every call, waits until the call table is empty or kBound has
    // passed, then starts the installer, which ends the program.
    Task<void> install(std::string path);
    // The number of calls in the engine's table, at every change.
    void callsChanged(std::size_t count);
    void close() { timer_.stop(); }
    bool checking() const { return timer_.isActive(); }

private:
    Ports ports_;
    Timer timer_;
    std::size_t callsUp_ = 0;
    // What an install waits on until the last call has gone.
    std::vector<Completer<>> callsGone_;
};

} // namespace tvy
