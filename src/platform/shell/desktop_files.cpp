#include "platform/shell/desktop_files.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tvy::shell {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// Whether a file manager is on the session bus (or can be started by it).
bool fileManagerThere(QDBusConnection& bus)
{
    QDBusConnectionInterface* names = bus.interface();
    if (!names)
        return false;
    const auto registered = names->isServiceRegistered(kFileManagerService);
    if (registered.isValid() && registered.value())
        return true;
    const auto activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kFileManagerService);
}

bool openFolderOf(const QFileInfo& info)
{
    // A folder opens in the file manager; the file itself is never handed on.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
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
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !fileManagerThere(bus))
        return openFolderOf(info);
    // Asked without waiting: a file manager being started may take seconds,
    // and the window must not freeze meanwhile. Where it refuses, the folder
    // opens instead.
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kFileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [info](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openFolderOf(info);
        done->deleteLater();
    });
    return true;
}

} // namespace tvy::shell
