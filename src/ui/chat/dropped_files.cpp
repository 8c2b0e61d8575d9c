#include "ui/chat/dropped_files.h"

#include "base/app_logs.h"
#include "base/helpers/local_file.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>

namespace tvy::ui {

namespace {

constexpr const char* kDroppedFilesTag = "TVYDropRegion";

struct ImageFormat {
    const char* mime;
    const char* extension;
};
// In the order tried when an item offers more than one.
constexpr std::array<ImageFormat, 3> kImageFormats{{{"image/png", "png"}, {"image/jpeg", "jpeg"}, {"image/gif", "gif"}}};

QString appDropFolder()
{
    // Private to this user (0700) and gone when the app ends; the files are
    // copied into the dialog's media folder when they are sent.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/telvoy-dropped-XXXXXX"));
        if (!dir->isValid())
            log.e(kDroppedFilesTag, "no temporary folder for dropped images", dir->errorString().toStdString());
    }
    return dir->isValid() ? dir->path() : QString();
}

std::optional<QUrl> fromReference(const QUrl& reference)
{
    const std::optional<LocalFile> file = localFileOf(reference);
    if (!file) {
        log.w(kDroppedFilesTag, "_convertUriToPlatformFile: no such file, skipped");
        return std::nullopt;
    }
    return QUrl::fromLocalFile(file->path);
}

std::optional<QUrl> fromImage(const ImageFormat& format, const QByteArray& bytes, std::int64_t nowMs,
                              std::size_t position, const QString& folder)
{
    if (bytes.isEmpty() || folder.isEmpty()) {
        log.e(kDroppedFilesTag, "_convertVirtualFileToPlatformFile", std::string_view("no image data or no folder"));
        return std::nullopt;
    }
    const QString name = QStringLiteral("dropped_image_%1_%2.%3")
                             .arg(nowMs)
                             .arg(position)
                             .arg(QLatin1String(format.extension));
    QSaveFile out(QDir(folder).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        log.e(kDroppedFilesTag, "_convertVirtualFileToPlatformFile", out.errorString().toStdString());
        return std::nullopt;
    }
    return QUrl::fromLocalFile(out.fileName());
}

} // namespace

DroppedFiles::DroppedFiles(QObject* parent) : QObject(parent) {}

QString DroppedFiles::folder() const
{
    return folder_;
}

void DroppedFiles::setFolder(const QString& folder)
{
    if (folder == folder_)
        return;
    folder_ = folder;
    Q_EMIT folderChanged();
}

QList<QUrl> DroppedFiles::read(const QList<QUrl>& urls, const QByteArray& png, const QByteArray& jpeg,
                               const QByteArray& gif) const
{
    std::vector<DropItem> items;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            items.push_back(DropItem{url, {}});
        else
            log.w(kDroppedFilesTag, "a remote address was dropped: nothing is fetched");
    }
    if (items.empty()) {
        DropItem image;
        const std::pair<const char*, const QByteArray*> offered[] = {
            {"image/png", &png}, {"image/jpeg", &jpeg}, {"image/gif", &gif}};
        for (const auto& [mime, bytes] : offered)
            if (!bytes->isEmpty())
                image.data.emplace_back(QString::fromLatin1(mime), *bytes);
        if (!image.data.empty())
            items.push_back(std::move(image));
    }
    return convert(items, QDateTime::currentMSecsSinceEpoch(), folder_.isEmpty() ? appDropFolder() : folder_);
}

QList<QUrl> DroppedFiles::convert(const std::vector<DropItem>& items, std::int64_t nowMs, const QString& folder)
{
    QList<QUrl> files;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const DropItem& item = items[position];
        std::optional<QUrl> file;
        if (item.reference) {
            file = fromReference(*item.reference);
        } else {
            for (const ImageFormat& format : kImageFormats) {
                const auto offered = std::find_if(item.data.begin(), item.data.end(),
                                                  [&](const auto& d) { return d.first == QLatin1String(format.mime); });
                if (offered != item.data.end()) {
                    file = fromImage(format, offered->second, nowMs, position, folder);
                    break;
                }
            }
        }
        if (file)
            files.push_back(*file);
    }
    return files;
}

QUrl DroppedFiles::pickerStartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

bool DroppedFiles::offersFiles(const QStringList& formats)
{
    // Plain text is taken too (the drag shows it is welcome) but gives no file.
    for (const QString& f : formats)
        if (f == QLatin1String("text/uri-list") || f == QLatin1String("text/plain")
            || std::any_of(kImageFormats.begin(), kImageFormats.end(),
                           [&](const ImageFormat& i) { return f == QLatin1String(i.mime); }))
            return true;
    return false;
}

} // namespace tvy::ui

#include "moc_dropped_files.cpp"
