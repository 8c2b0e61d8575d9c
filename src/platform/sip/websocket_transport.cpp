/*
 * Carries SIP text over a QWebSocket and tells its owner, through one set of callbacks, when a
 * connection starts, comes up, delivers data or goes down. open() builds a new socket and wires
 * its signals; data is reported as it arrives, and send() writes straight to the socket. Three
 * timers share that socket: one bounds the handshake, and a ping and pong pair detects a
 * connection that has gone silent. Callbacks should be set before open(), which already reports
 * "connecting" itself.
 */
#include "platform/sip/transport.h"

#include "platform/async/clock.h"

#include <QFile>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace tvy::sip {

namespace {

// One object serves many connections: each open() replaces the socket, while the settings and
// callbacks stay.
class WebSocketTransport final : public Transport {
public:
    explicit WebSocketTransport(WebSocketSettings s) : settings_(std::move(s)) {}
    ~WebSocketTransport() override
    {
        stopLiveness();
        if (socket_) {
            // Signals are cut before the abort, so the owner's callbacks don't run while this
            // object is being destroyed.
            socket_->disconnect();
            socket_->abort();
        }
    }

    void setCallbacks(Callbacks cb) override { cb_ = std::move(cb); }

    void open() override
    {
        stopLiveness();
        if (socket_) {
            // The old socket is dropped silently: its end is not reported, so the owner can't take
            // it for the end of the new connection.
            socket_->disconnect();
            socket_->abort();
            socket_.reset();
        }
        socket_ = std::make_unique<QWebSocket>();
        QWebSocket* ws = socket_.get();
        // Nothing much larger than a SIP message is ever buffered.
        ws->setMaxAllowedIncomingFrameSize(settings_.maxFrameSize);
        // A message may span several frames, so the frame limit alone is not enough: with a limit
        // of 64 KiB, two frames of 40 KiB pass the first check but not this one.
        ws->setMaxAllowedIncomingMessageSize(settings_.maxFrameSize);
        QObject::connect(ws, &QWebSocket::connected, ws, [this] {
            connectTimer_.stop();
            // When the sub-protocol is refused, the owner gets "disconnected" without a
            // "connected" before it, and no pings are started.
            if (ws_subprotocolOk()) {
                startLiveness();
                if (cb_.connected)
                    cb_.connected();
            } else {
                // A server that did not agree to "sip" does not speak it.
                socket_->close(QWebSocketProtocol::CloseCodeProtocolError, "sub-protocol sip refused");
            }
        });
        QObject::connect(ws, &QWebSocket::disconnected, ws, [this] {
            connectTimer_.stop();
            stopLiveness();
            int code = socket_ ? int(socket_->closeCode()) : 0;
            std::string reason = socket_ ? socket_->closeReason().toStdString() : std::string{};
            // The peer's close reason comes first, then the socket's error text; a keep-alive
            // timeout replaces either.
            if (socket_ && reason.empty() && socket_->error() != QAbstractSocket::UnknownSocketError)
                reason = socket_->errorString().toStdString();
            if (deadFlow_)
                reason = "keep-alive timeout";
            if (cb_.disconnected)
                cb_.disconnected(code, reason);
        });
        QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [this](const QString& text) {
            heard();
            if (cb_.received)
                cb_.received(text.toStdString());
        });
        // SIP may arrive in binary frames too; they take the same path as text.
        QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws, [this](const QByteArray& data) {
            heard();
            if (cb_.received)
                cb_.received(data.toStdString());
        });
        QObject::connect(ws, &QWebSocket::pong, ws, [this](quint64, const QByteArray&) { heard(); });
        QObject::connect(ws, &QWebSocket::sslErrors, ws, [](const QList<QSslError>&) {
            // Never ignored: the handshake fails and "disconnected" follows.
        });

        QUrl url(QString::fromStdString(settings_.url));
        QNetworkRequest request(url);
        if (url.scheme() == "wss") {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            if (!settings_.caCertificatesFile.empty()) {
                auto extra = QSslCertificate::fromPath(QString::fromStdString(settings_.caCertificatesFile));
                // The extra certificates are added to the default authorities, which stay
                // accepted.
                auto cas = ssl.caCertificates();
                cas.append(extra);
                ssl.setCaCertificates(cas);
            }
            request.setSslConfiguration(ssl);
            ws->setSslConfiguration(ssl);
        }
        QWebSocketHandshakeOptions options;
        options.setSubprotocols({QStringLiteral("sip")});
        if (cb_.connecting)
            cb_.connecting();
        // Bounds the whole handshake: the socket reports ConnectedState only after the WebSocket
        // upgrade, not once TCP is up.
        connectTimer_.startSingleShot(Millis{settings_.connectTimeoutMs}, [this] {
            if (socket_ && socket_->state() != QAbstractSocket::ConnectedState)
                socket_->abort();
        });
        ws->open(request, options);
    }

    // Signals stay connected here, unlike in open(), so the owner still hears of the end.
    void close() override
    {
        connectTimer_.stop();
        stopLiveness();
        if (socket_)
            socket_->close(QWebSocketProtocol::CloseCodeNormal, "close by user");
    }

    bool isConnected() const override
    {
        return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
    }

    bool send(const std::string& data) override
    {
        // Nothing is queued while there is no connection; the caller has to keep the data and send
        // it again.
        if (!isConnected())
            return false;
        socket_->sendTextMessage(QString::fromStdString(data));
        // Out now, not on the next turn of the event loop: a 180 or 200 must
        // not wait behind whatever the answering side starts after it.
        socket_->flush();
        // True means handed to the socket, not received by the peer.
        return true;
    }

    std::string viaTransport() const override { return settings_.viaTransport; }

private:
    bool ws_subprotocolOk() const { return socket_->subprotocol() == QLatin1String("sip"); }

    // A flow can die without a word (a NAT forgets it, the server hangs, a
    // cable is pulled): only an answer to a ping tells that it still works.
    void startLiveness()
    {
        deadFlow_ = false;
        // An interval of zero or less turns the keep-alive off.
        if (settings_.pingIntervalMs <= 0)
            return;
        pingTimer_.startPeriodic(Millis{settings_.pingIntervalMs}, [this] {
            if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
                return;
            socket_->ping();
            // A running deadline is not extended by later pings. With a 10 s interval and a 25 s
            // timeout, a ping at 10 s sets the deadline to 35 s, and the pings at 20 s and 30 s
            // leave it there.
            if (!pongTimer_.isActive())
                pongTimer_.startSingleShot(Millis{settings_.pingTimeoutMs}, [this] {
                    if (!socket_)
                        return;
                    // Set before the abort, because the "disconnected" handler reads it to choose
                    // the reason.
                    deadFlow_ = true;
                    socket_->abort(); // "disconnected" follows
                });
        });
    }
    void stopLiveness()
    {
        pingTimer_.stop();
        pongTimer_.stop();
    }
    // Any incoming message counts as a sign of life, not only a pong; the next ping sets a new
    // deadline.
    void heard() { pongTimer_.stop(); }

    WebSocketSettings settings_;
    Callbacks cb_;
    std::unique_ptr<QWebSocket> socket_;
    Timer connectTimer_, pingTimer_, pongTimer_;
    bool deadFlow_ = false;
};

} // namespace

std::unique_ptr<Transport> makeWebSocketTransport(const WebSocketSettings& settings)
{
    // The transport keeps its own copy of the settings, so later changes to the caller's have no
    // effect.
    return std::make_unique<WebSocketTransport>(settings);
}

} // namespace tvy::sip
