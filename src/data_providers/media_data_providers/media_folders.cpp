/*
 * Builds the paths of the media cache, of a dialog's folder and of the downloads, without creating
 * any of them. The base folders are asked for again on each call, so nothing is remembered between
 * calls.
 */
#include "data_providers/media_data_providers/media_folders.h"

#include "data_providers/media_data_providers/media_files.h"

#include <QStandardPaths>

namespace tvy {

MediaFolders::MediaFolders(Cache cache, Downloads downloads)
    : cache_(std::move(cache)), downloads_(std::move(downloads))
{
}

QString MediaFolders::cache() const
{
    const QString cache = cache_ ? cache_() : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty base would turn the paths built on it into "/media" at the file-system root.
    if (cache.isEmpty())
        throw FileSystemError("No cache folder");
    return cache;
}

QString MediaFolders::mediaCache() const { return cache() + "/media"; }

QString MediaFolders::dialog(const std::string& dialogId) const
{
    // Checked before the id is joined to the path, so that it stays one folder name.
    if (!media_files::isValidDialogId(dialogId))
        throw std::invalid_argument("Invalid dialog id");
    return mediaCache() + "/" + QString::fromStdString(dialogId);
}

std::optional<QString> MediaFolders::downloads() const
{
    std::optional<QString> downloads;
    if (downloads_) {
        downloads = downloads_();
    } else {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (!d.isEmpty())
            downloads = d;
    }
    if (!downloads)
        return std::nullopt;
    return *downloads + "/Telvoy";
}

} // namespace tvy
