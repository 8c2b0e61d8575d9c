#include "data_providers/events/events_web_socket_channel.h"

#include "base/app_logs.h"

#include "platform/websocket/web_socket_client.h"

#include <QUrl>

#include <stdexcept>

namespace tvy {

struct EventsWebSocketChannel::Timers {
    Timer reconnect;
    Timer stable;
    Timer connectTimeout;
    Timer ping;
};

EventsWebSocketChannel::EventsWebSocketChannel(QString url, QString wssHost, OnData onData,
                                               std::function<void()> onReconnected, Timing timing)
    : url_(std::move(url)), hostHeader_(hostHeaderOf(wssHost)), onData_(std::move(onData)),
      onReconnected_(std::move(onReconnected)), timing_(timing), timers_(std::make_unique<Timers>())
{
    if (hostHeader_.isEmpty())
        log.w(this, tag("no host in the wss role, the address's own is sent: ") + wssHost.toStdString());
}

QByteArray EventsWebSocketChannel::hostHeaderOf(const QString& wss)
{
    const QString value = wss.trimmed();
    const QByteArray bare = value.toLatin1();
    if (!value.contains(u'/') && QString::fromLatin1(bare) == value && ws::isHostValue(bare))
        return bare;
    const QUrl address(value, QUrl::StrictMode);
    if (address.isValid() && !address.scheme().isEmpty() && !address.host().isEmpty()) {
        const QByteArray host = ws::hostOf(address);
        if (ws::isHostValue(host))
            return host;
    }
    return {};
}

EventsWebSocketChannel::~EventsWebSocketChannel()
{
    isDisposed_ = true;
    timers_->reconnect.stop();
    dropChannel();
}

std::string EventsWebSocketChannel::tag(const char* what) const
{
    return "[" + url_.toStdString() + "]:" + what;
}

std::optional<Millis> EventsWebSocketChannel::pendingReconnect() const
{
    return timers_->reconnect.isActive() ? reconnectDelay_ : std::nullopt;
}

void EventsWebSocketChannel::setup(const QString& id)
{
    log.d(this, tag("setup: id:") + id.toStdString());
    id_ = id;
}

void EventsWebSocketChannel::connect()
{
    log.d(this, tag("connect"));
    if (!id_)
        throw std::logic_error("EventsWebSocketChannel:connect Setup must be call first to provide id");
    isDisposed_ = false;
    if (socket_) {
        log.d(this, tag("connect: is already connected or connecting"));
        return;
    }
    timers_->reconnect.stop();
    open();
}

void EventsWebSocketChannel::open()
{
    const QUrl address(url_ + *id_);
    log.d(this, tag("connect: try connect to uri:") + address.toString().toStdString());
    if (!address.isValid() || address.host().isEmpty()) {
        log.e(this, tag("connect"), "invalid address " + address.toString().toStdString());
        scheduleReconnect();
        return;
    }

    // The platform's event server routes by the "Host" of the wss role,
    // whichever address the connection goes to: sent as given, in place of
    // the address's own (the address's host when the role names none).
    ws::WebSocketClient::Options options;
    options.headers = {{"Connection", "upgrade"}, {"Upgrade", "websocket"}};
    if (!hostHeader_.isEmpty())
        options.headers.emplace_back("Host", hostHeader_);
    options.headers.emplace_back("Content-Length", "0");
    // A frame can be no larger than the message it is part of.
    options.maxFrameBytes = kMaxMessageBytes;
    options.maxMessageBytes = kMaxMessageBytes;

    auto* socket = new ws::WebSocketClient();
    socket_ = socket;
    open_ = false;
    QObject::connect(socket, &ws::WebSocketClient::textMessageReceived, socket, [this](const QString& text) {
        if (onData_)
            onData_(text, true);
    });
    QObject::connect(socket, &ws::WebSocketClient::binaryMessageReceived, socket, [this](const QByteArray& bytes) {
        if (onData_)
            onData_(QString::fromLatin1(bytes), false);
    });
    QObject::connect(socket, &ws::WebSocketClient::errorOccurred, socket, [this](const QString& error) {
        log.w(this, tag("_channel:stream:listen:onError"), error.toStdString());
    });
    QObject::connect(socket, &ws::WebSocketClient::connected, socket, [this, socket] { handleReady(socket); });
    QObject::connect(socket, &ws::WebSocketClient::disconnected, socket, [this, socket] {
        log.d(this, tag("_channel:stream:listen:onDone"));
        handleClosed(socket);
    });
    timers_->connectTimeout.startSingleShot(timing_.connectTimeout, [this, socket] {
        if (socket == socket_ && !open_) {
            log.w(this, tag("connect: handshake timed out"));
            handleClosed(socket);
        }
    });
    socket->open(address, std::move(options));
}

void EventsWebSocketChannel::handleReady(ws::WebSocketClient* socket)
{
    if (socket != socket_)
        return;
    log.d(this, tag("connect: handshake ok, isReconnect:") + (hasConnected_ ? "true" : "false"));
    open_ = true;
    timers_->connectTimeout.stop();
    timers_->ping.startPeriodic(timing_.pingInterval, [this] {
        if (socket_ && open_) {
            ++pings_;
            socket_->ping();
        }
    });
    timers_->stable.startSingleShot(timing_.stableAfter, [this] { attempt_ = 0; });
    const bool wasConnected = hasConnected_;
    hasConnected_ = true;
    if (wasConnected && onReconnected_)
        onReconnected_();
}

void EventsWebSocketChannel::handleClosed(ws::WebSocketClient* socket)
{
    if (socket != socket_)
        return;
    dropChannel();
    scheduleReconnect();
}

void EventsWebSocketChannel::scheduleReconnect()
{
    const int exponent = std::min(attempt_, 5);
    const Millis delay = std::min(Millis{1000} * (1 << exponent), Millis{30000});
    ++attempt_;
    log.d(this, tag("reconnect: attempt:") + std::to_string(attempt_) + " in " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(delay).count()) + "s");
    reconnectDelay_ = delay;
    timers_->reconnect.startSingleShot(delay, [this] {
        if (!isDisposed_)
            open();
    });
}

void EventsWebSocketChannel::dropChannel()
{
    timers_->stable.stop();
    timers_->ping.stop();
    timers_->connectTimeout.stop();
    open_ = false;
    ws::WebSocketClient* socket = std::exchange(socket_, nullptr);
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater(); // it may be the sender of the signal being handled
}

void EventsWebSocketChannel::dispose(bool needReset)
{
    log.d(this, tag("dispose: needReset:") + (needReset ? "true" : "false"));
    if (needReset) {
        id_.reset();
        hasConnected_ = false;
    }
    isDisposed_ = true;
    attempt_ = 0;
    timers_->reconnect.stop();
    dropChannel();
}

} // namespace tvy
