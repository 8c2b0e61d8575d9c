#pragma once

// A WebSocket client (RFC 6455) over QTcpSocket or, for wss, QSslSocket with
// the peer verified against the address's host. It sends the handshake
// headers it is given as they are, "Host" included, which QtWebSockets does
// not allow: it writes its own "Host" and a second one is invalid HTTP.
// Frames from the server are read within fixed bounds; a fault of the server
// closes the connection with the matching close code.

#include "platform/async/clock.h"
#include "platform/websocket/frames.h"
#include "platform/websocket/handshake.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QTcpSocket;

namespace tvy::ws {

class WebSocketClient : public QObject {
    Q_OBJECT
public:
    enum class State { Unconnected, Connecting, Open, Closing };

    struct Options {
        // Handshake headers, in order; a "Host" here replaces the address's.
        Headers headers;
        QStringList subprotocols;
        qint64 maxFrameBytes = 1024 * 1024;
        qint64 maxMessageBytes = 8 * 1024 * 1024;
        // How long a close waits for the server's answer before the
        // connection is cut.
        Millis closeTimeout{5000};
        // For wss: the TLS configuration (the system's default when none).
        // The peer is always verified.
        std::optional<QSslConfiguration> ssl;
    };

    explicit WebSocketClient(QObject* parent = nullptr);
    ~WebSocketClient() override;

    // Opens `url` (ws or wss). A bad address or header fails at once:
    // errorOccurred, then disconnected, both before open returns.
    void open(const QUrl& url, Options options);
    void open(const QUrl& url) { open(url, Options{}); }

    // False unless open.
    bool sendText(const QString& text);
    bool sendBinary(const QByteArray& data);
    bool ping(const QByteArray& payload = {});

    // Starts the closing handshake (or gives up an unfinished opening).
    void close(quint16 code = CloseCode::Normal, const QString& reason = {});
    // Cuts the connection at once.
    void abort();

    State state() const { return state_; }
    QString errorString() const { return error_; }
    // The subprotocol the server chose, if any.
    QString subprotocol() const { return subprotocol_; }
    // The code of the close frame the server sent, if it sent one.
    std::optional<quint16> closeCode() const { return closeCode_; }

signals:
    void connected();
    // Once for every open(), whatever ends the connection or the attempt.
    void disconnected();
    void textMessageReceived(const QString& message);
    void binaryMessageReceived(const QByteArray& message);
    void pong(const QByteArray& payload);
    void errorOccurred(const QString& message);

private:
    void onTransportReady();
    void onReadyRead();
    void readHandshake();
    void readFrames();
    bool sendFrame(Opcode opcode, QByteArrayView payload);
    // Ends the connection: `graceful` lets written bytes go out first.
    void finish(bool graceful);
    // A fault: the error, a close frame with `code` when open, the end.
    void fail(const QString& error, std::optional<quint16> code = std::nullopt);

    State state_ = State::Unconnected;
    QTcpSocket* socket_ = nullptr;
    Options options_;
    QByteArray key_;
    QByteArray request_;
    QByteArray head_;
    std::unique_ptr<FrameReader> reader_;
    bool closeSent_ = false;
    QString error_;
    QString subprotocol_;
    std::optional<quint16> closeCode_;
    Timer closeTimer_;
    // A connection that is ending and still writing its last bytes.
    QPointer<QTcpSocket> lingering_;
    Timer lingerTimer_;
};

} // namespace tvy::ws
