#pragma once

// The settings' cloud copy: taken at start after any local change the cloud
// never got has gone up, taken again when the server says it changed, and
// written back on request. A change announced while a copy is being taken
// outdates that copy's write-back.

#include "bloc/core/core_ports.h"
#include "platform/async/task.h"

#include <optional>

namespace tvy {

class CloudSettingsSync {
public:
    explicit CloudSettingsSync(CoreSettings& settings) : settings_(settings) {}
    CloudSettingsSync(const CloudSettingsSync&) = delete;
    CloudSettingsSync& operator=(const CloudSettingsSync&) = delete;

    // The server announced changed settings.
    void changedRemotely() { ++remoteChanges_; }
    // Local changes first, then the cloud copy, then the document back up
    // unless a newer change was announced meanwhile. Failures are logged.
    Task<void> sync();
    // Takes the cloud copy again; a failure is logged.
    Task<void> refresh();
    // Writes the document to the cloud: true when the cloud took it, none
    // when the save failed outright (logged).
    Task<std::optional<bool>> save();

private:
    CoreSettings& settings_;
    int remoteChanges_ = 0;
};

} // namespace tvy
