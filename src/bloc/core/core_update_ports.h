#pragma once

// What the main window needs for version checks and the update download.

#include "platform/async/task.h"
#include "repositories/version/version_repository.h"

#include <functional>
#include <string>

namespace tvy {

class CoreUpdates {
public:
    virtual ~CoreUpdates() = default;
    // The backend's answer; fails with the backend's error.
    virtual Task<NewVersionSeverity> checkVersion() = 0;
    // Downloads the update file of `version` and checks its signature;
    // `onProgress` gets fractions from 0 to 1 while it runs. Answers the full
    // path of the checked file; fails (std::exception) on any failure, a
    // cancel included.
    virtual Task<std::string> download(std::string version, std::function<void(double)> onProgress) = 0;
    // Stops the running download and removes the download folder.
    virtual Task<void> cancelDownload() = 0;
    // Removes a downloaded update file; fails when it cannot.
    virtual Task<void> deleteDownloadedFile() = 0;
    // Starts the file as its own process and ends this one.
    virtual Task<void> runInstallerAndExit(std::string path) = 0;
};

} // namespace tvy
