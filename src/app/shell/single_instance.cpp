#include "app/shell/single_instance.h"

#include "base/app_logs.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace tvy {

namespace {
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxMessage = 64 * 1024;
} // namespace

QString SingleInstance::defaultName()
{
    // Benches and tests run side by side with a user's own Telvoy.
    const QByteArray own = qgetenv("TELVOY_INSTANCE");
    if (!own.isEmpty())
        return QString::fromLocal8Bit(own);
    const QByteArray user = qgetenv("USER");
    const QByteArray hash = QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(12);
    return QStringLiteral("telvoy-") + QString::fromLatin1(hash);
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
    {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(kTimeoutMs)) {
            socket.write(messageForPrimary + '\n');
            const bool ok = socket.waitForBytesWritten(kTimeoutMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(kTimeoutMs);
            if (delivered)
                *delivered = ok;
            log.i("SingleInstance", ok ? "handed over to the running instance" : "running instance did not take it");
            return false;
        }
    }
    // Nobody answers: a socket file left by a crashed run is removed.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        log.w("SingleInstance", "cannot listen", server_->errorString().toStdString());
        return true; // run alone all the same
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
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
