#pragma once

// The main window's update ports over the version check, the update service,
// the program's background transfers and the process itself.

#include "bloc/core/core_update_ports.h"
#include "services/update/update_service.h"

namespace tvy {

class MediaTransferManager;
class VersionRepository;

// The update's transfers through the background transfer manager.
class TransferUpdateDownloader final : public UpdateDownloader {
public:
    explicit TransferUpdateDownloader(MediaTransferManager& transfers) : transfers_(transfers) {}
    std::string newTaskId() override;
    Task<Outcome> download(std::string taskId, Request request, std::function<void(double)> onProgress) override;
    Task<void> cancel(std::string taskId) override;

private:
    MediaTransferManager& transfers_;
};

// Starts the new build as its own process and ends this one through the
// event loop (exit code `code`).
class ProcessUpdateLauncher final : public UpdateLauncher {
public:
    bool startDetached(const QString& path) override;
    void exitApplication(int code) override;
};

class ServiceCoreUpdates final : public CoreUpdates {
public:
    ServiceCoreUpdates(VersionRepository& versions, UpdateService& updates) : versions_(versions), updates_(updates) {}
    Task<NewVersionSeverity> checkVersion() override;
    Task<std::string> download(std::string version, std::function<void(double)> onProgress) override;
    Task<void> cancelDownload() override;
    Task<void> deleteDownloadedFile() override;
    Task<void> runInstallerAndExit(std::string path) override;

private:
    VersionRepository& versions_;
    UpdateService& updates_;
};

} // namespace tvy
