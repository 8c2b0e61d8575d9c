#include "main/core/core_update_adapters.h"

#include "data_providers/media_data_providers/media_transfer_manager.h"
#include "repositories/version/version_repository.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace tvy {

std::string TransferUpdateDownloader::newTaskId() { return MediaTransferManager::newTaskId(); }

Task<UpdateDownloader::Outcome> TransferUpdateDownloader::download(std::string taskId, Request request,
                                                                   std::function<void(double)> onProgress)
{
    DownloadTask task{.taskId = std::move(taskId),
                      .url = request.url,
                      .headers = {},
                      .fileName = request.fileName,
                      .directory = request.directory,
                      .retries = request.retries};
    const TransferResult result = co_await transfers_.download(std::move(task), TransferReports{{}, std::move(onProgress)});
    switch (result.status) {
    case TaskStatus::complete:
        // Saved under another name (one of that name appeared meanwhile):
        // not the file that was asked for.
        if (result.filePath != request.directory + QLatin1Char('/') + request.fileName) {
            QFile::remove(result.filePath);
            co_return Outcome::failed;
        }
        co_return Outcome::complete;
    case TaskStatus::canceled: co_return Outcome::canceled;
    case TaskStatus::notFound: co_return Outcome::notFound;
    default: co_return Outcome::failed;
    }
}

Task<void> TransferUpdateDownloader::cancel(std::string taskId) { (void)co_await transfers_.cancel(std::move(taskId)); }

bool ProcessUpdateLauncher::startDetached(const QString& path) { return QProcess::startDetached(path, {}); }

void ProcessUpdateLauncher::exitApplication(int code) { QCoreApplication::exit(code); }

Task<NewVersionSeverity> ServiceCoreUpdates::checkVersion() { return versions_.checkVersion(); }

Task<std::string> ServiceCoreUpdates::download(std::string version, std::function<void(double)> onProgress)
{
    const QString path = co_await updates_.download(std::move(version), std::move(onProgress));
    co_return path.toStdString();
}

Task<void> ServiceCoreUpdates::cancelDownload() { return updates_.cancelDownload(); }

Task<void> ServiceCoreUpdates::deleteDownloadedFile() { return updates_.deleteDownloadedFile(); }

Task<void> ServiceCoreUpdates::runInstallerAndExit(std::string path)
{
    return updates_.runInstallerAndExit(QString::fromStdString(path));
}

} // namespace tvy
