#include "platform/shell/desktop_files.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tvy::shell {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool fileManagerShows(const QUrl& file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Only a file manager that is there (or can be started by the bus):
    // otherwise the call would wait for its time-out.
    QDBusConnectionInterface* names = bus.interface();
    if (!names)
        return false;
    const auto registered = names->isServiceRegistered(kFileManagerService);
    const auto activatable = names->activatableServiceNames();
    if (!(registered.isValid() && registered.value()) &&
        !(activatable.isValid() && activatable.value().contains(kFileManagerService)))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kFileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool openWithDesktopHandler(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (fileManagerShows(QUrl::fromLocalFile(info.absoluteFilePath())))
        return true;
    // A folder opens in the file manager; the file itself is never handed on.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace tvy::shell
