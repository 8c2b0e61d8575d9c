#pragma once

// The opening handshake of a WebSocket client (RFC 6455 section 4.1): the
// request it writes and the checks of the server's answer. Everything the
// answer holds comes from the far end and is read within a fixed bound.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QUrl;

namespace tvy::ws {

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// The most the answer's head (status line and headers) may hold.
inline constexpr qsizetype kMaxResponseHeadBytes = 16 * 1024;

// A fresh "Sec-WebSocket-Key": 16 bytes of the cryptographic source, base64.
QByteArray newKey();
// The "Sec-WebSocket-Accept" a server must answer to `key`.
QByteArray acceptFor(const QByteArray& key);

// The request for `url` (ws or wss): the request line, then `headers` in
// their order, then "Host", "Connection" and "Upgrade" where `headers` left
// them out (the host and port of `url`), then the key, the version and the
// subprotocols. "Host", "Connection" and "Upgrade" may each appear once in
// `headers`, and replace the client's own. Throws std::invalid_argument for a
// header that would not make a valid request: a name that is no token, a
// value with a line break or other control character, a "Host" that is not
// host[:port], a "Connection" without "upgrade", an "Upgrade" other than
// "websocket", any "Sec-WebSocket-" header (the client writes those).
QByteArray buildRequest(const QUrl& url, const Headers& headers, const QStringList& subprotocols,
                        const QByteArray& key);

// The authority of `url` as a "Host" value (host, and the port when the
// address names one); IPv6 hosts in brackets.
QByteArray hostOf(const QUrl& url);
// Whether `value` is a host[:port] fit for a "Host" header.
bool isHostValue(QByteArrayView value);

struct HandshakeAnswer {
    bool accepted = false;
    QString error;       // why not, when not
    QString subprotocol; // the one the server chose, or empty
};

// Checks the answer's head, up to and without its blank line: status 101,
// "Upgrade: websocket", "Connection: upgrade", the accept value of `key`, no
// extension (none was offered) and, if any, one of the offered subprotocols.
HandshakeAnswer checkAnswer(QByteArrayView head, const QByteArray& key, const QStringList& subprotocols);

} // namespace tvy::ws
