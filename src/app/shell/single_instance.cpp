#include "app/shell/single_instance.h"

#include "base/app_logs.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvy {

namespace {
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxMessage = 64 * 1024;
constexpr const char* kTag = "SingleInstance";

// A folder owned by this user that nobody else may enter.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Letters, digits, "-" and "_" of an instance name; nothing that could leave
// the folder.
QString safeSuffix(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            out += c;
    return out.left(64);
}
} // namespace

QString SingleInstance::defaultName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isPrivateFolder(folder))
        return {};
    QString name = folder + QStringLiteral("/telvoy-") + QString::number(::geteuid());
    const QString instance = safeSuffix(qEnvironmentVariable("TELVOY_INSTANCE"));
    if (!instance.isEmpty())
        name += QLatin1Char('-') + instance;
    return name;
}

bool SingleInstance::peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(name.isEmpty() ? defaultName() : std::move(name))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(const QByteArray& messageForPrimary, bool* delivered)
{
    if (delivered)
        *delivered = false;
    if (name_.isEmpty()) {
        log.w(kTag, "no private runtime folder: links of a second start cannot be handed over");
        return true; // run alone
    }
    {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(kTimeoutMs)) {
            if (!peerIsSameUser(socket.socketDescriptor())) {
                // Not ours: nothing is handed over to it.
                log.w(kTag, "the socket belongs to another user; not handed over");
                socket.abort();
            } else {
                socket.write(messageForPrimary + '\n');
                const bool ok = socket.waitForBytesWritten(kTimeoutMs);
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState)
                    socket.waitForDisconnected(kTimeoutMs);
                if (delivered)
                    *delivered = ok;
                log.i(kTag, ok ? "handed over to the running instance" : "running instance did not take it");
                return false;
            }
        }
    }
    // Nobody (of ours) answers: a socket file left by a crashed run is removed.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        log.w(kTag, "cannot listen", server_->errorString().toStdString());
        return true; // run alone all the same
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            log.w(kTag, "a connection of another user refused");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxMessage) {
                socket->abort();
                return;
            }
            int nl;
            while ((nl = buffer->indexOf('\n')) >= 0) {
                const QByteArray line = buffer->left(nl);
                buffer->remove(0, nl + 1);
                if (!line.isEmpty())
                    emit messageReceived(line);
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace tvy
