#pragma once

// TURN over TLS for webrtcbin: its ICE agent (libnice) speaks TURN over TCP
// but has no real TLS (its "turns" is a fixed fake handshake for one
// provider's relays). The bridge listens on loopback, and each TCP
// connection the agent opens to it is carried over a verified TLS
// connection to the TURN server; the agent is given the server as
// "turn:127.0.0.1:<port>?transport=tcp". The relayed addresses are the TURN
// server's as usual.

#include <memory>
#include <string>

namespace tvy::webrtc {

class TurnTlsBridge {
public:
    // `host`/`port`: the TURN server; `caFile`: extra certificate
    // authorities beside the system's ("" for none). Listens at once.
    TurnTlsBridge(std::string host, int port, std::string caFile = {});
    ~TurnTlsBridge();
    TurnTlsBridge(const TurnTlsBridge&) = delete;
    TurnTlsBridge& operator=(const TurnTlsBridge&) = delete;

    // The loopback port the agent connects to (0 when listening failed).
    int port() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// host and port of a "turns:host:port[?...]" URL (port 5349 when absent);
// false when the URL is not of that form.
bool parseTurnsUrl(const std::string& url, std::string& host, int& port);

} // namespace tvy::webrtc
