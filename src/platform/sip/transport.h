#pragma once

// The reliable, message-oriented transport under the user agent: one SIP
// message per frame (SIP over WebSocket). The user agent owns one.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tvy::sip {

enum class TransportState { Connecting, Connected, Disconnected };

class Transport {
public:
    struct Callbacks {
        std::function<void()> connecting;
        std::function<void()> connected;
        // code and reason of the close, when known
        std::function<void(int code, const std::string& reason)> disconnected;
        std::function<void(const std::string& data)> received;
    };

    virtual ~Transport() = default;
    virtual void setCallbacks(Callbacks cb) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isConnected() const = 0;
    // False when the frame could not be handed over (not connected).
    virtual bool send(const std::string& data) = 0;
    // "WS" or "WSS": the Via transport token for this connection.
    virtual std::string viaTransport() const = 0;
};

struct WebSocketSettings {
    std::string url;                 // ws:// or wss://
    std::string viaTransport = "WS"; // what Via and the Contact's transport say
    // PEM files of certificate authorities trusted in addition to the
    // system's. Certificates are always verified.
    std::string caCertificatesFile;
    int connectTimeoutMs = 10000;
    // Liveness: a WebSocket ping every `pingIntervalMs`; a connection that
    // answers nothing within `pingTimeoutMs` is dead and is dropped, so a
    // silently lost flow is noticed within their sum. 0 switches pings off.
    int pingIntervalMs = 15000;
    int pingTimeoutMs = 10000;
    // A frame or message larger than this ends the connection before it is
    // buffered: no SIP peer sends one. Anything smaller is handed on whole,
    // and a SIP message over the parser's own limit (64 KiB) is refused by
    // the agent alone, the connection staying up.
    std::size_t maxFrameSize = 1024 * 1024;
};

std::unique_ptr<Transport> makeWebSocketTransport(const WebSocketSettings& settings);

} // namespace tvy::sip
