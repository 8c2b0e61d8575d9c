#pragma once

// A TCP relay on loopback before a server's port (Kamailio's WebSocket), on
// a port of its own: the test takes one client's connection down the ways a
// network does while the others stay.
//   TcpRelay relay(5071);               // ws.url = relay.wsUrl()
//   relay.cut();                        // the connection is lost
//   relay.freeze(); relay.refuse();     // it dies without a word, and the
//                                       // network stays down
//   relay.cut(); relay.accept();        // it is back: new connections pass

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

class TcpRelay : public QObject {
public:
    explicit TcpRelay(quint16 target) : target_(target)
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (auto* in = server_.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                in->setParent(this);
                auto frozen = std::make_shared<bool>(false);
                pairs_.push_back({in, out, frozen});
                auto pass = [frozen](QTcpSocket* from, QTcpSocket* to) {
                    const QByteArray data = from->readAll();
                    if (!*frozen && to->state() == QAbstractSocket::ConnectedState)
                        to->write(data);
                };
                QObject::connect(in, &QTcpSocket::readyRead, out, [=] { pass(in, out); });
                QObject::connect(out, &QTcpSocket::readyRead, in, [=] { pass(out, in); });
                // Bytes may arrive before the server side is connected.
                QObject::connect(out, &QTcpSocket::connected, in, [=] { pass(in, out); });
                QObject::connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
                QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                out->connectToHost(QHostAddress::LocalHost, target_);
            }
        });
        accept();
    }
    quint16 port() const { return port_; }
    std::string wsUrl() const { return "ws://127.0.0.1:" + std::to_string(port_); }

    // The connections that pass end, on both sides.
    void cut()
    {
        for (auto& p : pairs_) {
            p.out->abort();
            p.in->abort();
        }
        pairs_.clear();
    }
    // The connections that pass stay open and carry nothing any more.
    void freeze()
    {
        for (auto& p : pairs_)
            *p.frozen = true;
    }
    // New connections are refused, or taken again (on the same port).
    void refuse() { server_.close(); }
    bool accept()
    {
        if (server_.isListening())
            return true;
        const bool ok = server_.listen(QHostAddress::LocalHost, port_);
        port_ = server_.serverPort();
        return ok;
    }

private:
    struct Pair {
        QTcpSocket* in;
        QTcpSocket* out;
        std::shared_ptr<bool> frozen;
    };
    quint16 target_;
    quint16 port_ = 0;
    QTcpServer server_;
    std::vector<Pair> pairs_;
};

} // namespace tvy::test
