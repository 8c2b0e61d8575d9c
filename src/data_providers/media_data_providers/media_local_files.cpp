/*
 * Runs the media engine's file work as coroutines: paths and names are settled first, then the
 * slow step goes to a worker through onWorker, and the result is logged after it. The copying
 * methods make sure the media cache is private before anything is written below it. The removing
 * methods rely on removeFolderInside to refuse a path that is not directly inside the given
 * parent.
 */
#include "data_providers/media_data_providers/media_local_files.h"

#include "data_providers/media_data_providers/media_files.h"
#include "data_providers/media_data_providers/media_folders.h"
#include "platform/async/awaitables.h"

#include <QFileInfo>

#include <stdexcept>

namespace tvy {

MediaLocalFiles::MediaLocalFiles(const MediaFolders& folders, LogTag owner) : folders_(folders), owner_(owner) {}

// The parameters are taken by value because the coroutine can outlive the caller's arguments while
// it is suspended.
Task<QString> MediaLocalFiles::copyFile(std::optional<QString> filePath, std::string dialogId)
{
    log.d(owner_, "copyFileToAppMemory: filePath: " + filePath.value_or(QString()).toStdString() +
                      ", dialogId: " + dialogId);
    // Thrown outside the try block, so the caller gets std::invalid_argument itself and not the
    // general copy failure.
    if (!filePath || filePath->isEmpty()) {
        log.w(owner_, "copyFileToAppMemory: invalid file path");
        throw std::invalid_argument("File path cannot be empty");
    }
    const QString source = *filePath;
    try {
        const QString folder = folders_.dialog(dialogId);
        if (!QFileInfo(source).isFile()) {
            log.d(owner_, "copyFileToAppMemory: source file does not exist");
            throw FileSystemError("Source file does not exist", source);
        }
        // Comes before the copy, which makes the dialog's folder inside this one when it is
        // missing.
        media_files::ensurePrivateFolder(folders_.mediaCache());
        // Always a new file: an older one of the same name is never sent.
        const QString name = media_files::sanitizedName(QFileInfo(source).fileName());
        // The lambda owns copies of its strings, so the worker does not depend on this coroutine's
        // locals.
        const QString target =
            co_await onWorker([source, folder, name] { return media_files::copyToFreeName(source, folder, name); });
        log.d(owner_, "copyFileToAppMemory: file successfully copied to: " + target.toStdString());
        co_return target;
    } catch (const Cancelled&) {
        // Without this handler the one below would log a cancellation as an error and turn it into
        // a FileSystemError.
        throw;
    } catch (...) {
        log.e(owner_, "copyFileToAppMemory", std::current_exception());
        // Replaces whatever failed, an invalid dialog id included, with one message. The system's
        // reason is carried over when there was one; a missing source has none.
        throw FileSystemError("Failed to copy file to temporary directory", source,
                              media_files::osErrorOf(std::current_exception()));
    }
}

Task<QString> MediaLocalFiles::copyVirtualFile(QByteArray bytes, std::string dialogId, QString fileName)
{
    log.d(owner_, "copyVirtualFileToAppMemory: dialogId: " + dialogId);
    try {
        const QString folder = folders_.dialog(dialogId);
        media_files::ensurePrivateFolder(folders_.mediaCache());
        const QString name = media_files::sanitizedName(fileName);
        // The bytes are moved into the worker's lambda, so `bytes` must not be used after this
        // point.
        const QString target = co_await onWorker([bytes = std::move(bytes), folder, name] {
            return media_files::writeToFreeName(bytes, folder, name);
        });
        log.d(owner_, "copyVirtualFileToAppMemory: file successfully copied to: " + target.toStdString());
        co_return target;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(owner_, "copyVirtualFileToAppMemory", std::current_exception());
        // Unlike copyFile, passes the original exception on, so an invalid dialog id arrives as
        // std::invalid_argument.
        throw;
    }
}

Task<std::int64_t> MediaLocalFiles::cacheSize()
{
    log.d(owner_, "getMediaCacheSize");
    try {
        const QString path = folders_.mediaCache();
        // A cache that was not made yet has size 0 and is not a failure.
        if (!QFileInfo(path).isDir()) {
            log.w(owner_, "getMediaCacheSize: media directory does not exist");
            co_return 0;
        }
        const std::int64_t size = co_await onWorker([path] { return media_files::folderSize(path); });
        log.d(owner_, "getMediaCacheSize: size: " + std::to_string(size) + " bytes");
        co_return size;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(owner_, "getMediaCacheSize", std::current_exception());
        throw FileSystemError("Failed to calculate media cache size");
    }
}

Task<void> MediaLocalFiles::removeDialogFolder(std::string dialogId)
{
    co_await bindTo(lifetime_);
    // Tested here because folders_.dialog() would throw for such an id, while a removal just has
    // nothing to do.
    if (!media_files::isValidDialogId(dialogId)) {
        log.w(owner_, "deleteDialogMedia: no folder for a dialog id of this form");
        co_return;
    }
    const QString cache = folders_.mediaCache();
    const QString path = cache + "/" + QString::fromStdString(dialogId);
    // False means that the folder did not exist, which is logged as a normal outcome. Other
    // failures throw through to the caller.
    const bool removed = co_await onWorker([path, cache] { return media_files::removeFolderInside(path, cache); });
    log.d(owner_, (removed ? "deleteDialogMedia: deleted files from: " : "deleteDialogMedia: no files found at: ") +
                      path.toStdString());
}

Task<void> MediaLocalFiles::removeMediaCache(QString path)
{
    co_await bindTo(lifetime_);
    // The parent is the cache folder itself, not the media cache: with /c as the cache folder,
    // /c/media can be removed and /c/media/d1 is refused.
    const QString cache = folders_.cache();
    const bool removed = co_await onWorker([path, cache] { return media_files::removeFolderInside(path, cache); });
    log.d(owner_, (removed ? "deleteCachedMedia: deleted files from: " : "deleteCachedMedia: no files found at: ") +
                      path.toStdString());
}

} // namespace tvy
