/*
 * Splits a TURN-over-TLS URL into host and port, and relays bytes between local TCP connections
 * and one TURN server. The constructor stores the target and the TLS settings before it listens,
 * because each accepted connection reads them. From then on all work happens in Qt signal
 * handlers, so the owning thread needs a running event loop.
 */
#include "platform/webrtc/turn_tls_bridge.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <charconv>

namespace tvy::webrtc {

// "turns:h:443?transport=tcp" gives "h" and 443. `host` and `port` may already be overwritten when
// this returns false, so use them only after true.
bool parseTurnsUrl(const std::string& url, std::string& host, int& port)
{
    if (url.rfind("turns:", 0) != 0)
        return false;
    std::string rest = url.substr(6);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    rest = rest.substr(0, rest.find('?'));
    std::string portText;
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        if (close == std::string::npos)
            return false;
        // With "[ab]:1", `close` is 3: the host is "ab" and the port text starts at index 5.
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':')
            portText = rest.substr(close + 2);
    } else {
        auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos)
            portText = rest.substr(colon + 1);
    }
    port = 5349;
    if (!portText.empty()) {
        auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first non-digit, so the end check refuses "443x"; the range
        // check keeps the later cast to quint16 lossless.
        if (ec != std::errc() || p != portText.data() + portText.size() || port <= 0 || port > 65535)
            return false;
    }
    return !host.empty();
}

struct TurnTlsBridge::Impl {
    QTcpServer server;
    std::string host;
    int port = 0;
    QSslConfiguration ssl;

    void accept()
    {
        while (QTcpSocket* agentSide = server.nextPendingConnection()) {
            auto* tls = new QSslSocket(agentSide); // goes with the agent's side
            tls->setSslConfiguration(ssl);
            tls->setPeerVerifyName(QString::fromStdString(host));
            // What the agent sends before the handshake ended waits in its socket.
            QObject::connect(agentSide, &QTcpSocket::readyRead, tls, [agentSide, tls] {
                if (tls->isEncrypted())
                    tls->write(agentSide->readAll());
            });
            // Sends what piled up during the handshake; readyRead does not fire again for bytes
            // already buffered.
            QObject::connect(tls, &QSslSocket::encrypted, agentSide, [agentSide, tls] {
                tls->write(agentSide->readAll());
            });
            QObject::connect(tls, &QSslSocket::readyRead, agentSide, [agentSide, tls] { agentSide->write(tls->readAll()); });
            // Either side ending (or a certificate that does not verify) ends both.
            QObject::connect(tls, &QSslSocket::disconnected, agentSide, [agentSide] { agentSide->disconnectFromHost(); });
            QObject::connect(tls, &QAbstractSocket::errorOccurred, agentSide, [agentSide](auto) { agentSide->abort(); });
            QObject::connect(agentSide, &QTcpSocket::disconnected, agentSide, [agentSide, tls] {
                tls->abort();
                // Deferred, since this runs inside the socket's own signal; `tls`, its child, is
                // deleted with it.
                agentSide->deleteLater();
            });
            tls->connectToHostEncrypted(QString::fromStdString(host), quint16(port));
        }
    }
};

TurnTlsBridge::TurnTlsBridge(std::string host, int port, std::string caFile) : d(std::make_unique<Impl>())
{
    d->host = std::move(host);
    d->port = port;
    d->ssl = QSslConfiguration::defaultConfiguration();
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.empty()) {
        // setCaCertificates replaces the whole list, so the extra authorities are appended to the
        // present ones.
        auto cas = d->ssl.caCertificates();
        cas.append(QSslCertificate::fromPath(QString::fromStdString(caFile)));
        d->ssl.setCaCertificates(cas);
    }
    QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [impl = d.get()] { impl->accept(); });
    // Port 0 lets the system pick a free port, which port() reads back.
    d->server.listen(QHostAddress::LocalHost, 0);
}

// Accepted sockets are children of the server, so open connections end with the bridge.
TurnTlsBridge::~TurnTlsBridge() = default;

int TurnTlsBridge::port() const { return d->server.isListening() ? d->server.serverPort() : 0; }

} // namespace tvy::webrtc
