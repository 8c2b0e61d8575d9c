#pragma once

// One self-healing WebSocket connection of the real-time event channel: it
// opens "<url><id>", pings every 2 s, gives up a handshake after 10 s, and
// after every loss reconnects after 1, 2, 4, 8, 16 and then 30 s, starting
// again at 1 s once a connection has stayed up for 30 s.

#include "platform/async/clock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

namespace ws {
class WebSocketClient;
}

class EventsWebSocketChannel {
public:
    // Every frame: its text (or raw bytes as Latin-1) and whether it was text.
    using OnData = std::function<void(const QString& frame, bool isText)>;

    // The most the socket gathers of one message: past it the socket closes
    // and the channel reconnects as after any loss, so that a server cannot
    // make the program hold a message of any size. Frames up to it reach
    // `onData`, whose reader has a cap of its own.
    static constexpr qint64 kMaxMessageBytes = 8 * 1024 * 1024;

    struct Timing {
        Millis connectTimeout{10000};
        Millis pingInterval{2000};
        Millis stableAfter{30000};
    };

    // `url`: the base address, completed by the id of setup(); `wssHost`: the
    // configuration's wss role, whose host the handshake's "Host" carries.
    EventsWebSocketChannel(QString url, QString wssHost, OnData onData, std::function<void()> onReconnected,
                           Timing timing);
    EventsWebSocketChannel(QString url, QString wssHost, OnData onData, std::function<void()> onReconnected)
        : EventsWebSocketChannel(std::move(url), std::move(wssHost), std::move(onData), std::move(onReconnected),
                                 Timing{})
    {
    }
    virtual ~EventsWebSocketChannel();
    EventsWebSocketChannel(const EventsWebSocketChannel&) = delete;
    EventsWebSocketChannel& operator=(const EventsWebSocketChannel&) = delete;

    void setup(const QString& id);
    // Fails when setup() never gave an id.
    void connect();
    void dispose(bool needReset = false);

    const QString& url() const { return url_; }
    int attempt() const { return attempt_; }
    bool hasConnected() const { return hasConnected_; }
    bool hasChannel() const { return bool(socket_); }
    bool isOpen() const { return open_; }
    // The delay of the reconnect now waiting, if one is.
    std::optional<Millis> pendingReconnect() const;
    int pingsSent() const { return pings_; }

    // The handshake's "Host" for the wss role: a bare host[:port] as it
    // stands, the host (and port) of an address; empty when it names none.
    static QByteArray hostHeaderOf(const QString& wss);

private:
    struct Timers;
    void open();
    void handleReady(ws::WebSocketClient* socket);
    void handleClosed(ws::WebSocketClient* socket);
    void scheduleReconnect();
    void dropChannel();
    std::string tag(const char* what) const;

    QString url_;
    QByteArray hostHeader_;
    OnData onData_;
    std::function<void()> onReconnected_;
    Timing timing_;
    std::optional<QString> id_;
    ws::WebSocketClient* socket_ = nullptr;
    bool open_ = false;
    int attempt_ = 0;
    bool hasConnected_ = false;
    bool isDisposed_ = false;
    int pings_ = 0;
    std::optional<Millis> reconnectDelay_;
    std::unique_ptr<Timers> timers_;
};

} // namespace tvy
