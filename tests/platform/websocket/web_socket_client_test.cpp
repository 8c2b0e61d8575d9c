// The WebSocket client against QtWebSockets' server (an independent
// implementation of the protocol) and against a hand-written server on a
// bare TCP socket that says exactly the bytes a case needs, hostile ones
// included. Sockets are real, on loopback.

#include "platform/websocket/web_socket_client.h"

#include "support/event_loop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace tvy::ws {
namespace {

using test::spinUntil;

// What one client did, as its signals told.
struct Seen {
    // Has to be attached before open(), which can refuse the request and signal the failure before
    // it returns.
    explicit Seen(WebSocketClient& c)
    {
        QObject::connect(&c, &WebSocketClient::connected, [this] { ++connected; });
        QObject::connect(&c, &WebSocketClient::disconnected, [this] { ++disconnected; });
        QObject::connect(&c, &WebSocketClient::textMessageReceived, [this](const QString& t) { texts << t; });
        QObject::connect(&c, &WebSocketClient::binaryMessageReceived, [this](const QByteArray& b) { binaries << b; });
        QObject::connect(&c, &WebSocketClient::pong, [this](const QByteArray& p) { pongs << p; });
        QObject::connect(&c, &WebSocketClient::errorOccurred, [this](const QString& e) { errors << e; });
    }
    // Counters rather than flags, so that a signal given twice shows up as 2.
    int connected = 0;
    int disconnected = 0;
    QStringList texts;
    QList<QByteArray> binaries;
    QList<QByteArray> pongs;
    QStringList errors;
};

// QtWebSockets' server on loopback, keeping its sockets.
class QtServer {
public:
    explicit QtServer(QWebSocketServer::SslMode mode = QWebSocketServer::NonSecureMode) : server("test", mode)
    {
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QWebSocket* s = server.nextPendingConnection()) {
                // The server does not own the sockets it hands out; as its children they are
                // deleted along with it.
                s->setParent(&server);
                QObject::connect(s, &QWebSocket::textMessageReceived, [this](const QString& t) { received << t; });
                // Binary messages go into the same list as texts, written as hex, so that one
                // comparison checks both content and order. The bytes 00 ff 10 become "00ff10".
                QObject::connect(s, &QWebSocket::binaryMessageReceived,
                                 [this](const QByteArray& b) { received << QString::fromLatin1(b.toHex()); });
                QObject::connect(s, &QWebSocket::disconnected, [this, s] {
                    closeCode = int(s->closeCode());
                    closeReason = s->closeReason();
                });
                sockets.push_back(s);
            }
        });
    }
    // Port 0 lets the system pick a free port, which url() reads back; call url() only after this.
    bool listen() { return server.listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString& path) const
    {
        const QString scheme = server.secureMode() == QWebSocketServer::SecureMode ? "wss" : "ws";
        return QUrl(scheme + "://127.0.0.1:" + QString::number(server.serverPort()) + path);
    }

    QWebSocketServer server;
    std::vector<QWebSocket*> sockets;
    QStringList received;
    // Empty until the socket has disconnected, so a test can wait for it to be set.
    std::optional<int> closeCode;
    QString closeReason;
};

// A server on a bare TCP socket: it reads the request, answers with
// `answer(key)` and then says whatever the case writes; it keeps the frames
// the client sends, unmasked.
class RawServer {
public:
    using Answer = std::function<QByteArray(const QByteArray& accept)>;
    static QByteArray goodAnswer(const QByteArray& accept)
    {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " + accept + "\r\n\r\n";
    }

    explicit RawServer(Answer answer = goodAnswer) : answer_(std::move(answer))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Only the latest connection is kept. The pointer is null until a client arrives,
            // which also lets a test show that none did.
            peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { onRead(); });
            QObject::connect(peer, &QTcpSocket::disconnected, [this] { peerClosed = true; });
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl("ws://127.0.0.1:" + QString::number(server_.serverPort()) + "/events"); }

    // A server frame: `first` is the FIN/RSV/opcode byte; `length` overrides
    // the length field.
    static QByteArray frame(quint8 first, const QByteArray& payload, std::optional<quint64> length = {})
    {
        // The length field can announce something other than what follows. An empty payload with
        // length 1025 becomes a header ending in 7e 04 01 and no payload at all.
        const quint64 n = length.value_or(quint64(payload.size()));
        QByteArray f(1, char(first));
        // Lengths up to 125 fit in the second byte itself. 126 there announces a 16-bit length and
        // 127 a 64-bit one, both with the high byte first. The mask bit stays clear, as a server's
        // frames are not masked.
        if (n < 126) {
            f.append(char(n));
        } else if (n <= 0xffff) {
            f.append(char(126));
            f.append(char(n >> 8));
            f.append(char(n & 0xff));
        } else {
            f.append(char(127));
            for (int shift = 56; shift >= 0; shift -= 8)
                f.append(char((n >> shift) & 0xff));
        }
        return f + payload;
    }
    // Needs a connected peer, so wait for the handshake before calling it.
    void write(const QByteArray& bytes) { peer->write(bytes); }
    // Becomes true once the request has been read, just before the answer is written; it does not
    // tell whether the client accepted that answer.
    bool handshaken() const { return handshaken_; }

    QByteArray request;                                // the handshake as sent
    std::vector<std::pair<int, QByteArray>> frames;    // opcode, unmasked payload
    QTcpSocket* peer = nullptr;
    bool peerClosed = false;
    // The code of the client's close frame, if it sent one.
    std::optional<int> closeCode() const
    {
        // Takes the first close frame and reads its code high byte first: 03 e9 gives 1001. The
        // casts keep a byte such as e9 from turning negative where char is signed.
        for (const auto& [op, payload] : frames)
            if (op == 8 && payload.size() >= 2)
                return (quint8(payload[0]) << 8) | quint8(payload[1]);
        return std::nullopt;
    }

private:
    void onRead()
    {
        // TCP may deliver a request or a frame in pieces, so the input is gathered here and only
        // complete units are taken out.
        in_ += peer->readAll();
        if (!handshaken_) {
            const qsizetype end = in_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            request = in_.left(end + 4);
            QByteArray key;
            // Header names are compared in lower case. The name with its colon is 18 characters
            // long, and trimming drops the leading space and the CR that splitting at LF leaves
            // behind.
            for (const QByteArray& line : request.split('\n'))
                if (line.toLower().startsWith("sec-websocket-key:"))
                    key = line.mid(18).trimmed();
            // Removes the head alone, so that any frame bytes behind it stay for the loop below.
            in_.remove(0, end + 4);
            handshaken_ = true;
            // The accept value is the Base64 of the SHA-1 over the client's key and the GUID that
            // the WebSocket protocol fixes. A case gets the right value here and decides whether
            // to use it.
            peer->write(answer_(QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                         QCryptographicHash::Sha1)
                                    .toBase64()));
        }
        // Six bytes are the least a masked frame can have: two of header and four of mask key.
        // They also cover the two extra length bytes read below.
        while (in_.size() >= 6) {
            const int opcode = in_[0] & 0x0f;
            EXPECT_TRUE(in_[1] & 0x80) << "an unmasked client frame";
            qint64 len = in_[1] & 0x7f;
            int at = 2;
            if (len == 126) {
                len = (quint8(in_[2]) << 8) | quint8(in_[3]);
                at = 4;
            }
            // An incomplete frame stays in the buffer, and parsing starts again from its first
            // byte when more data arrives.
            if (in_.size() < at + 4 + len)
                return;
            QByteArray payload = in_.mid(at + 4, len);
            // The four key bytes sit right before the payload and are applied in turn, so byte 5
            // uses key byte 1. The frame is removed only afterwards, since the key is read from
            // the same buffer.
            for (qsizetype i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ in_[at + (i % 4)]);
            in_.remove(0, at + 4 + len);
            frames.emplace_back(opcode, payload);
        }
    }

    Answer answer_;
    QTcpServer server_;
    QByteArray in_;
    bool handshaken_ = false;
};

TEST(WebSocketClient, SendsTheGivenHostAndHeadersAndTalksWithAnIndependentServer)
{
    QtServer server;
    // The server knows only the second of the two subprotocols the client offers, so the agreed
    // one has to come from its answer and not from the client's first choice.
    server.server.setSupportedSubprotocols({"events.v2"});
    ASSERT_TRUE(server.listen());
    WebSocketClient client;
    Seen seen(client);
    WebSocketClient::Options options;
    options.headers = {{"Connection", "upgrade"}, {"Upgrade", "websocket"}, {"Host", "wss.kelvora.example"},
                       {"Content-Length", "0"}};
    options.subprotocols = {"events.v1", "events.v2"};
    client.open(server.url("/ws/notify/42?a=1"), options);
    ASSERT_TRUE(spinUntil([&] { return seen.connected == 1; }));
    EXPECT_EQ(client.state(), WebSocketClient::State::Open);
    EXPECT_EQ(client.subprotocol(), "events.v2");
    ASSERT_EQ(server.sockets.size(), 1u);
    const QNetworkRequest seenByServer = server.sockets[0]->request();
    EXPECT_EQ(seenByServer.rawHeader("Host"), "wss.kelvora.example");
    EXPECT_EQ(seenByServer.rawHeader("Content-Length"), "0");
    EXPECT_EQ(server.sockets[0]->requestUrl().path(), "/ws/notify/42");
    EXPECT_EQ(server.sockets[0]->requestUrl().query(), "a=1");

    // Both ways, text and binary; the server refuses unmasked frames, so
    // its reading them proves the masking.
    client.sendText(QString::fromUtf8("привіт"));
    client.sendBinary(QByteArray::fromHex("00ff10"));
    server.sockets[0]->sendTextMessage(QString::fromUtf8("ποδήλατο"));
    server.sockets[0]->sendBinaryMessage(QByteArray(70000, 'b')); // a 64-bit length
    // The server's text is not waited for by name: it was sent before the binary message on the
    // same connection, so it has arrived once the binary one has.
    ASSERT_TRUE(spinUntil([&] { return server.received.size() == 2 && seen.binaries.size() == 1; }));
    EXPECT_EQ(server.received, (QStringList{QString::fromUtf8("привіт"), "00ff10"}));
    EXPECT_EQ(seen.texts, QStringList{QString::fromUtf8("ποδήλατο")});
    EXPECT_EQ(seen.binaries[0], QByteArray(70000, 'b'));

    // A message in many frames, a character split between two of them.
    server.sockets[0]->setOutgoingFrameSize(5);
    // Each "é" takes two bytes and a frame holds five, so the first frame ends in the middle of
    // the third "é". The 6003 bytes make 1201 frames, and decoding frame by frame would spoil the
    // text.
    const QString longText = QString::fromUtf8("é").repeated(3000) + QString::fromUtf8("终");
    server.sockets[0]->sendTextMessage(longText);
    ASSERT_TRUE(spinUntil([&] { return seen.texts.size() == 2; }));
    EXPECT_EQ(seen.texts[1], longText);

    // The server answers a ping by itself; its own ping is answered by the client.
    QByteArray serverPong;
    QObject::connect(server.sockets[0], &QWebSocket::pong, [&](quint64, const QByteArray& p) { serverPong = p; });
    EXPECT_TRUE(client.ping("c-1"));
    server.sockets[0]->ping("s-1");
    ASSERT_TRUE(spinUntil([&] { return !seen.pongs.empty() && !serverPong.isEmpty(); }));
    EXPECT_EQ(seen.pongs, QList<QByteArray>{"c-1"});
    EXPECT_EQ(serverPong, "s-1");

    // The client closes with a code and reason: the server reads both.
    client.close(4001, "bye");
    // The state changes within close() itself, before the server has answered, and from then on
    // sending is refused.
    EXPECT_EQ(client.state(), WebSocketClient::State::Closing);
    EXPECT_FALSE(client.sendText("too late"));
    // Each side notices the end on its own, so both are waited for before the code and reason are
    // compared.
    ASSERT_TRUE(spinUntil([&] { return seen.disconnected == 1 && server.closeCode.has_value(); }));
    EXPECT_EQ(*server.closeCode, 4001);
    EXPECT_EQ(server.closeReason, "bye");
    EXPECT_EQ(client.closeCode(), 4001); // the server's answer echoes it
    EXPECT_EQ(client.state(), WebSocketClient::State::Unconnected);
    EXPECT_TRUE(seen.errors.isEmpty()) << seen.errors.join("; ").toStdString();
    // Gives a second disconnected signal the chance to arrive before the count is checked again.
    test::processEvents();
    EXPECT_EQ(seen.disconnected, 1);
}

TEST(WebSocketClient, AServerCloseIsAnsweredWithItsCodeAndEndsTheConnection)
{
    RawServer server;
    WebSocketClient client;
    Seen seen(client);
    client.open(server.url());
    // The raw server can write only once a peer exists, and the frames must come after its
    // handshake answer.
    ASSERT_TRUE(spinUntil([&] { return seen.connected == 1; }));
    // A text in three frames with a ping between them, then a close.
    server.write(RawServer::frame(0x01, "hel") + RawServer::frame(0x89, "p") + RawServer::frame(0x00, "l") +
                 RawServer::frame(0x80, "o") + RawServer::frame(0x88, QByteArray::fromHex("03e9") + "going"));
    // The first bytes written are 0x01 for a text that goes on, 0x89 for a ping, 0x00 and 0x80 for
    // a middle and a last continuation, and 0x88 for a close with 03 e9, which is 1001.
    ASSERT_TRUE(spinUntil([&] { return seen.disconnected == 1 && server.peerClosed; }));
    EXPECT_EQ(seen.texts, QStringList{"hello"});
    // Exactly two frames come back: the pong, opcode 10 with the ping's payload, and the close.
    // The ping in between must not disturb the text being put together.
    ASSERT_EQ(server.frames.size(), 2u);
    EXPECT_EQ(server.frames[0], (std::pair<int, QByteArray>{10, "p"}));
    EXPECT_EQ(server.closeCode(), 1001);
    EXPECT_EQ(client.closeCode(), 1001);
    EXPECT_EQ(seen.connected, 1);
}

// A server that breaks the protocol after a good handshake: the client
// tells it why with the matching close code, delivers nothing of the bad
// message and ends the connection once.
TEST(WebSocketClient, AServerBreakingTheProtocolIsToldWhyAndLeft)
{
    // The bytes go out right after the handshake; the code is what the client's close frame must
    // carry: 1002 for a protocol error, 1007 for bad text data, 1009 for too much data.
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    // Small enough to pass cheaply: one frame announcing 1025 bytes is over it, and so are frames
    // of 512, 512 and 1 together, though each of them is within the bound.
    const qint64 cap = 1024;
    // In the first bytes, 0x82 after 0x81 is the mask bit with length 2, followed by four key
    // bytes and two of payload. 0xc1 sets a reserved bit on a text, and 126 bytes are one more
    // than a ping may carry. 03ed is 1005, a code that must never be sent in a frame.
    const std::vector<Case> cases{
        {"a masked frame", QByteArray::fromHex("8182") + "abcd" + "xy", 1002},
        {"reserved bits", RawServer::frame(0xc1, "x"), 1002},
        {"an unknown opcode", RawServer::frame(0x83, "x"), 1002},
        {"a continuation without a message", RawServer::frame(0x80, "x"), 1002},
        {"a new message within a fragmented one", RawServer::frame(0x01, "a") + RawServer::frame(0x81, "b"), 1002},
        {"a fragmented ping", RawServer::frame(0x09, "p"), 1002},
        {"a long ping", RawServer::frame(0x89, QByteArray(126, 'p')), 1002},
        {"a length with its top bit set", RawServer::frame(0x82, {}, quint64(1) << 63), 1002},
        {"a close of one byte", RawServer::frame(0x88, "x"), 1002},
        {"a close with a reserved code", RawServer::frame(0x88, QByteArray::fromHex("03ed")), 1002},
        {"a text that is not UTF-8", RawServer::frame(0x81, "\xc3\x28"), 1007},
        // Announced only: the payload never comes, and is not waited for.
        {"a frame past the bound", RawServer::frame(0x82, {}, quint64(cap) + 1), 1009},
        {"a message past the bound in frames",
         RawServer::frame(0x01, QByteArray(cap / 2, 'a')) + RawServer::frame(0x00, QByteArray(cap / 2, 'a')) +
             RawServer::frame(0x80, "a"),
         1009},
    };
    // Each case gets its own server and client, so nothing left from one broken connection can
    // affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server;
        WebSocketClient client;
        Seen seen(client);
        WebSocketClient::Options options;
        options.maxFrameBytes = cap;
        options.maxMessageBytes = cap;
        client.open(server.url(), options);
        ASSERT_TRUE(spinUntil([&] { return seen.connected == 1; }));
        // A valid text follows the bad bytes in the same write. It must not be delivered either,
        // which shows that reading stops at the violation.
        server.write(c.bytes + RawServer::frame(0x81, "after"));
        ASSERT_TRUE(spinUntil([&] { return seen.disconnected == 1 && server.closeCode().has_value(); }));
        EXPECT_EQ(server.closeCode(), c.code);
        EXPECT_TRUE(seen.texts.isEmpty() && seen.binaries.isEmpty());
        // One violation gives one error, even with more data waiting behind it.
        EXPECT_EQ(seen.errors.size(), 1);
        EXPECT_EQ(client.state(), WebSocketClient::State::Unconnected);
        EXPECT_FALSE(client.sendText("x"));
    }
}

// An answer that is no valid acceptance of the handshake: the attempt fails
// with a reason and never counts as connected.
TEST(WebSocketClient, AHandshakeAnswerThatIsNoAcceptanceFailsTheAttempt)
{
    // The two headers every acceptance needs. Cases that reuse them are correct in this respect,
    // so they fail for the reason in their name.
    const QByteArray ok = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    struct Case {
        const char* name;
        RawServer::Answer answer;
    };
    const std::vector<Case> cases{
        {"a wrong accept key",
         [&](const QByteArray&) { return "HTTP/1.1 101 OK\r\n" + ok + "Sec-WebSocket-Accept: AAAA\r\n\r\n"; }},
        {"no accept key", [&](const QByteArray&) { return "HTTP/1.1 101 OK\r\n" + ok + "\r\n"; }},
        {"a refusal",
         [&](const QByteArray& a) { return "HTTP/1.1 503 Busy\r\nSec-WebSocket-Accept: " + a + "\r\n\r\n"; }},
        {"no upgrade",
         [&](const QByteArray& a) { return "HTTP/1.1 101 OK\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + a + "\r\n\r\n"; }},
        {"an extension not offered",
         [&](const QByteArray& a) {
             // The accept key is correct here; only the extension, which the client did not ask
             // for, can make the attempt fail.
             return "HTTP/1.1 101 OK\r\n" + ok + "Sec-WebSocket-Extensions: permessage-deflate\r\nSec-WebSocket-Accept: " +
                    a + "\r\n\r\n";
         }},
        {"a subprotocol not offered",
         [&](const QByteArray& a) {
             // This client is opened without options and so names no subprotocol; a server that
             // picks one has to be turned down.
             return "HTTP/1.1 101 OK\r\n" + ok + "Sec-WebSocket-Protocol: other\r\nSec-WebSocket-Accept: " + a +
                    "\r\n\r\n";
         }},
        {"garbage",
         [](const QByteArray&) {
             // The bytes contain a zero, so the length is passed explicitly, less the terminator;
             // building from the pointer alone would stop at that zero.
             static const char bytes[] = "\x16\x03\x01\x00\xff garbage\r\n\r\n";
             return QByteArray(bytes, sizeof bytes - 1);
         }},
        {"a head without end", [](const QByteArray&) { return "HTTP/1.1 101 OK\r\nX: " + QByteArray(20000, 'x'); }},
        {"a lone LF in a header",
         [&](const QByteArray& a) { return "HTTP/1.1 101 OK\r\n" + ok + "X: a\nb\r\nSec-WebSocket-Accept: " + a + "\r\n\r\n"; }},
        {"the connection closed", [](const QByteArray&) { return QByteArray("HTTP/1.1 101 OK\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.answer);
        WebSocketClient client;
        Seen seen(client);
        client.open(server.url());
        // Once this holds, the peer is set and the answer has been handed to the socket, so the
        // closing case can use the peer at once.
        ASSERT_TRUE(spinUntil([&] { return server.handshaken(); }));
        // This answer stops after its status line, so only the end of the connection can settle
        // the attempt. The head without end is the opposite case: the server stays connected and
        // the client has to give up by itself.
        if (std::string(c.name) == "the connection closed")
            server.peer->disconnectFromHost();
        // The disconnected signal also ends an attempt that never connected, so waiting for it
        // covers every kind of failure.
        ASSERT_TRUE(spinUntil([&] { return seen.disconnected == 1; }));
        EXPECT_EQ(seen.connected, 0);
        EXPECT_EQ(seen.errors.size(), 1);
        EXPECT_FALSE(client.errorString().isEmpty());
        EXPECT_EQ(client.state(), WebSocketClient::State::Unconnected);
    }
}

// Headers that would make the request invalid HTTP, or that belong to the
// client, are refused before anything is sent.
TEST(WebSocketClient, HeadersThatWouldBreakTheRequestAreRefusedBeforeConnecting)
{
    // The first value would add a second Host line to the request if it were written out as given.
    // The doubled Host differs only in case, as header names ignore case. Connection itself may be
    // set, as an earlier test does, provided that it asks for the upgrade.
    const std::vector<std::pair<const char*, Headers>> cases{
        {"a line break in a value", {{"X-Id", "1\r\nHost: evil"}}},
        {"a Host that is no host", {{"Host", "a b"}}},
        {"a Host given twice", {{"Host", "a.example"}, {"host", "b.example"}}},
        {"a name that is no token", {{"X Id", "1"}}},
        {"the client's own key", {{"Sec-WebSocket-Key", "x"}}},
        {"a Connection without upgrade", {{"Connection", "close"}}},
    };
    // One server serves all the cases, so its peer still being null at the end speaks for each of
    // them.
    RawServer server;
    for (const auto& [name, headers] : cases) {
        SCOPED_TRACE(name);
        WebSocketClient client;
        Seen seen(client);
        WebSocketClient::Options options;
        options.headers = headers;
        client.open(server.url(), options);
        // No event loop has run since open(), so the refusal must have been signalled from within
        // that call.
        EXPECT_EQ(seen.disconnected, 1); // at once
        EXPECT_EQ(seen.errors.size(), 1);
        EXPECT_EQ(client.state(), WebSocketClient::State::Unconnected);
    }
    WebSocketClient client;
    Seen seen(client);
    // A URL whose scheme is not a WebSocket one is refused in the same way, before open() returns.
    client.open(QUrl("http://127.0.0.1/"));
    EXPECT_EQ(seen.disconnected, 1);
    // A connection made by mistake would show only after events are handled, so they run before
    // the peer is checked.
    test::processEvents();
    EXPECT_EQ(server.peer, nullptr); // no connection was made
}

// A certificate for 127.0.0.1 or for another name, made for the test.
QString makeCertificate(const QTemporaryDir& dir, const QString& name, const QString& subjectAltName)
{
    // Makes a self-signed certificate and its EC key, with no passphrase so that it can be loaded
    // without asking. The result is the common path of the .crt and .key files, or an empty string
    // on failure.
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-days", "2", "-subj", "/CN=" + subjectAltName, "-addext",
                              "subjectAltName=" + subjectAltName, "-keyout", dir.filePath(name + ".key"), "-out",
                              dir.filePath(name + ".crt")});
    // The wait also fails when openssl cannot be started, so a machine without the program ends up
    // here too.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return {};
    return dir.filePath(name);
}

// TLS is verified against the address the client connects to, whatever
// "Host" it sends: a certificate for the "Host" alone is refused.
TEST(WebSocketClient, SecureConnectionsVerifyTheAddressNotTheHostHeader)
{
    // The files live as long as this object, so it stays in scope for all the cases.
    QTemporaryDir dir;
    const QString forAddress = makeCertificate(dir, "address", "IP:127.0.0.1");
    const QString forHost = makeCertificate(dir, "host", "DNS:wss.kelvora.example");
    if (forAddress.isEmpty() || forHost.isEmpty())
        GTEST_SKIP() << "no openssl to make a certificate";

    // With "trusted" the client takes the server's certificate as its only authority; "opens" is
    // whether the connection should then succeed.
    struct Case {
        const char* name;
        QString certificate;
        bool trusted;
        bool opens;
    };
    // Each failing case differs from the first in one thing: the second lacks the trust, the third
    // has the wrong name. A refusal can therefore be put down to that one check.
    for (const Case& c : {Case{"the address's certificate, trusted", forAddress, true, true},
                          Case{"the address's certificate, unknown issuer", forAddress, false, false},
                          Case{"the Host's certificate, trusted", forHost, true, false}}) {
        SCOPED_TRACE(c.name);
        QFile crtFile(c.certificate + ".crt"), keyFile(c.certificate + ".key");
        ASSERT_TRUE(crtFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&crtFile, QSsl::Pem);
        // The key algorithm has to be named to match the EC key that makeCertificate() generates.
        const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
        QtServer server(QWebSocketServer::SecureMode);
        QSslConfiguration serverSsl = QSslConfiguration::defaultConfiguration();
        serverSsl.setLocalCertificate(certificate);
        serverSsl.setPrivateKey(key);
        // The server asks the client for no certificate, so only the client's own checks decide
        // the outcome.
        serverSsl.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.server.setSslConfiguration(serverSsl);
        ASSERT_TRUE(server.listen());

        WebSocketClient client;
        Seen seen(client);
        WebSocketClient::Options options;
        // The same Host is sent in each case. In the third it matches the certificate exactly, and
        // the connection must still fail, because the address is 127.0.0.1.
        options.headers = {{"Host", "wss.kelvora.example"}};
        if (c.trusted) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            // Being self-signed, the certificate is its own issuer, so listing it as an authority
            // is enough to trust it. Without this the client is left with its default
            // configuration.
            ssl.setCaCertificates({certificate});
            options.ssl = ssl;
        }
        client.open(server.url("/ws/chat/k"), options);
        // Either outcome ends the wait, so a case that should be refused does not have to run into
        // the timeout.
        ASSERT_TRUE(spinUntil([&] { return seen.connected == 1 || seen.disconnected == 1; }));
        EXPECT_EQ(seen.connected == 1, c.opens) << seen.errors.join("; ").toStdString();
        if (c.opens) {
            // The client can report its connection before the server's newConnection handler has
            // run, so the server's list may still be empty at this point.
            ASSERT_TRUE(spinUntil([&] { return !server.sockets.empty(); }));
            EXPECT_EQ(server.sockets[0]->request().rawHeader("Host"), "wss.kelvora.example");
        } else {
            EXPECT_EQ(seen.errors.size(), 1);
        }
    }
}

} // namespace
} // namespace tvy::ws
