#pragma once

// The update of the program on this platform: downloads the offered build's
// AppImage from the download site into the cache folder, checks its detached
// Ed25519 signature against the pinned key before it becomes executable, and
// starts it in place of the running program.

#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

// The platform's background transfers as the update needs them.
class UpdateDownloader {
public:
    enum class Outcome { complete, failed, canceled, notFound };
    struct Request {
        QUrl url;
        QString directory; // absolute
        QString fileName;  // a plain name in it
        int retries = 3;
    };
    virtual ~UpdateDownloader() = default;
    virtual std::string newTaskId() = 0;
    // Runs the transfer to its end. A file that is not complete is not left
    // under the wanted name.
    virtual Task<Outcome> download(std::string taskId, Request request, std::function<void(double)> onProgress) = 0;
    // Ends the task with that id when it runs; its download then answers
    // canceled.
    virtual Task<void> cancel(std::string taskId) = 0;
};

// Starting the new build and leaving (the tests' stand-in neither starts nor
// exits anything).
class UpdateLauncher {
public:
    virtual ~UpdateLauncher() = default;
    virtual bool startDetached(const QString& path) = 0;
    virtual void exitApplication(int code) = 0;
};

// Any way a download did not end with a checked file.
class UpdateFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UpdateService {
public:
    struct Options {
        // The download site's base address (the configuration's
        // "downloadNewVersionUrl").
        QString site;
        // Base64 Ed25519 public key of the update files; empty refuses every
        // file.
        std::string signingKey;
        // The application's cache folder; QStandardPaths' CacheLocation when
        // none.
        std::optional<QString> cacheDir;
    };
    static constexpr const char* kFolderName = "tvy_update";
    static constexpr const char* kFileName = "tvy_app_update.AppImage";
    static constexpr int kRetries = 3;

    UpdateService(UpdateDownloader& downloader, UpdateLauncher& launcher, Options options);

    // Downloads the file of `version` and its signature, checks it and makes
    // it executable; answers its full path. Fails with UpdateFailed.
    Task<QString> download(std::string version, std::function<void(double)> onProgress);
    // Cancels the task started last and removes the download folder.
    Task<void> cancelDownload();
    // Starts the checked file at `path` detached, without arguments, and ends
    // the program with code 0; a missing or no longer valid file is only
    // logged.
    Task<void> runInstallerAndExit(QString path);
    // Removes the downloaded file and its signature; fails (std::exception)
    // when one stays.
    Task<void> deleteDownloadedFile();

    // "1.2", "1.2.3" or "1.2.3.4": nothing else reaches an address or a path.
    static bool isAcceptedVersion(std::string_view version);
    // The file's address on the site; none for a version not accepted or a
    // site that is not HTTPS (plain HTTP only to a loopback host).
    static std::optional<QUrl> fileUrl(const QString& site, std::string_view version);
    // The download folder (made when missing), or none without a cache folder.
    std::optional<QString> downloadDir() const;
    std::optional<QString> downloadedFilePath() const;

private:
    bool signatureHolds(const QString& path) const;
    void removeFile(const QString& path) const;

    UpdateDownloader& downloader_;
    UpdateLauncher& launcher_;
    Options options_;
    std::optional<std::string> taskId_;
    Lifetime lifetime_;
};

} // namespace tvy
