/*
 * Runs downloads and uploads on one worker thread and brings their reports back to the thread that
 * started them. A start puts the caller's callbacks and completer in a shared table, then queues
 * the task to the worker, which keeps a job per id with its reply, part file and timers. Network
 * signals and timers move the job on until finish() sends the final report and drops it. Reports
 * travel back as posted events: handle() looks the id up in the table, runs the callbacks and, for
 * a final report, removes the entry and completes the waiter.
 */
#include "data_providers/media_data_providers/media_transfer_manager.h"

#include "base/helpers/json_input.h"
#include "platform/async/awaitables.h"
#include "platform/async/completer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace tvy {

// The four keys are there in every case: without an answer "httpResponseCode" is null, and "error"
// is null when the server gave none.
nlohmann::ordered_json TransferFailure::toJson() const
{
    nlohmann::ordered_json j;
    j["type"] = type;
    j["description"] = description;
    j["httpResponseCode"] = httpResponseCode ? nlohmann::ordered_json(*httpResponseCode) : nlohmann::ordered_json();
    j["error"] = error;
    return j;
}

namespace {

// Given to each request as its transfer timeout: when no bytes move for 30 seconds Qt aborts the
// reply, which then ends like any other failed one.
constexpr std::chrono::milliseconds kStallTimeout{30000};
// 65536 bytes, the most that is kept of a failed download's answer or of any upload's answer.
constexpr qsizetype kMaxErrorBody = 64 * 1024;
// Names tried for a saved file: the plain one, then " (1)" to " (9999)".
constexpr int kMaxNameClashes = 10000;

// One report of a task, handed to the starting thread.
struct Report {
    // From 0 to 1. A report may carry progress and a status together; handle() passes the progress
    // on first.
    std::optional<double> progress;
    std::optional<TaskStatus> status;
    // Set by finish() alone; it is what ends the task on the starting thread.
    std::optional<TransferResult> final;
};

using Deliver = std::function<void(QObject* back, const std::string& id, Report report)>;

// A reply that never got an answer reads as status 0, so it is no success either.
bool isSuccess(int status) { return status >= 200 && status < 300; }

TransferFailure httpFailure(int status, const QByteArray& body)
{
    // The server's "error" member is taken only from a JSON object; any other body, an empty one
    // included, leaves it null while the status is still told.
    TransferFailure f;
    f.type = "TaskHttpException";
    f.description = "HTTP status " + std::to_string(status);
    f.httpResponseCode = status;
    nlohmann::ordered_json json;
    try {
        json = json_input::parseOrDiscard(std::string_view(body.constData(), std::size_t(body.size())),
                                          std::size_t(kMaxErrorBody));
    } catch (const json_input::JsonLimitError&) {
        // Nested too deep to keep: the failure goes without the server's error.
    }
    if (json.is_object()) {
        if (auto it = json.find("error"); it != json.end())
            f.error = *it;
    }
    return f;
}

TransferFailure otherFailure(const char* type, const QString& description)
{
    TransferFailure f;
    f.type = type;
    f.description = description.toStdString();
    return f;
}

// Moves `from` to `name` in `dir`, or to "stem (n).suffix" when taken. Any
// entry of the name counts as taken, a dangling link too, and nothing is
// ever written through one: the move never replaces and never falls back to
// a copy. Returns the path, or "" when no name could be had.
QString renameToFreeName(const QString& from, const QString& dir, const QString& name)
{
    const QByteArray source = QFile::encodeName(from);
    const QFileInfo info(name);
    // Only the last suffix is split off, so a taken "a.tar.gz" becomes "a.tar (1).gz". A name
    // without a suffix gets the number at its end, with no dot.
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix();
    for (int n = 0; n < kMaxNameClashes; ++n) {
        const QString candidate =
            n == 0 ? name : stem + QStringLiteral(" (%1)").arg(n) + (suffix.isEmpty() ? QString() : "." + suffix);
        const QString target = dir + "/" + candidate;
        const QByteArray native = QFile::encodeName(target);
        // The check for a free name and the move are one step in the kernel, so a file made by
        // another process in between cannot be overwritten.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, native.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the flag: a hard link is made only where
            // no entry of the name is.
            if (::link(source.constData(), native.constData()) == 0) {
                ::unlink(source.constData());
                return target;
            }
        }
        // Reads the errno of whichever call failed last, the rename or the link. Only a taken name
        // is worth the next number; a missing right or a full disk would fail for each of them.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QString contentTypeOf(const QString& fileName)
{
    // Matches by extension alone, so the file is not opened to look at its content. An unknown
    // extension gives the general binary type.
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

QByteArray quotedFileName(const QString& name)
{
    // Makes the name fit between the quotes of a header value: line breaks, which would end the
    // header line, are dropped, and quotes and backslashes get a backslash before them, so a"b is
    // sent as a\"b.
    QByteArray out;
    for (char c : name.toUtf8()) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Lives in the transfer thread; owns the network access there.
class TransferWorker : public QObject {
public:
    // Runs on the thread that makes the manager. The network access is a child of the worker, so
    // moveToThread() takes it along.
    TransferWorker(MediaTransferManager::Options options, Deliver deliver)
        : options_(options), deliver_(std::move(deliver)), nam_(new QNetworkAccessManager(this))
    {
    }
    // Must run on the transfer thread, where the replies and timers live. Signals are cut before
    // abort(), which emits finished() at once and would otherwise change the job map during this
    // loop. It doesn't go through finish(), so no reports are sent for these jobs.
    ~TransferWorker() override
    {
        for (auto& [id, job] : jobs_) {
            if (job->reply) {
                job->reply->disconnect(this);
                job->reply->abort();
            }
            dropPart(*job);
        }
    }

    // Runs on the transfer thread, so the job's timers belong to it. The job enters the map before
    // the first report and attempt, since signals find it by id and finish() expects it there.
    void startDownload(DownloadTask task, QObject* back)
    {
        auto job = std::make_unique<Job>();
        job->download = std::move(task);
        job->isDownload = true;
        job->back = back;
        Job& j = *job;
        jobs_[j.id()] = std::move(job);
        setUp(j);
        report(j, Report{std::nullopt, TaskStatus::enqueued, std::nullopt});
        attempt(j);
    }

    void startUpload(UploadTask task, QObject* back)
    {
        auto job = std::make_unique<Job>();
        job->upload = std::move(task);
        job->back = back;
        Job& j = *job;
        jobs_[j.id()] = std::move(job);
        setUp(j);
        report(j, Report{std::nullopt, TaskStatus::enqueued, std::nullopt});
        sendUpload(j);
    }

    // Works in each phase: a waiting retry is stopped, a running reply is aborted. False means
    // that the id is unknown or its task has already finished.
    bool cancel(const std::string& id)
    {
        auto it = jobs_.find(id);
        if (it == jobs_.end())
            return false;
        Job& j = *it->second;
        j.canceled = true;
        j.retryTimer.stop();
        if (QNetworkReply* reply = j.reply) {
            // abort() emits finished() at once; with the signals cut, it can't be taken for a
            // failed attempt and start a retry. The reply's own handler would have freed it, so
            // that is done here.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        finish(j, TaskStatus::canceled);
        return true;
    }

    void cancelAll()
    {
        // The ids are copied first because each cancel() erases its job from the map being walked.
        std::vector<std::string> ids;
        for (const auto& [id, job] : jobs_)
            ids.push_back(id);
        for (const auto& id : ids)
            cancel(id);
    }

private:
    struct Job {
        // Tells which of `download` and `upload` is filled, and so where id() reads the id.
        bool isDownload = false;
        DownloadTask download;
        UploadTask upload;
        QObject* back = nullptr;
        // Attempts begun, the current one included; sets the length of the wait before a retry and
        // when to give up.
        int attempts = 0;
        bool canceled = false;
        // Turns null by itself when the reply is deleted. Signal handlers compare it with their
        // own reply, so a late signal of an earlier attempt changes nothing.
        QPointer<QNetworkReply> reply;
        std::unique_ptr<QTemporaryFile> part;
        QByteArray errorBody;
        QTimer retryTimer;
        QTimer flushTimer;
        QElapsedTimer sinceReport;
        // The newest progress not yet delivered; a later value overwrites it, so those in between
        // are skipped.
        std::optional<double> pendingProgress;

        const std::string& id() const { return isDownload ? download.taskId : upload.taskId; }
    };

    void setUp(Job& j)
    {
        j.retryTimer.setSingleShot(true);
        j.flushTimer.setSingleShot(true);
        // The timers hold the id and not the job, so a timeout looks the job up anew and does
        // nothing when it is gone.
        const std::string id = j.id();
        QObject::connect(&j.flushTimer, &QTimer::timeout, this, [this, id] {
            if (Job* job = find(id))
                flushProgress(*job);
        });
        QObject::connect(&j.retryTimer, &QTimer::timeout, this, [this, id] {
            if (Job* job = find(id))
                attempt(*job);
        });
    }

    Job* find(const std::string& id)
    {
        auto it = jobs_.find(id);
        return it == jobs_.end() ? nullptr : it->second.get();
    }

    void report(Job& j, Report r)
    {
        // Statuses are never delayed. Stopping the flush timer and clearing the held progress
        // keeps an old progress value from arriving after a newer status.
        if (r.status || r.final) {
            // A status goes at once, with any progress still held back.
            j.flushTimer.stop();
            if (!r.progress && j.pendingProgress && !r.final)
                r.progress = j.pendingProgress;
            j.pendingProgress.reset();
            deliver_(j.back, j.id(), std::move(r));
            return;
        }
        // The first progress goes out at once. After that, with an interval of 100 ms and 30 ms
        // gone since the last one, the timer is set to the remaining 70 ms and then sends whatever
        // value is newest. A timer already running is left alone, or steady progress would put it
        // off for ever.
        j.pendingProgress = r.progress;
        const auto interval = options_.reportInterval.count();
        if (!j.sinceReport.isValid() || j.sinceReport.elapsed() >= interval)
            flushProgress(j);
        else if (!j.flushTimer.isActive())
            j.flushTimer.start(int(interval - j.sinceReport.elapsed()));
    }

    void flushProgress(Job& j)
    {
        if (!j.pendingProgress)
            return;
        j.sinceReport.start();
        deliver_(j.back, j.id(), Report{std::exchange(j.pendingProgress, std::nullopt), std::nullopt, std::nullopt});
    }

    void progress(Job& j, qint64 done, qint64 total)
    {
        // The total is -1 when the server doesn't tell the size; no progress is reported then.
        // With a known size, 512 of 2048 bytes give 0.25.
        if (total > 0 && !j.canceled)
            report(j, Report{double(done) / double(total), std::nullopt, std::nullopt});
    }

    void dropPart(Job& j)
    {
        // Does nothing without a part, so it can be called at any point. After a successful rename
        // the pointer must be reset without it.
        if (j.part) {
            j.part->close();
            QFile::remove(j.part->fileName());
            j.part.reset();
        }
    }

    // Ends the task with its final report; the job goes.
    void finish(Job& j, TaskStatus status, std::optional<TransferFailure> failure = std::nullopt,
                QString filePath = {}, int httpStatus = 0, QByteArray body = {})
    {
        // Every end of a task but the worker's destruction comes through here, once per job. A
        // part file still held is removed, so a download must let go of its renamed one before.
        // The job leaves the map here, and callers return right after the call.
        dropPart(j);
        TransferResult result;
        result.taskId = j.id();
        result.status = status;
        result.failure = std::move(failure);
        result.filePath = std::move(filePath);
        result.httpStatus = httpStatus;
        result.body = std::move(body);
        j.pendingProgress.reset();
        // A complete task closes with progress 1.0, even when no size was known on the way; other
        // endings carry no progress.
        report(j, Report{status == TaskStatus::complete ? std::optional(1.0) : std::nullopt, status, std::move(result)});
        // Freed from the event loop: this may run inside a signal of the
        // job's own timers or reply.
        auto it = jobs_.find(j.id());
        std::shared_ptr<Job> gone(std::move(it->second));
        jobs_.erase(it);
        QMetaObject::invokeMethod(this, [gone] {}, Qt::QueuedConnection);
    }

    void attempt(Job& j)
    {
        // Used for the first try and each retry, and starts from zero: a new part file and no
        // error text from the last answer. Trouble with the folder or the part file ends the task
        // at once, as retries are for the network.
        ++j.attempts;
        j.errorBody.clear();
        const DownloadTask& t = j.download;
        if (!QDir().mkpath(t.directory)) {
            finish(j, TaskStatus::failed, otherFailure("TaskFileSystemException", "cannot make " + t.directory));
            return;
        }
        dropPart(j);
        j.part = std::make_unique<QTemporaryFile>(t.directory + "/.transfer-XXXXXX.part");
        // Removal is left to dropPart(), so letting go of the object after the rename leaves the
        // disk alone.
        j.part->setAutoRemove(false);
        if (!j.part->open()) {
            const QString why = j.part->errorString();
            j.part.reset();
            finish(j, TaskStatus::failed, otherFailure("TaskFileSystemException", why));
            return;
        }
        QNetworkRequest request(t.url);
        request.setTransferTimeout(int(kStallTimeout.count()));
        // Asked again for each attempt, so a header that changed during the wait for a retry is
        // sent with its new value.
        if (t.headers) {
            for (const auto& [name, value] : t.headers())
                request.setRawHeader(name, value);
        }
        QNetworkReply* reply = nam_->get(request);
        j.reply = reply;
        const std::string id = j.id();
        QObject::connect(reply, &QNetworkReply::readyRead, this, [this, id, reply] {
            Job* job = find(id);
            if (!job || job->reply != reply)
                return;
            // The body of an error answer must not reach the part file. It is kept as error text
            // up to the limit, and the rest is read and thrown away.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!isSuccess(status)) {
                job->errorBody += reply->read(kMaxErrorBody - job->errorBody.size());
                reply->readAll();
                return;
            }
            const QByteArray bytes = reply->readAll();
            // A short write, as on a full disk, ends the task without a retry. The signals are cut
            // before abort() so that its finished() doesn't handle the same job again.
            if (job->part->write(bytes) != bytes.size()) {
                const QString why = job->part->errorString();
                reply->disconnect(this);
                reply->abort();
                reply->deleteLater();
                finish(*job, TaskStatus::failed, otherFailure("TaskFileSystemException", why));
            }
        });
        // Bytes of an error answer don't count as progress of the file.
        QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this, id, reply](qint64 done, qint64 total) {
            Job* job = find(id);
            if (job && job->reply == reply &&
                isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
                progress(*job, done, total);
        });
        QObject::connect(reply, &QNetworkReply::finished, this, [this, id, reply] {
            reply->deleteLater();
            Job* job = find(id);
            if (job && job->reply == reply)
                downloadFinished(*job, reply);
        });
        report(j, Report{std::nullopt, TaskStatus::running, std::nullopt});
    }

    void downloadFinished(Job& j, QNetworkReply* reply)
    {
        // Cleared first: from here the job has no running reply, which is how a cancel during the
        // wait for a retry must find it.
        j.reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && isSuccess(status)) {
            // Bytes not yet taken by readyRead are written here. The flush comes before the rename
            // so that a failed last write shows as an error and not as a cut file under the final
            // name.
            const QByteArray rest = reply->readAll();
            const bool written = j.part->write(rest) == rest.size() && j.part->flush();
            const QString partPath = j.part->fileName();
            j.part->close();
            QString saved;
            if (written)
                saved = renameToFreeName(partPath, j.download.directory, j.download.fileName);
            if (saved.isEmpty()) {
                finish(j, TaskStatus::failed,
                       otherFailure("TaskFileSystemException", "cannot save " + j.download.fileName), {}, status);
                return;
            }
            j.part.reset(); // renamed: nothing to remove
            // A temporary file is made readable for its owner only; the saved one gets 0644,
            // readable by others and with no execute bit.
            QFile::setPermissions(saved, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            finish(j, TaskStatus::complete, std::nullopt, saved, status);
            return;
        }
        // A missing file won't appear by asking again, so this status skips the retries.
        if (status == 404) {
            finish(j, TaskStatus::notFound, httpFailure(status, j.errorBody), {}, status);
            return;
        }
        TransferFailure failure = status > 0 ? httpFailure(status, j.errorBody)
                                             : otherFailure("TaskConnectionException", reply->errorString());
        // With 3 retries, attempts 1, 2 and 3 lead to another and the 4th fails the task, four
        // requests in all. At the default delay the waits are 2, 4 and 6 seconds.
        if (j.attempts <= j.download.retries) {
            dropPart(j);
            report(j, Report{std::nullopt, TaskStatus::waitingToRetry, std::nullopt});
            j.retryTimer.start(int(options_.retryDelay.count() * j.attempts));
            return;
        }
        finish(j, TaskStatus::failed, std::move(failure), {}, status);
    }

    // Sends once and ends the task whatever the answer; unlike a download, a 404 here counts as
    // failed.
    void sendUpload(Job& j)
    {
        const UploadTask& t = j.upload;
        auto* file = new QFile(t.directory + "/" + t.fileName);
        if (!file->open(QIODevice::ReadOnly)) {
            const QString why = file->errorString();
            delete file;
            finish(j, TaskStatus::failed, otherFailure("TaskFileSystemException", why));
            return;
        }
        const QString sent = t.sentName.isEmpty() ? t.fileName : t.sentName;
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + quotedFileName(t.field) + "\"; filename=\"" +
                                                     quotedFileName(sent) + "\"");
        part.setRawHeader("Content-Type", contentTypeOf(sent).toUtf8());
        part.setBodyDevice(file);
        // The request reads the file while it is sent, so file and form must live as long as the
        // reply. The chain of parents, file to form to reply, frees all three when the reply is
        // deleted.
        file->setParent(form);
        form->append(part);
        QNetworkRequest request(t.url);
        request.setTransferTimeout(int(kStallTimeout.count()));
        QNetworkReply* reply = nam_->post(request, form);
        form->setParent(reply);
        j.reply = reply;
        const std::string id = j.id();
        QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this, id, reply](qint64 done, qint64 total) {
            Job* job = find(id);
            if (job && job->reply == reply)
                progress(*job, done, total);
        });
        QObject::connect(reply, &QNetworkReply::finished, this, [this, id, reply] {
            reply->deleteLater();
            Job* job = find(id);
            if (!job || job->reply != reply)
                return;
            job->reply = nullptr;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Cut at 65536 bytes for a success too; the body goes into the result either way.
            const QByteArray body = reply->read(kMaxErrorBody);
            if (reply->error() == QNetworkReply::NoError && isSuccess(status)) {
                finish(*job, TaskStatus::complete, std::nullopt, {}, status, body);
                return;
            }
            finish(*job, TaskStatus::failed,
                   status > 0 ? httpFailure(status, body) : otherFailure("TaskConnectionException", reply->errorString()),
                   {}, status, body);
        });
        report(j, Report{std::nullopt, TaskStatus::running, std::nullopt});
    }

    MediaTransferManager::Options options_;
    Deliver deliver_;
    QNetworkAccessManager* nam_;
    std::map<std::string, std::unique_ptr<Job>> jobs_;
};

MediaTransferManager* processManager = nullptr;

} // namespace

struct MediaTransferManager::Impl {
    struct Entry {
        // Both belong to the starting thread; the worker knows the task by its id alone.
        TransferReports reports;
        Completer<TransferResult> done;
    };
    // Reached from deliveries that may outlive the manager.
    struct Shared {
        // No lock guards this table. start(), handle() and activeCount() use it on their caller's
        // thread, so tasks are to be started and counted on one thread.
        std::unordered_map<std::string, Entry> entries;
    };

    QThread thread;
    TransferWorker* worker = nullptr;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    template <class F>
    void onWorker(F f)
    {
        // Queued calls run in the order they were posted, so a cancel sent after a start finds the
        // job already in place.
        QMetaObject::invokeMethod(worker, std::move(f), Qt::QueuedConnection);
    }

    // Registers the task's reports and hands it to the worker; completes with
    // its final result.
    template <class T>
    Task<TransferResult> start(T task, TransferReports reports, void (TransferWorker::*begin)(T, QObject*))
    {
        if (task.taskId.empty())
            task.taskId = newTaskId();
        Completer<TransferResult> done;
        // Registered before the worker hears of the task, or the first report could find no entry
        // and be dropped.
        shared->entries[task.taskId] = Entry{std::move(reports), done};
        // Taken here, on the calling thread, since this is where the reports have to return.
        QObject* back = detail::threadContext();
        onWorker([worker = worker, begin, task = std::move(task), back]() mutable {
            (worker->*begin)(std::move(task), back);
        });
        co_return co_await done;
    }

    static void handle(const std::shared_ptr<Shared>& shared, const std::string& id, Report r)
    {
        auto it = shared->entries.find(id);
        if (it == shared->entries.end())
            return;
        // The callbacks may start or end other tasks.
        const TransferReports reports = it->second.reports;
        // A completed task thus gets onProgress(1.0), then onStatus(complete), and only then does
        // its waiter go on.
        if (r.progress && reports.onProgress)
            reports.onProgress(*r.progress);
        if (r.status && reports.onStatus)
            reports.onStatus(*r.status);
        if (r.final) {
            // Looked up again, as a task started in a callback may have rehashed the table and
            // made the iterator invalid. The entry is erased before the waiter is completed, so
            // activeCount() no longer counts the task when the waiter goes on.
            it = shared->entries.find(id);
            if (it == shared->entries.end())
                return;
            Completer<TransferResult> done = it->second.done;
            shared->entries.erase(it);
            done.complete(std::move(*r.final));
        }
    }
};

MediaTransferManager::MediaTransferManager(Options options) : impl_(std::make_unique<Impl>())
{
    // Held weakly, so a report still in an event queue when the manager goes is dropped and
    // doesn't touch freed entries.
    std::weak_ptr<Impl::Shared> weak = impl_->shared;
    Deliver deliver = [weak](QObject* back, const std::string& id, Report r) {
        detail::postTo(back, [weak, id, r = std::move(r)]() mutable {
            if (auto shared = weak.lock())
                Impl::handle(shared, id, std::move(r));
        });
    };
    impl_->thread.setObjectName(QStringLiteral("media-transfers"));
    impl_->worker = new TransferWorker(options, std::move(deliver));
    // The worker has no parent, which moveToThread() demands, and is moved before any task can be
    // queued to it.
    impl_->worker->moveToThread(&impl_->thread);
    impl_->thread.start();
}

MediaTransferManager::~MediaTransferManager()
{
    TransferWorker* worker = impl_->worker;
    QThread* thread = &impl_->thread;
    // The worker is deleted on its own thread, because its timers and network access may not be
    // destroyed from another. Calls queued earlier still run first. quit() comes after the
    // deletion, and the wait keeps the thread object alive until its loop has ended.
    QMetaObject::invokeMethod(
        worker,
        [worker, thread] {
            delete worker;
            thread->quit();
        },
        Qt::QueuedConnection);
    impl_->thread.wait();
}

MediaTransferManager& MediaTransferManager::instance()
{
    if (!processManager) {
        processManager = new MediaTransferManager();
        // Clears the pointer before the deletion, so it never points to a manager that is gone.
        qAddPostRoutine([] { delete std::exchange(processManager, nullptr); });
    }
    return *processManager;
}

std::string MediaTransferManager::newTaskId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

Task<TransferResult> MediaTransferManager::download(DownloadTask task, TransferReports reports)
{
    return impl_->start(std::move(task), std::move(reports), &TransferWorker::startDownload);
}

Task<TransferResult> MediaTransferManager::upload(UploadTask task, TransferReports reports)
{
    return impl_->start(std::move(task), std::move(reports), &TransferWorker::startUpload);
}

Task<bool> MediaTransferManager::cancel(std::string taskId)
{
    Completer<bool> done;
    impl_->onWorker([worker = impl_->worker, taskId, done] {
        // The task's final report is posted to the waiter's thread before its
        // resumption is, so it arrives first.
        done.complete(worker->cancel(taskId));
    });
    co_return co_await done;
}

Task<void> MediaTransferManager::cancelAll()
{
    Completer<> done;
    impl_->onWorker([worker = impl_->worker, done] {
        worker->cancelAll();
        done.complete();
    });
    // Completes after the worker has gone through all jobs, so each final report was posted
    // before.
    co_await done;
}

// Counts table entries and not the worker's jobs: a task counts until its final report is handled
// on the starting thread, slightly after the transfer itself has ended.
std::size_t MediaTransferManager::activeCount() const { return impl_->shared->entries.size(); }

} // namespace tvy
