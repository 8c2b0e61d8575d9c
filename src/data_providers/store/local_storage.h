#pragma once

// The application's persistent key-value store: named entries, each one JSON
// object. Reads are synchronous from memory. Writes change the memory copy
// before they return and reach the file in the background; callers usually
// leave the returned Task running. A write whose file update fails is logged
// and its Task fails: nothing reports a change as saved that is not on disk.

#include "data_providers/store/preferences_file.h"
#include "platform/async/task.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

class LocalStorage {
public:
    virtual ~LocalStorage() = default;

    // Opens the preferences file (and, for the encrypted store, sets up its
    // keys). Called once, before anything else. Fails with StorageFormatError
    // when the file is not a JSON object, StorageIoError when it cannot be read.
    virtual Task<void> init() = 0;

    // The entry's object; nothing when absent or unreadable (logged).
    virtual std::optional<nlohmann::ordered_json> get(const std::string& key) = 0;
    virtual Task<void> set(const std::string& key, const nlohmann::ordered_json& value) = 0;
    virtual Task<void> remove(const std::string& key) = 0;
    // Reads the file again (another process may have written it), after the
    // pending writes of this instance reached it.
    virtual Task<void> reload() = 0;

    // Completes when every change so far is on disk.
    virtual Task<void> flush() = 0;
    // The same without an event loop, for the last moments of the process.
    virtual void flushNow() = 0;

    // Moves on every change of the memory copy: equal values mean nothing
    // changed in between (readers use it to skip parsing again).
    virtual std::uint64_t revision() const = 0;
};

// Where and how a store keeps its file. Empty fields take the defaults.
struct LocalStorageOptions {
    std::string folder;        // default: the application data folder
    FileWriter writer;         // default: atomic replacement
    std::string machineIdPath; // encrypted store; default: /etc/machine-id
};

// The file name of the preferences file inside the folder.
inline constexpr const char* kPreferencesFileName = "shared_preferences.json";

// The default folder (QStandardPaths::AppDataLocation), created when missing.
std::string defaultStorageFolder();

} // namespace tvy
