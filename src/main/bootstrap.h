#pragma once

#include "data_providers/store/local_storage.h"
#include "models/settings/settings.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvy {

// Opens the store once to see that it can be read. A preferences file that
// is not JSON is deleted (the program then starts as on a first run); false
// when there is no folder to look in. Other failures propagate.
Task<bool> ensureStorageInitialized(bool encryption, const LocalStorageOptions& options);

// The start-up sequence: every singleton, the store, the build information,
// the settings and the window come up in one fixed order; then `runApp`
// builds the view tree over the store and the settings.
class Bootstrap {
public:
    struct Options {
        LocalStorageOptions storage;
        // Told the name of every step as it starts ("appDebug", "log", ...).
        std::function<void(const std::string&)> onStep;
        // Builds the view tree (the last step).
        std::function<void(Bootstrap&)> runApp;
        // The internet checker and the network-quality monitor (tests of the
        // sequence alone leave them off: they start a worker that probes the
        // network).
        bool networkMonitors = true;
    };

    explicit Bootstrap(Options options);
    ~Bootstrap();

    Task<void> run();

    LocalStorage& storage() { return *storage_; }
    std::unique_ptr<LocalStorage> takeStorage() { return std::move(storage_); }
    const Settings& settings() const { return settings_; }
    // Whether this start stored the build information (first run or new build).
    bool storedAppInfo() const { return storedAppInfo_; }

private:
    void step(const char* name);
    Options options_;
    std::unique_ptr<LocalStorage> storage_;
    Settings settings_;
    bool storedAppInfo_ = false;
};

} // namespace tvy
