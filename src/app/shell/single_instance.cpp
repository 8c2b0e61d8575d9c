#include "app/shell/single_instance.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvy {

namespace {
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxMessage = 64 * 1024;
constexpr const char* kSingleInstanceTag = "SingleInstance";
constexpr const char* kTaken = "taken";
constexpr qint64 kGiveUpMs = 8000;
constexpr unsigned long kRetryMs = 200;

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
        log.w(kSingleInstanceTag, "no private runtime folder: links of a second start cannot be handed over");
        return true; // run alone
    }
    // A running instance that is closing may still accept the connection
    // but never act on the message: it counts as delivered only once the
    // running one says so. Until then the start tries again, and runs itself
    // once nobody listens any more.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (!socket.waitForConnected(kTimeoutMs))
            break;
        if (!peerIsSameUser(socket.socketDescriptor())) {
            // Not ours: nothing is handed over to it.
            log.w(kSingleInstanceTag, "the socket belongs to another user; not handed over");
            socket.abort();
            break;
        }
        socket.write(messageForPrimary + '\n');
        QByteArray answer;
        if (socket.waitForBytesWritten(kTimeoutMs))
            while (!answer.contains('\n') && socket.waitForReadyRead(kTimeoutMs))
                answer += socket.readAll();
        socket.abort();
        if (answer.startsWith(kTaken)) {
            if (delivered)
                *delivered = true;
            log.i(kSingleInstanceTag, "handed over to the running instance");
            return false;
        }
        if (waited.elapsed() >= kGiveUpMs) {
            log.w(kSingleInstanceTag, "the running instance did not take it");
            return false;
        }
        QThread::msleep(kRetryMs);
    }
    // Nobody (of ours) answers: a socket file left by a crashed run is removed.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        log.w(kSingleInstanceTag, "cannot listen", server_->errorString().toStdString());
        return true; // run alone all the same
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // A program on its way out takes no more starts: the next one runs itself.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::release);
    return true;
}

void SingleInstance::release()
{
    if (server_)
        server_->close();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            log.w(kSingleInstanceTag, "a connection of another user refused");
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
                if (!line.isEmpty()) {
                    emit messageReceived(line);
                    socket->write(QByteArray(kTaken) + '\n');
                }
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace tvy

#include "moc_single_instance.cpp"
