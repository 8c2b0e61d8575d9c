/*
 * Moves a dialog's media between the file services and local folders, and keeps the database rows,
 * the live states and `running_` in step with each transfer. requestMediaFiles passes each item to
 * handleItem, which finds or inserts its row, repairs it and may await downloadFile. Uploads are
 * registered as one batch first, then run on their own through uploadMediaFile and runUpload.
 * Transfer reports come back as launched updateMediaStream calls. `running_` maps a media id to
 * its current task id and must be set before the transfer is awaited: it tells a live transfer
 * from a row left "running", and stops a second start.
 */
#include "data_providers/media_data_providers/base_media_data_provider.h"

#include "api/api_response.h"
#include "base/app_logs.h"
#include "data_providers/media_data_providers/media_files.h"
#include "platform/async/clock.h"
#include "base/helpers/crypto_helper.h"
#include "base/helpers/uri_helper.h"

#include <QFileInfo>
#include <QUrl>

namespace tvy {

namespace {

// Reads the program's clock() instead of Qt's, cut to whole milliseconds. The result holds a value
// on every call.
std::optional<QDateTime> now()
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count());
}

// `base` and a path, with exactly one "/" between them.
QUrl joined(QString base, const QString& path)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + path);
}

// Encodes the slash too, so the id "a/b" becomes "a%2Fb" and stays one path segment. The encoded
// bytes are plain ASCII, so reading them as Latin-1 loses nothing.
QString segment(const std::string& id) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(id))); }

// ApiResponse::error turns whatever was caught into its own exception, which is thrown in place of
// the first one. Callers must pass a non-null pointer, as they do from inside a catch block.
[[noreturn]] void rethrowAsApiException(std::exception_ptr error)
{
    std::rethrow_exception(ApiResponse::error(std::move(error)).exception);
}

} // namespace

// `states_` and `files_` read from `deps_`, not from `deps`, which has been moved from by then.
// This relies on `deps_` being declared before them in the class.
BaseMediaDataProvider::BaseMediaDataProvider(Deps deps)
    : deps_(std::move(deps)), states_(deps_.database, this), files_(deps_.folders, this)
{
}

BaseMediaDataProvider::~BaseMediaDataProvider()
{
    // Ends the launched work and the reports before any member goes.
    lifetime_.end();
}

// ---- folders ----------------------------------------------------------------

QString BaseMediaDataProvider::mediaCacheFolder() const { return deps_.folders.mediaCache(); }

QString BaseMediaDataProvider::dialogFolder(const std::string& dialogId) const
{
    return deps_.folders.dialog(dialogId);
}

std::optional<QString> BaseMediaDataProvider::downloadsFolder() const { return deps_.folders.downloads(); }

// ---- states -----------------------------------------------------------------

MediaState BaseMediaDataProvider::state(const std::string& mediaId) const { return states_.state(mediaId); }

// cancelDownload and the transfer's own coroutine may both release the same task; the second call
// finds no entry of its own and does nothing.
void BaseMediaDataProvider::releaseTransfer(const std::string& mediaId, const std::string& taskId)
{
    // Only its own entry: after dispose() a new transfer may stand there.
    if (auto it = running_.find(mediaId); it != running_.end() && it->second == taskId)
        running_.erase(it);
}

std::optional<std::string> BaseMediaDataProvider::runningTask(const std::string& mediaId) const
{
    auto it = running_.find(mediaId);
    // Hands out a copy of the task id, so a caller can keep it across a wait during which the
    // entry is erased or replaced.
    return it == running_.end() ? std::nullopt : std::optional(it->second);
}


// Returns at once, while the reload and the joining of the listener go on in launched work. The
// returned function must therefore work both before and after the listener has joined.
std::function<void()> BaseMediaDataProvider::dialogMediaStream(std::string dialogId, std::optional<std::string> userId,
                                                               DialogMediaListener listener)
{
    log.d(this, "dialogMediaStream");
    struct Subscription {
        bool stopped = false;
        // Stays at -1 until the listener has joined, which tells the stop function whether there
        // is anything to take off.
        int id = -1;
    };
    // Shared by the launched work and the returned function, since either may outlast the other.
    auto sub = std::make_shared<Subscription>();
    // The listener joins after the reload: its first event is the next change.
    launch([this, sub, dialogId, userId, listener = std::move(listener)]() mutable -> Task<void> {
        if (userId) {
            try {
                co_await getStreamUpdatesFromDb(dialogId, *userId);
            } catch (const Cancelled&) {
                // Cancellation has its own handler ahead of the catch-all; otherwise it would be
                // logged as a failure and the work would carry on after being told to stop.
                throw;
            } catch (...) {
                // A failed reload is logged and the listener still joins, so it gets later changes
                // all the same.
                log.e(this, "dialogMediaStream", std::current_exception());
            }
        }
        // The stop function may have run while the reload was waiting. It had no id to take off
        // then, so the flag is what keeps the listener from joining.
        if (sub->stopped)
            co_return;
        sub->id = states_.listen(dialogId, std::move(listener));
    });
    // May be called after the engine is destroyed: the lifetime reference is held by value and
    // tested before `this` is touched.
    return [life = lifetime_.ref(), this, sub] {
        sub->stopped = true;
        if (!life.ended() && sub->id >= 0)
            states_.unlisten(sub->id);
    };
}

Task<void> BaseMediaDataProvider::getStreamUpdatesFromDb(std::string dialogId, std::string userId)
{
    // Ties this coroutine to the engine before it first uses a member after a wait, so that it
    // isn't resumed into a destroyed engine. The other coroutines here that begin this way do so
    // for the same reason.
    co_await bindTo(lifetime_);
    co_await states_.reload(std::move(dialogId), std::move(userId));
}

// The id is taken by value because launched calls run on after their caller has returned; a
// reference could dangle at the first wait.
Task<void> BaseMediaDataProvider::updateMediaStream(std::string mediaId, std::optional<TaskStatus> status,
                                                    std::optional<double> progress,
                                                    std::optional<MediaErrorType> errorType)
{
    co_await bindTo(lifetime_);
    co_await states_.update(std::move(mediaId), status, progress, errorType);
}

// ---- transfers --------------------------------------------------------------

namespace {
// Safe on any thread: the engine may be gone when a retry asks.
TransferHeaders downloadHeaders(const LogTag& tag, const std::string& mediaId, const std::string& messageId)
{
    log.d(tag, "getHeaders: mediaId: " + mediaId + ", messageId: " + messageId);
    TransferHeaders headers;
    const std::string hash = crypto_helper::getMediaFileHash(mediaId, messageId);
    headers.emplace_back("kv-media-hash", QByteArray::fromStdString(hash));
    headers.emplace_back("kv-timestamp", QByteArray::fromStdString(crypto_helper::getTimestamp()));
    return headers;
}
} // namespace

TransferHeaders BaseMediaDataProvider::getHeaders(const std::string& mediaId, const std::string& messageId) const
{
    return downloadHeaders(this, mediaId, messageId);
}

// Each report launches its own update and returns, so a transfer isn't held up by the state or the
// database. A status report carries no progress, and a progress report leaves the status unset.
TransferReports BaseMediaDataProvider::reportsFor(const std::string& mediaId)
{
    TransferReports r;
    r.onStatus = lifetime_.guard([this, mediaId](TaskStatus s) {
        launch([this, mediaId, s] { return updateMediaStream(mediaId, s); });
    });
    r.onProgress = lifetime_.guard([this, mediaId](double p) {
        launch([this, mediaId, p] { return updateMediaStream(mediaId, std::nullopt, p); });
    });
    return r;
}

// A complete transfer adds a file row, and a failed one records its error kind and still returns
// normally. Any other final status writes nothing here. Just an exception thrown on the way, such
// as from the transfer manager or the database, reaches the caller as an ApiException.
Task<void> BaseMediaDataProvider::downloadFile(std::string dialogId, MessengerDialogMedia media, std::string messageId,
                                               std::int64_t rowId, std::optional<QString> downloadPath)
{
    co_await bindTo(lifetime_);
    log.d(this, "downloadFile: mediaId: " + media.id + ", messageId: " + messageId);
    // A second request for the same item returns at once, without waiting for the first to finish.
    // No wait lies between this test and the entry made below, so two calls on the main thread
    // can't both pass.
    if (running_.count(media.id)) {
        log.w(this, "downloadFile: already downloading: " + media.id);
        co_return;
    }
    DownloadTask task;
    task.directory = downloadPath ? *downloadPath : dialogFolder(dialogId);
    // Applies to the cache alone; a folder named by the caller is used as it is.
    if (!downloadPath)
        media_files::ensurePrivateFolder(mediaCacheFolder());
    task.taskId = MediaTransferManager::newTaskId();
    task.url = joined(deps_.ketuStorage(), "/file/" + segment(media.id));
    // The name comes with the message, so it is cleaned before it is used as a file name on this
    // computer.
    task.fileName = media_files::sanitizedName(QString::fromStdString(media.fileName));
    // Asked again for every attempt (on the transfer thread): a retry after
    // midnight (UTC) needs the new day's hash.
    task.headers = [tag = LogTag(this).text(false), mediaId = media.id, messageId] {
        return downloadHeaders(tag, mediaId, messageId);
    };
    // Copied here because `task` is moved into the transfer below, while the release still needs
    // the id.
    const std::string taskId = task.taskId;
    running_[media.id] = taskId;
    auto release = [this, &media, &taskId] { releaseTransfer(media.id, taskId); };
    try {
        const TransferResult result = co_await deps_.transfers.download(std::move(task), reportsFor(media.id));
        if (result.status == TaskStatus::complete) {
            // The entry in `running_` stays until this insert is done, so another pass over the
            // dialog neither takes the row for a stale one nor starts a second download. The
            // stored name is read from the path the transfer reports, not from the name asked for.
            co_await deps_.database.insertMediaFile(MediaFileCompanion::insert(
                rowId, QFileInfo(result.filePath).fileName().toStdString(), taskId, result.filePath.toStdString(),
                now()));
        } else if (result.status == TaskStatus::failed) {
            co_await updateMediaStream(media.id, std::nullopt, std::nullopt, parseErrorType(result.failure));
        }
        release();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "downloadFile: Error downloading media file", std::current_exception());
        // Without this, later downloads of the item would be turned away as already running.
        release();
        rethrowAsApiException(std::current_exception());
    }
}

// Looks first at the failure's own description, then at the one nested under "error". For example,
// {"description": "x", "error": {"description": "m"}} is judged by "m". Where neither says
// anything usable, the kind is unknown.
MediaErrorType BaseMediaDataProvider::parseErrorType(const std::optional<TransferFailure>& failure) const
{
    log.d(this, "_parseErrorType");
    if (!failure)
        return MediaErrorType::unknown;
    try {
        // Reading a "description" that isn't a string throws in the JSON library. The catch below
        // turns that into unknown, so an odd record doesn't break the caller's handling of the
        // failure.
        const nlohmann::ordered_json record = failure->toJson();
        if (record.value("description", std::string()) == "Bad state: Canceled")
            return MediaErrorType::canceled;
        auto error = record.find("error");
        if (error != record.end() && error->is_object()) {
            auto description = error->find("description");
            if (description != error->end() && description->is_string())
                return media_error_type::fromMessage(description->get<std::string>());
        }
    } catch (...) {
        log.e(this, "_parseErrorType", std::current_exception());
    }
    return MediaErrorType::unknown;
}

// ---- a dialog's media -------------------------------------------------------

Task<void> BaseMediaDataProvider::requestMediaFiles(std::string dialogId, std::string userId,
                                                    std::vector<MessengerDialogChatMessage> messages)
{
    co_await bindTo(lifetime_);
    log.d(this, "requestMediaFiles: dialogId: " + dialogId);
    for (const MessengerDialogChatMessage& message : messages) {
        if (!message.media)
            continue;
        for (const MessengerDialogMedia& item : *message.media) {
            try {
                // handleItem takes references into this coroutine's own copies, which is sound
                // because it is awaited here; launching it instead would need copies. Awaiting
                // also means that an image's download ends before the next item begins.
                co_await handleItem(dialogId, userId, message, item);
            } catch (const Cancelled&) {
                throw;
            } catch (...) {
                log.e(this, "requestMediaFiles", std::current_exception());
            }
        }
    }
    // Runs after the whole pass, so the live states also take in row changes that were made
    // without a state update.
    co_await getStreamUpdatesFromDb(dialogId, userId);
}

// Settles one item: a new row is published first, while a known one is repaired and leaves early
// if its file is there. What remains goes on to the image download at the end.
Task<void> BaseMediaDataProvider::handleItem(const std::string& dialogId, const std::string& userId,
                                             const MessengerDialogChatMessage& message, const MessengerDialogMedia& item)
{
    co_await bindTo(lifetime_);
    // Found or made in one step: two passes over one dialog never make two
    // rows of one media item.
    const auto found = co_await deps_.database.findOrInsertMedia(MessengerMediaCompanion::insert(
        item.id, userId, dialogId, item.fileType, std::optional<std::string>(message.id),
        std::optional<std::string>("enqueued"), now()));
    const MessengerMediaData& row = found.row;
    if (found.inserted) {
        // Brings the new row into the live states before its download starts to report.
        co_await getStreamUpdatesFromDb(dialogId, userId);
    } else {
        // A "running" row that no transfer of this run stands behind was cut
        // off by an earlier run: read before the row is brought in line.
        const bool stale = row.downloadStatus == "running" && !running_.count(item.id);
        // Works on a copy of the row, so `row.downloadStatus` below still holds the status as
        // first read. The test for "complete" depends on that.
        co_await updateEntityIfNeeded(row, item.fileType, item.id, message.id);
        const auto path = co_await deps_.database.getMediaFilePath(row.id);
        const QFileInfo file(path ? QString::fromStdString(*path) : QString());
        // A transfer cut off by an earlier run may have left an empty file.
        const bool exists = path && file.isFile() && (!stale || file.size() > 0);
        // Covers a finished file that has since gone from disk and a transfer that was cut off.
        // For example, a "running" row with no transfer and a 0-byte file counts as missing: its
        // file row is removed, the item goes back to enqueued, and an image is then downloaded
        // again.
        if (!exists && (row.downloadStatus == "complete" || stale)) {
            auto removed = deps_.database.removeMediaFile(row.id);
            auto enqueued = updateMediaStream(item.id, TaskStatus::enqueued);
            co_await removed;
            co_await enqueued;
        }
        // Launched so that the upload doesn't hold up the rest of the pass. Repeated passes are
        // harmless, as retryUpload returns when the item already has a transfer.
        if (item.status == 0 && message.direction == MessengerDialogChatMessageDirection::fromManager) {
            launch([this, id = row.id, mediaId = item.id] { return retryUpload(id, mediaId); });
        }
        // Reached by known rows alone; a row inserted just now goes straight to the test below.
        if (exists || item.status == -1 || message.error)
            co_return;
    }
    // An image without a file name is left alone, as are other types, which wait for a request.
    if (item.fileType == "image" && !item.fileName.empty())
        co_await downloadFile(dialogId, item, message.id, row.id);
}

// Brings a stored row in line with the message: its type, a "running" status that no transfer
// stands behind, and a missing message id. Each part writes to the database just when something
// differs.
Task<void> BaseMediaDataProvider::updateEntityIfNeeded(MessengerMediaData row, std::string fileType,
                                                       std::string mediaId, std::string messageId)
{
    co_await bindTo(lifetime_);
    if (row.type != fileType)
        co_await deps_.database.updateMediaFileType(mediaId, row.userId, fileType);
    if (row.downloadStatus == "running" && !running_.count(mediaId)) {
        // Complete only when its file is there and holds something.
        const auto path = co_await deps_.database.getMediaFilePath(row.id);
        const QFileInfo file(path ? QString::fromStdString(*path) : QString());
        // An empty file is no finished download: 0 bytes gives enqueued, 1 byte or more gives
        // complete.
        const bool whole = path && file.isFile() && file.size() > 0;
        co_await deps_.database.updateMediaStatus(mediaId, row.userId,
                                                  whole ? TaskStatus::complete : TaskStatus::enqueued);
    }
    // Uploads are registered before their message is known, so their rows start without a message
    // id and get it here. downloadOnRequest skips a row that has none.
    if (!row.messageId)
        co_await deps_.database.updateMediaMessageId(mediaId, row.userId, messageId);
}

// ---- uploads ----------------------------------------------------------------

Task<void> BaseMediaDataProvider::uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files,
                                                   std::string userId)
{
    co_await bindTo(lifetime_);
    log.d(this, "uploadMediaFiles");
    // Filled in the same order as `registrations`; the loop over `ids` below relies on it to match
    // a row with its media id.
    std::vector<std::pair<std::string, UploadTask>> uploads;
    try {
        std::vector<MediaDatabase::Registration> registrations;
        for (const PlatformMediaFile& f : files) {
            const QFileInfo local(f.path);
            UploadTask task;
            // Made before registration, so that the stored file row and the transfer carry the
            // same task id.
            task.taskId = MediaTransferManager::newTaskId();
            task.url = QUrl(f.url);
            // The file goes where the service says, but never in the clear
            // (plain http only to this computer, for the local stack).
            if (!UriHelper::isSecureOrLoopback(task.url)) {
                log.w(this, "uploadMediaFiles: refused an upload address that is not https (scheme \"" +
                                task.url.scheme().left(16).toStdString() + "\")");
                // Thrown while the batch is still being gathered, so one refused address means
                // that no file of this call is registered or uploaded.
                throw UnableToProcess();
            }
            task.directory = local.absolutePath();
            // The local copy's own name: it may differ from the picked name.
            task.fileName = local.fileName();
            task.sentName = media_files::sanitizedName(f.file.name);
            // Empty parts are dropped, so a trailing slash does no harm: "/upload/abc/" gives
            // "upload" and "abc", and the media id is "abc".
            const QStringList segments = task.url.path().split(u'/', Qt::SkipEmptyParts);
            if (segments.isEmpty())
                throw std::invalid_argument("upload address without a path segment: " + f.url.toStdString());
            const std::string mediaId = segments.last().toStdString();
            MediaDatabase::Registration r;
            r.media = MessengerMediaCompanion::insert(mediaId, userId, dialogId,
                                                      platform_file::mediaTypeName(platform_file::mediaType(f.file)),
                                                      std::nullopt, std::optional<std::string>("enqueued"), now());
            r.file = MediaFileCompanion{};
            r.file.name = task.fileName.toStdString();
            r.file.filePath = std::optional<std::string>(f.path.toStdString());
            r.file.taskId = task.taskId;
            r.file.createdAt = now();
            registrations.push_back(std::move(r));
            uploads.emplace_back(mediaId, std::move(task));
        }
        // All or none: a failure leaves no row of this call behind.
        const std::vector<std::int64_t> ids = co_await deps_.database.registerMedia(std::move(registrations));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (auto entity = co_await deps_.database.getMediaEntity(ids[i])) {
                // The starting state is set and announced before any upload begins, so listeners
                // see the item at 0.0 ahead of its first report. A row that can't be read back
                // gets no state, but its upload still starts.
                states_.set(uploads[i].first, MediaStreamValue::make(std::move(*entity), TaskStatus::enqueued, 0.0));
                states_.broadcast(dialogId);
            }
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "uploadMediaFiles", std::current_exception());
        rethrowAsApiException(std::current_exception());
    }
    // Stands after the try block: uploads start once the whole batch is registered, and their
    // later failures don't reach the caller of this method.
    for (auto& [mediaId, task] : uploads)
        uploadMediaFile(mediaId, std::move(task));
}

void BaseMediaDataProvider::uploadMediaFile(std::string mediaId, UploadTask task)
{
    log.d(this, "uploadMediaFile: mediaId: " + mediaId);
    // Set here and not in the launched work, so that a check made right after this call already
    // sees the transfer. It replaces any entry the item had, so callers check first where that
    // matters.
    running_[mediaId] = task.taskId;
    // The lambda is mutable because a const capture would be copied by std::move, not moved.
    launch([this, mediaId, task = std::move(task)]() mutable { return runUpload(mediaId, std::move(task)); });
}

// Awaits the transfer, turns its result into a state change and gives up the entry. The state
// changes are launched, so the release doesn't wait for the database.
Task<void> BaseMediaDataProvider::runUpload(std::string mediaId, UploadTask task)
{
    co_await bindTo(lifetime_);
    const std::string taskId = task.taskId;
    const TransferResult result = co_await deps_.transfers.upload(std::move(task), reportsFor(mediaId));
    if (result.status == TaskStatus::failed) {
        const MediaErrorType kind = parseErrorType(result.failure);
        // A cancelled upload arrives as a failed result whose kind is canceled, and is recorded as
        // a status. Other failures leave the status unset here and record the kind.
        if (kind == MediaErrorType::canceled) {
            log.w(this, "uploadMediaFile: upload cancelled. MediaId: " + mediaId);
            launch([this, mediaId] { return updateMediaStream(mediaId, TaskStatus::canceled); });
        } else {
            log.w(this, "uploadMediaFile: upload failed. MediaId: " + mediaId);
            launch([this, mediaId, kind] { return updateMediaStream(mediaId, std::nullopt, std::nullopt, kind); });
        }
    }
    releaseTransfer(mediaId, taskId);
}

// Sends the local copy again from what the database holds; without a recorded file path there is
// nothing to send, and it ends quietly. Failures are logged and not passed on, since it is
// launched with nobody waiting for it.
Task<void> BaseMediaDataProvider::retryUpload(std::int64_t rowId, std::string mediaId)
{
    co_await bindTo(lifetime_);
    log.d(this, "_retryUpload: mediaId: " + mediaId);
    if (running_.count(mediaId))
        co_return;
    try {
        const auto entity = co_await deps_.database.getMediaEntity(rowId);
        // Looked at again: another pass may have started it meanwhile.
        if (!entity || !entity->file || !entity->file->filePath || running_.count(mediaId))
            co_return;
        const QFileInfo local(QString::fromStdString(*entity->file->filePath));
        UploadTask task;
        task.taskId = MediaTransferManager::newTaskId();
        // The address is built anew from the upload service's base and the media id, in place of
        // the one the first upload was given.
        task.url = joined(deps_.media(), "/upload/" + segment(mediaId));
        task.directory = local.absolutePath();
        task.fileName = local.fileName();
        task.sentName = media_files::sanitizedName(QString::fromStdString(entity->file->name));
        // No wait lies between the second look at `running_` and this call, which makes the entry
        // at once, so two retries can't both start.
        uploadMediaFile(mediaId, std::move(task));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_retryUpload", std::current_exception());
    }
}

// ---- look-ups, copies and the cache -----------------------------------------

Task<std::optional<MessengerMediaData>> BaseMediaDataProvider::getMediaEntityById(std::string mediaId,
                                                                                 std::string userId)
{
    log.d(this, "getMediaEntityById: entityId: " + mediaId);
    co_return co_await deps_.database.getMedia(mediaId, userId);
}

Task<QString> BaseMediaDataProvider::copyFileToAppMemory(std::optional<QString> filePath, std::string dialogId)
{
    return files_.copyFile(std::move(filePath), std::move(dialogId));
}

Task<QString> BaseMediaDataProvider::copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId,
                                                                QString fileName)
{
    return files_.copyVirtualFile(std::move(bytes), std::move(dialogId), std::move(fileName));
}

Task<void> BaseMediaDataProvider::deleteDialogMedia(std::string dialogId)
{
    co_await bindTo(lifetime_);
    log.d(this, "deleteDialogMedia: dialogId: " + dialogId);
    // The rows are deleted in launched work with a copy of the id, as the original is moved away
    // below. A failure there is just logged, whereas a failure to remove the folder reaches the
    // caller.
    launch([this, dialogId]() -> Task<void> {
        try {
            co_await deps_.database.deleteDialogMedia(dialogId);
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            log.e(this, "deleteDialogMedia", std::current_exception());
        }
    });
    co_await files_.removeDialogFolder(std::move(dialogId));
}

Task<void> BaseMediaDataProvider::deleteCachedMedia()
{
    co_await bindTo(lifetime_);
    log.d(this, "deleteCachedMedia");
    // Declared outside the try block so that the error thrown below can name the folder; it stays
    // empty if finding the folder is what failed.
    QString path;
    try {
        path = mediaCacheFolder();
        // Nothing may go on writing into the cache or its rows.
        std::vector<std::string> tasks;
        // The ids are copied out first because each cancel waits, and the map may change during a
        // wait. Clearing it beforehand also means that the cancelled transfers find no entry left
        // to release.
        for (const auto& [mediaId, taskId] : running_)
            tasks.push_back(taskId);
        running_.clear();
        for (const std::string& taskId : tasks)
            co_await deps_.transfers.cancel(taskId);
        // Must be read before forget(), which drops the states that these dialog ids come from.
        const std::vector<std::string> dialogs = states_.dialogs();
        states_.forget();
        co_await deps_.database.clearDatabase();
        co_await files_.removeMediaCache(path);
        // Listeners are told last, when the states, rows and files have been dealt with, so a
        // reload they start doesn't bring back old rows.
        for (const std::string& dialogId : dialogs)
            states_.broadcast(dialogId);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "deleteCachedMedia", std::current_exception());
        throw FileSystemError("Failed to delete cached media", path, media_files::osErrorOf(std::current_exception()));
    }
}

Task<std::int64_t> BaseMediaDataProvider::getMediaCacheSize() { return files_.cacheSize(); }

void BaseMediaDataProvider::clearMediaCache()
{
    log.d(this, "clearMediaCache");
    // Drops the states held in memory; files, database rows and running transfers stay as they
    // are.
    states_.forget();
}

// Running transfers go on, but the engine no longer counts them as running. When they end,
// releaseTransfer finds no entry, or a newer task's, and leaves it alone.
void BaseMediaDataProvider::dispose()
{
    log.d(this, "dispose");
    states_.forget();
    running_.clear();
}

// ---- desktop ----------------------------------------------------------------

Task<void> DesktopMediaDataProvider::downloadOnRequest(std::string dialogId, std::optional<std::string> userId,
                                                       MessengerDialogMedia media)
{
    co_await bindTo(lifetime_);
    log.d(this, "downloadOnRequest: mediaId: " + media.id);
    try {
        // Rows are looked up by media id and user together, so without a user there is nothing to
        // find.
        if (!userId)
            co_return;
        const std::optional<QString> downloads = downloadsFolder();
        const QString folder = downloads ? *downloads : dialogFolder(dialogId);
        const auto row = co_await deps_.database.getMedia(media.id, *userId);
        // The message id goes into the download's hash header, so a row that has none yet can't be
        // fetched.
        if (row && row->messageId) {
            co_await downloadFile(dialogId, media, *row->messageId, row->id, folder);
            co_await getStreamUpdatesFromDb(dialogId, *userId);
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // The ApiException of downloadFile ends here; the caller sees a normal return.
        log.e(this, "downloadOnRequest", std::current_exception());
    }
}

Task<void> DesktopMediaDataProvider::cancelDownload(MessengerDialogMedia media, std::string dialogId,
                                                    std::optional<std::string> userId)
{
    co_await bindTo(lifetime_);
    log.d(this, "cancelDownload: mediaId: " + media.id);
    // A copy, still good after the wait below. With no transfer running there is nothing to
    // cancel, and the states are left as they are.
    const auto taskId = runningTask(media.id);
    if (!taskId)
        co_return;
    co_await deps_.transfers.cancel(*taskId);
    launch([this, mediaId = media.id] { return updateMediaStream(mediaId, TaskStatus::canceled); });
    // Names the task that was cancelled: a new transfer of the same item that began during the
    // wait keeps its entry.
    releaseTransfer(media.id, *taskId);
    if (const auto downloads = downloadsFolder()) {
        // A cancelled transfer leaves only its part file, which the manager
        // removes; a file of this name is an earlier download's and stays.
        const QString path = *downloads + "/" + media_files::sanitizedName(QString::fromStdString(media.fileName));
        // The file is looked at for the log alone; nothing is deleted here.
        log.d(this, (QFileInfo::exists(path) ? "cancelDownload: kept the file of an earlier download: "
                                             : "cancelDownload: no file found: ") +
                        path.toStdString());
        if (userId)
            co_await getStreamUpdatesFromDb(dialogId, *userId);
    }
}

// A free function despite its type-like name. The caller owns the engine, but the transfer manager
// and the database are held by reference and must outlive it. The empty braces give the default
// folders.
std::unique_ptr<DesktopMediaDataProvider> MediaDataProvider(std::function<QString()> ketuStorage,
                                                            std::function<QString()> media)
{
    return std::make_unique<DesktopMediaDataProvider>(BaseMediaDataProvider::Deps{
        MediaTransferManager::instance(), MediaDatabase::instance(), std::move(ketuStorage), std::move(media), {}});
}

} // namespace tvy
