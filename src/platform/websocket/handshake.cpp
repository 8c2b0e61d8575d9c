/*
 * Writes the client's HTTP request that opens a WebSocket and judges the server's answer to it.
 * The key and the subprotocols given to buildRequest() must be given again to checkAnswer(), which
 * holds the answer against them; nothing is kept here between the two. Faults in the caller's
 * headers or subprotocols throw std::invalid_argument, while a bad answer is returned as refused,
 * with the reason.
 */
#include "platform/websocket/handshake.h"

#include <QCryptographicHash>
#include <QUrl>

#include <openssl/rand.h>

#include <array>
#include <optional>
#include <stdexcept>

namespace tvy::ws {

namespace {

// Joined to the key before hashing. Both ends must use this exact text, or their accept values
// differ.
constexpr QByteArrayView kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The punctuation HTTP allows in a token. Colon, comma and space are absent, so a name cannot
    // run into its value or a list item into the next.
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Visible characters, spaces and tabs: no line break or other control.
bool isFieldValue(QByteArrayView s)
{
    for (char c : s) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character; unsigned, it passes.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

bool sameName(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether the comma-separated list holds `token` (any letter case).
bool listHas(QByteArrayView list, QByteArrayView token)
{
    // Items are trimmed, so "keep-alive, Upgrade" holds "upgrade", while "upgrades" does not
    // match.
    for (const QByteArray& item : list.toByteArray().split(',')) {
        if (sameName(item.trimmed(), token))
            return true;
    }
    return false;
}

} // namespace

QByteArray newKey()
{
    // 16 random bytes become 24 characters of Base64. Each connection needs a new key, since the
    // accept value proves an answer only for the key it was made from.
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("no cryptographic random source");
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64();
}

QByteArray acceptFor(const QByteArray& key)
{
    // Base64 of the raw 20-byte digest, not of its hex form, which gives 28 characters.
    return QCryptographicHash::hash(key + kGuid.toByteArray(), QCryptographicHash::Sha1).toBase64();
}

// Looks at characters alone, with brackets and colons allowed for IPv6 hosts and ports. Spaces,
// slashes and line breaks are refused.
bool isHostValue(QByteArrayView value)
{
    if (value.isEmpty())
        return false;
    for (char c : value) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("-._~%!$&'()*+,;=:[]").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray hostOf(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without its brackets. They are put back, or its colons could not be
    // told from the one before the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    // port() is -1 when the URL names none, and then the header leaves it out too.
    if (url.port() >= 0)
        host += ':' + QByteArray::number(url.port());
    return host;
}

QByteArray buildRequest(const QUrl& url, const Headers& headers, const QStringList& subprotocols,
                        const QByteArray& key)
{
    // The fragment of the URL is not sent. An empty path becomes "/", as the request line needs a
    // target.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray out = "GET " + target + " HTTP/1.1\r\n";
    bool hasHost = false, hasConnection = false, hasUpgrade = false;
    // Each of the three tracked headers may come once; a second would already contradict a line
    // written to `out`.
    auto once = [](bool& seen, QByteArrayView name) {
        if (seen)
            throw std::invalid_argument("handshake header given twice: " + name.toByteArray().toStdString());
        seen = true;
    };
    // The caller's headers keep their order, and each is checked before its line is written. Host,
    // Connection and Upgrade given here take the place of the defaults below.
    for (const auto& [name, value] : headers) {
        if (!isToken(name))
            throw std::invalid_argument("handshake header name is not a token");
        // A line break in a value would end the header and let the rest pass as another one.
        if (!isFieldValue(value))
            throw std::invalid_argument("handshake header value holds a control character: " + name.toStdString());
        // The prefix is 14 characters long, and first(14) requires at least that many, so the size
        // is tested first.
        if (name.size() >= 14 && sameName(QByteArrayView(name).first(14), "Sec-WebSocket-"))
            throw std::invalid_argument("the client writes " + name.toStdString() + " itself");
        if (sameName(name, "Host")) {
            once(hasHost, name);
            if (!isHostValue(value))
                throw std::invalid_argument("\"Host\" is not host[:port]: " + value.toStdString());
        } else if (sameName(name, "Connection")) {
            once(hasConnection, name);
            if (!listHas(value, "upgrade"))
                throw std::invalid_argument("\"Connection\" without \"upgrade\"");
        } else if (sameName(name, "Upgrade")) {
            once(hasUpgrade, name);
            if (!sameName(value.trimmed(), "websocket"))
                throw std::invalid_argument("\"Upgrade\" other than \"websocket\"");
        }
        out += name + ": " + value + "\r\n";
    }
    if (!hasHost)
        out += "Host: " + hostOf(url) + "\r\n";
    if (!hasConnection)
        out += "Connection: Upgrade\r\n";
    if (!hasUpgrade)
        out += "Upgrade: websocket\r\n";
    out += "Sec-WebSocket-Key: " + key + "\r\n";
    out += "Sec-WebSocket-Version: 13\r\n";
    if (!subprotocols.isEmpty()) {
        QByteArray list;
        for (const QString& p : subprotocols) {
            const QByteArray token = p.toLatin1();
            // toLatin1() substitutes what Latin-1 lacks; comparing the way back shows that nothing
            // was replaced.
            if (!isToken(token) || QString::fromLatin1(token) != p)
                throw std::invalid_argument("subprotocol is not a token");
            list += (list.isEmpty() ? "" : ", ") + token;
        }
        out += "Sec-WebSocket-Protocol: " + list + "\r\n";
    }
    // The last header has its own CR LF, so this one makes the empty line that ends the request.
    return out + "\r\n";
}

// `head` must stop before the CR LF that ends its last header line: a trailing one yields an empty
// last line, which is refused as malformed.
HandshakeAnswer checkAnswer(QByteArrayView head, const QByteArray& key, const QStringList& subprotocols)
{
    auto refused = [](QString why) { return HandshakeAnswer{false, std::move(why), {}}; };
    // Lines end in CR LF; a lone CR or LF within a line is refused below.
    QList<QByteArray> lines;
    // With <=, even an empty head yields one line, so lines.front() below has something to read.
    for (qsizetype at = 0; at <= head.size();) {
        qsizetype end = head.indexOf(QByteArrayView("\r\n"), at);
        if (end < 0)
            end = head.size();
        lines.push_back(head.sliced(at, end - at).toByteArray());
        at = end + 2;
    }

    // "HTTP/1.1 101 Switching Protocols"
    const QByteArray status = lines.front();
    // "HTTP/1.1 101" is 12 characters: the space at index 8, the code at 9 to 11. The size test
    // comes before status[8] is read.
    if (!status.startsWith("HTTP/1.") || status.size() < 12 || status[8] != ' ')
        return refused(QStringLiteral("not an HTTP answer"));
    bool numeric = false;
    const int code = status.mid(9, 3).toInt(&numeric);
    // The code must end after three digits: "HTTP/1.1 1010" has a digit at index 12 and is
    // refused, while a missing reason phrase is accepted.
    if (!numeric || (status.size() > 12 && status[12] != ' '))
        return refused(QStringLiteral("not an HTTP answer"));
    if (code != 101)
        return refused(QStringLiteral("the server answered HTTP %1 instead of switching protocols").arg(code));

    // Unset means the header was absent, which differs from present but empty. Joining repeats
    // also makes a doubled accept value fail, as "x, x" does not equal the one expected.
    std::optional<QByteArray> upgrade, connection, accept, extensions, protocol;
    auto take = [](std::optional<QByteArray>& slot, const QByteArray& value) {
        // A repeated header is read as one list, as HTTP reads it.
        slot = slot ? *slot + ", " + value : value;
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty() || line.contains('\r') || line.contains('\n'))
            return refused(QStringLiteral("a malformed header line"));
        if (line.front() == ' ' || line.front() == '\t')
            return refused(QStringLiteral("a folded header line"));
        const qsizetype colon = line.indexOf(':');
        // A colon at 0 means an empty name. A space before the colon is refused as well, since it
        // is no token character.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return refused(QStringLiteral("a malformed header line"));
        const QByteArray name = line.first(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Other headers need only be well formed; their values are not looked at.
        if (sameName(name, "Upgrade"))
            take(upgrade, value);
        else if (sameName(name, "Connection"))
            take(connection, value);
        else if (sameName(name, "Sec-WebSocket-Accept"))
            take(accept, value);
        else if (sameName(name, "Sec-WebSocket-Extensions"))
            take(extensions, value);
        else if (sameName(name, "Sec-WebSocket-Protocol"))
            take(protocol, value);
    }
    if (!upgrade || !sameName(*upgrade, "websocket"))
        return refused(QStringLiteral("no \"Upgrade: websocket\" in the answer"));
    if (!connection || !listHas(*connection, "upgrade"))
        return refused(QStringLiteral("no \"Connection: upgrade\" in the answer"));
    // Compared byte for byte, because letter case matters in Base64.
    if (!accept || *accept != acceptFor(key))
        return refused(QStringLiteral("wrong \"Sec-WebSocket-Accept\""));
    // An empty list names no extension and passes.
    if (extensions && !extensions->isEmpty())
        return refused(QStringLiteral("an extension that was not offered"));
    HandshakeAnswer answer{true, {}, {}};
    // A server may choose none of the subprotocols, which leaves the field empty. A choice must
    // match an offered one exactly, letter case included.
    if (protocol) {
        const QString chosen = QString::fromLatin1(*protocol);
        if (!subprotocols.contains(chosen))
            return refused(QStringLiteral("a subprotocol that was not offered"));
        answer.subprotocol = chosen;
    }
    return answer;
}

} // namespace tvy::ws
