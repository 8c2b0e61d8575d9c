#pragma once

// The media engine's files on this computer: attachments copied into their
// dialog's folder under a free name, the size of the media cache, and the
// removal of a dialog's folder or of the whole cache. File work runs on a
// worker thread; the rest on the main thread.

#include "base/app_logs.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

class MediaFolders;

class MediaLocalFiles {
public:
    // `owner`: the engine, whose name the log shows.
    MediaLocalFiles(const MediaFolders& folders, LogTag owner);

    // Copies into the dialog folder under a free name; the copy's path. An
    // empty path fails with std::invalid_argument("File path cannot be
    // empty"), anything else with FileSystemError("Failed to copy file to
    // temporary directory").
    Task<QString> copyFile(std::optional<QString> filePath, std::string dialogId);
    Task<QString> copyVirtualFile(QByteArray bytes, std::string dialogId, QString fileName);
    // Fails with FileSystemError("Failed to calculate media cache size").
    Task<std::int64_t> cacheSize();

    // Removes the dialog's folder (none for a dialog id of another form).
    Task<void> removeDialogFolder(std::string dialogId);
    // Removes the media cache folder `path`, inside the cache folder.
    Task<void> removeMediaCache(QString path);

private:
    const MediaFolders& folders_;
    LogTag owner_;
    Lifetime lifetime_; // last
};

} // namespace tvy
