#pragma once

// Background transfers of media files: downloads to a folder and multipart
// uploads, on one worker thread with its own QNetworkAccessManager. Each task
// has an id, goes through the transfer statuses and reports its progress;
// reports reach the thread that started the task, progress at most once per
// report interval per task, status changes and the final result always.
//
// Downloads: written to a new hidden part file in the target folder and, once
// complete, renamed to the wanted name, or to "name (n).ext" when anything of
// that name exists, a link included (so an earlier file is never replaced and
// nothing is written through a link); the saved file is never executable. A
// failed attempt is tried again up to `retries` times, with the headers asked
// anew for each attempt; 404 ends the task as
// notFound. Uploads: one POST of a multipart form with the file in one field,
// its content type guessed from its name; no retries.

#include "models/messenger/media/transfer_status.h"
#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvy {

using TransferHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

struct DownloadTask {
    std::string taskId;
    QUrl url;
    // Called on the transfer thread before each attempt; must be safe there.
    std::function<TransferHeaders()> headers;
    QString fileName;  // a plain file name, no folders
    QString directory; // absolute; made when missing
    int retries = 3;
};

struct UploadTask {
    std::string taskId;
    QUrl url;
    QString directory;
    QString fileName;  // of the local file
    QString sentName;  // the file name in the form; the local one when empty
    QString field = QStringLiteral("file");
};

// Why a task failed.
struct TransferFailure {
    // "TaskHttpException" (an answer with an error status),
    // "TaskConnectionException" (no answer), "TaskFileSystemException".
    std::string type;
    std::string description;
    std::optional<int> httpResponseCode;
    // The answer's "error" member when the answer was a JSON object with one.
    nlohmann::ordered_json error;

    // {"type", "description", "httpResponseCode", "error"}.
    nlohmann::ordered_json toJson() const;
};

struct TransferResult {
    std::string taskId;
    TaskStatus status = TaskStatus::failed;
    std::optional<TransferFailure> failure;
    QString filePath;    // where a complete download was saved
    int httpStatus = 0;  // of the last answer, 0 without one
    QByteArray body;     // the answer of an upload
};

// Called on the thread that started the task.
struct TransferReports {
    std::function<void(TaskStatus)> onStatus;
    std::function<void(double)> onProgress; // 0 to 1
};

class MediaTransferManager {
public:
    struct Options {
        // The n-th retry of a download waits n times this.
        std::chrono::milliseconds retryDelay{2000};
        // At most one progress report per task within this interval.
        std::chrono::milliseconds reportInterval{100};
    };

    explicit MediaTransferManager(Options options);
    MediaTransferManager() : MediaTransferManager(Options{}) {}
    // Cancels what still runs and ends the worker thread.
    ~MediaTransferManager();
    MediaTransferManager(const MediaTransferManager&) = delete;
    MediaTransferManager& operator=(const MediaTransferManager&) = delete;

    // The process's manager, made on first use; its thread ends with the
    // application object.
    static MediaTransferManager& instance();

    static std::string newTaskId();

    // Run the task and complete with its final result. Reports go to
    // `reports` until then. Leaving the wait (cancellation of the awaiting
    // coroutine) stops neither the transfer nor its reports.
    Task<TransferResult> download(DownloadTask task, TransferReports reports = {});
    Task<TransferResult> upload(UploadTask task, TransferReports reports = {});

    // Cancels a task that is queued, running or waiting to retry: its final
    // status becomes canceled and is reported before this completes. False
    // when no such task runs.
    Task<bool> cancel(std::string taskId);
    // Cancels every task.
    Task<void> cancelAll();

    // How many tasks have not finished.
    std::size_t activeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tvy
