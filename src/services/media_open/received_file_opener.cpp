#include "services/media_open/received_file_opener.h"

#include "base/app_logs.h"
#include "platform/shell/desktop_files.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>

namespace tvy {

namespace {

// The document types of the files a client may send (PDF, office, text,
// CSV) that a desktop handler opens as documents.
const QSet<QString>& documentTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("application/pdf"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/csv"),
        QStringLiteral("text/x-log"),
        QStringLiteral("application/rtf"),
        QStringLiteral("text/rtf"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/msword-template"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/vnd.oasis.opendocument.presentation"),
    };
    return types;
}

// Office files are archives or OLE containers inside: their content alone
// may say no more than that. Such a container counts as the office type its
// name gives, when that type is one of these containers.
bool isOfficeContainer(const QMimeType& content, const QMimeType& named)
{
    const QString c = content.name();
    if (c != QLatin1String("application/zip") && c != QLatin1String("application/x-ole-storage"))
        return false;
    return documentTypes().contains(named.name()) && named.inherits(c);
}

bool isDocumentType(const QMimeType& type)
{
    return documentTypes().contains(type.name());
}

QString localPathOf(const QString& pathOrUrl)
{
    if (pathOrUrl.startsWith(QLatin1String("file:"))) {
        const QUrl url(pathOrUrl);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    return pathOrUrl;
}

} // namespace

ReceivedFileKind receivedFileKind(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return ReceivedFileKind::Missing;
    const QMimeDatabase db;
    const QMimeType content = db.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    const QString top = content.name().section(QLatin1Char('/'), 0, 0);
    if (top == QLatin1String("image"))
        return ReceivedFileKind::Image;
    if (top == QLatin1String("audio"))
        return ReceivedFileKind::Audio;
    if (top == QLatin1String("video"))
        return ReceivedFileKind::Video;
    // The desktop picks its handler by the name as well: both must say
    // "document", or the file is only shown.
    const QMimeType named = db.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if ((isDocumentType(content) && isDocumentType(named)) || isOfficeContainer(content, named))
        return ReceivedFileKind::Document;
    return ReceivedFileKind::Other;
}

bool openReceivedFile(const QString& pathOrUrl, ReceivedFileOpener& opener)
{
    const QString path = localPathOf(pathOrUrl);
    const ReceivedFileKind kind = receivedFileKind(path);
    static const char* const kinds[] = {"missing", "image", "audio", "video", "document", "other"};
    log.d("ReceivedFileOpener", std::string("open: ") + kinds[int(kind)]);
    switch (kind) {
    case ReceivedFileKind::Missing:
        return false;
    case ReceivedFileKind::Image:
        return opener.showInApp(path, ReceivedFileOpener::Viewer::Image);
    case ReceivedFileKind::Audio:
        return opener.showInApp(path, ReceivedFileOpener::Viewer::Audio);
    case ReceivedFileKind::Video:
        return opener.showInApp(path, ReceivedFileOpener::Viewer::Video);
    case ReceivedFileKind::Document:
        return opener.openWithDesktop(path);
    case ReceivedFileKind::Other:
        return opener.reveal(path);
    }
    return false;
}

bool DesktopReceivedFileOpener::openWithDesktop(const QString& path)
{
    return shell::openWithDesktopHandler(path);
}

bool DesktopReceivedFileOpener::reveal(const QString& path)
{
    return shell::revealInFileManager(path);
}

} // namespace tvy
