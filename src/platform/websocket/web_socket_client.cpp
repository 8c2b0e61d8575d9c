/*
 * Drives one live WebSocket connection from the socket's signals: open builds the request and
 * connects, the ready transport sends it, and incoming bytes go to the handshake check until that
 * succeeds and to the frame reader afterwards. Faults pass through fail, and the ways a connection
 * can end meet in finish, which returns to Unconnected and emits disconnected. Direct slots run
 * inside an emit and may close, reopen or delete the client, so code that goes on after one first
 * checks what is still there.
 */
#include "platform/websocket/web_socket_client.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <stdexcept>

namespace tvy::ws {

WebSocketClient::WebSocketClient(QObject* parent) : QObject(parent) {}

WebSocketClient::~WebSocketClient()
{
    closeTimer_.stop();
    lingerTimer_.stop();
    if (socket_) {
        // Handlers come off before the abort, which can emit disconnected: they would then run
        // finish and emit signals from a client being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
    if (lingering_)
        lingering_->abort();
}

void WebSocketClient::open(const QUrl& url, Options options)
{
    if (state_ != State::Unconnected)
        abort();
    // The previous connection may still be writing its last bytes. Cutting it here frees
    // lingering_ and lingerTimer_ for the new one, as there is one of each.
    if (lingering_)
        lingering_->abort();
    options_ = std::move(options);
    error_.clear();
    subprotocol_.clear();
    closeCode_.reset();
    closeSent_ = false;
    head_.clear();
    reader_ = std::make_unique<FrameReader>(FrameReader::Limits{options_.maxFrameBytes, options_.maxMessageBytes});
    // Set before the checks below: while Unconnected, fail stops short of finish, so a bad address
    // would give errorOccurred without disconnected.
    state_ = State::Connecting;

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))) {
        fail(QStringLiteral("not a ws or wss address: %1").arg(url.toString()));
        return;
    }
    try {
        key_ = newKey();
        request_ = buildRequest(url, options_.headers, options_.subprotocols, key_);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }

    const bool secure = scheme == QLatin1String("wss");
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, &WebSocketClient::onReadyRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        if (socket == socket_)
            fail(socket->errorString());
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (socket != socket_)
            return;
        if (state_ == State::Connecting)
            error_ = QStringLiteral("the connection ended during the handshake");
        finish(false);
    });
    // A port named in the address wins; without one, wss gives 443 and ws gives 80.
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        QSslConfiguration config = options_.ssl.value_or(QSslConfiguration::defaultConfiguration());
        // Set on top of the caller's configuration, so an Options::ssl with another verify mode
        // cannot switch the check off.
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl->setSslConfiguration(config);
        // Certificate errors are never ignored: the socket fails and ends.
        connect(ssl, &QSslSocket::encrypted, this, &WebSocketClient::onTransportReady);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, &WebSocketClient::onTransportReady);
        socket->connectToHost(url.host(), port);
    }
}

// Runs on encrypted for wss and on connected for ws, so a wss request is not written before TLS is
// up.
void WebSocketClient::onTransportReady()
{
    if (socket_ && state_ == State::Connecting)
        socket_->write(request_);
}

void WebSocketClient::onReadyRead()
{
    if (!socket_)
        return;
    if (state_ == State::Connecting)
        readHandshake();
    else
        readFrames();
}

void WebSocketClient::readHandshake()
{
    // Byte by byte up to the blank line: what follows it is frames, and the
    // head is bounded.
    QTcpSocket* socket = socket_;
    while (socket->bytesAvailable() > 0) {
        char c = 0;
        if (!socket->getChar(&c))
            break;
        head_.append(c);
        if (head_.endsWith("\r\n\r\n"))
            break;
        // Tested after the blank line: a head of exactly 16384 bytes that ends in one passes,
        // while 16384 bytes without one fail.
        if (head_.size() >= kMaxResponseHeadBytes) {
            fail(QStringLiteral("a handshake answer longer than %1 bytes").arg(kMaxResponseHeadBytes));
            return;
        }
    }
    if (!head_.endsWith("\r\n\r\n"))
        return;
    const HandshakeAnswer answer = checkAnswer(QByteArrayView(head_).chopped(4), key_, options_.subprotocols);
    head_.clear();
    if (!answer.accepted) {
        fail(QStringLiteral("handshake refused: %1").arg(answer.error));
        return;
    }
    subprotocol_ = answer.subprotocol;
    state_ = State::Open;
    QPointer<WebSocketClient> self(this);
    emit connected();
    // Frames may arrive together with the answer. readyRead need not come again for bytes already
    // buffered, so they are read here, unless a slot of connected ended or replaced this socket.
    if (self && socket_ == socket && socket->bytesAvailable() > 0)
        readFrames();
}

void WebSocketClient::readFrames()
{
    QTcpSocket* socket = socket_;
    reader_->append(socket->readAll());
    QPointer<WebSocketClient> self(this);
    // A slot may close, abort or reopen: stop as soon as this socket is no
    // longer the one.
    auto current = [&] { return self && socket_ == socket; };
    while (current()) {
        std::optional<FrameReader::Event> event = reader_->next();
        if (!event)
            return;
        switch (event->kind) {
        case FrameReader::Kind::Text:
            if (state_ == State::Open)
                emit textMessageReceived(event->text);
            break;
        case FrameReader::Kind::Binary:
            if (state_ == State::Open)
                emit binaryMessageReceived(event->data);
            break;
        case FrameReader::Kind::Ping:
            sendFrame(Opcode::Pong, event->data);
            break;
        case FrameReader::Kind::Pong:
            emit pong(event->data);
            break;
        case FrameReader::Kind::Close:
            closeCode_ = event->code;
            // With closeSent_ set, this is the answer to our own close and gets no second close
            // frame.
            if (!closeSent_) {
                // Answered with the same code, as the server's close is
                // acknowledged rather than judged.
                sendFrame(Opcode::Close, event->code == CloseCode::NoStatus ? QByteArray()
                                                                              : closePayload(event->code, {}));
                closeSent_ = true;
            }
            finish(true);
            return;
        case FrameReader::Kind::Failure:
            fail(event->text, event->code);
            return;
        }
    }
}

// True means the socket took the bytes into its buffer, not that they were delivered. Closing is
// allowed for the pongs readFrames still sends; the public senders demand Open, so no data follows
// our close frame.
bool WebSocketClient::sendFrame(Opcode opcode, QByteArrayView payload)
{
    if (!socket_ || (state_ != State::Open && state_ != State::Closing))
        return false;
    return socket_->write(encodeFrame(opcode, payload)) >= 0;
}

bool WebSocketClient::sendText(const QString& text)
{
    return state_ == State::Open && sendFrame(Opcode::Text, text.toUtf8());
}

bool WebSocketClient::sendBinary(const QByteArray& data)
{
    return state_ == State::Open && sendFrame(Opcode::Binary, data);
}

bool WebSocketClient::ping(const QByteArray& payload)
{
    // 125 bytes is the protocol's limit for a control frame's payload: with 126 the call returns
    // false and nothing is sent.
    return state_ == State::Open && payload.size() <= 125 && sendFrame(Opcode::Ping, payload);
}

void WebSocketClient::close(quint16 code, const QString& reason)
{
    if (state_ == State::Connecting) {
        abort();
        return;
    }
    if (state_ != State::Open)
        return;
    if (!isValidCloseCode(code))
        code = CloseCode::Normal;
    sendFrame(Opcode::Close, closePayload(code, reason));
    closeSent_ = true;
    state_ = State::Closing;
    // finish stops this timer when the server's close arrives in time. Otherwise the connection is
    // cut and the reason shows in errorString alone, without errorOccurred.
    closeTimer_.startSingleShot(options_.closeTimeout, [this] {
        error_ = QStringLiteral("no answer to the close");
        finish(false);
    });
}

void WebSocketClient::abort()
{
    if (state_ != State::Unconnected)
        finish(false);
}

void WebSocketClient::fail(const QString& error, std::optional<quint16> code)
{
    error_ = error;
    QPointer<WebSocketClient> self(this);
    emit errorOccurred(error);
    // The slot may have deleted the client or called abort; either way there is nothing left to
    // end.
    if (!self || state_ == State::Unconnected)
        return;
    if (code && !closeSent_ && (state_ == State::Open || state_ == State::Closing)) {
        sendFrame(Opcode::Close, closePayload(*code, {}));
        closeSent_ = true;
        finish(true);
        return;
    }
    finish(false);
}

void WebSocketClient::finish(bool graceful)
{
    if (state_ == State::Unconnected)
        return;
    closeTimer_.stop();
    state_ = State::Unconnected;
    reader_.reset();
    if (QTcpSocket* socket = std::exchange(socket_, nullptr)) {
        // Handlers come off before abort or disconnectFromHost, so the socket's disconnected does
        // not enter finish again; a lingering socket frees itself through the connection made
        // below.
        socket->disconnect(this);
        if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
            // Its last frames still go out; then it ends, or is cut after
            // the close time-out.
            lingering_ = socket;
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            lingerTimer_.startSingleShot(options_.closeTimeout, [this] {
                if (lingering_)
                    lingering_->abort();
            });
            socket->disconnectFromHost();
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
    // Emitted last, with the state settled: a slot may call open here or delete the client, and
    // nothing after this touches a member.
    emit disconnected();
}

} // namespace tvy::ws

#include "moc_web_socket_client.cpp"
