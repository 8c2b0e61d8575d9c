// The WebSocket transport against a scripted server on loopback: a flow that
// stops answering is noticed by its pings and dropped, a live one stays; a
// frame too large for SIP is handed on for the agent to refuse, and only one
// past any SIP peer's size ends the connection.
// The sockets are real; the transport's timers run on a fake clock.

#include "platform/async/clock.h"
#include "platform/sip/fake_sip.h"
#include "platform/sip/transport.h"
#include "platform/sip/user_agent.h"
#include "support/event_loop.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

using namespace tvy;
using namespace tvy::sip;
using namespace std::chrono_literals;

namespace {

// A WebSocket server written out by hand, so that it can stay silent.
class ScriptedWsServer {
public:
    explicit ScriptedWsServer(bool answerPings) : answerPings_(answerPings)
    {
        // One server serves one client: peer_, in_ and handshaken_ hold the state of a single
        // connection, so a second one would replace peer_ while the old buffer and handshake flag
        // lived on.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] { onRead(); });
        });
        // Port 0 lets the system choose a free port, so url() gives a usable address only after
        // this call.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(server_.serverPort()); }

    // A text frame to the client.
    void sendText(const QByteArray& payload) { sendFrame(0x1, payload); }

    int pings = 0;
    // The client's text frames, in order.
    std::vector<QByteArray> texts;

private:
    void onRead()
    {
        // TCP may split or join what the client sent, so bytes gather in in_ and are taken out
        // only once a whole request or frame is there.
        in_ += peer_->readAll();
        if (!handshaken_) {
            int end = in_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            QByteArray key;
            // The comparison ignores case, but the value is cut from the untouched line because a
            // base64 key is case-sensitive. The prefix is 18 characters long, and trimmed() also
            // removes the '\r' that splitting at '\n' leaves.
            for (const QByteArray& line : in_.left(end).split('\n'))
                if (line.toLower().startsWith("sec-websocket-key:"))
                    key = line.mid(18).trimmed();
            // The WebSocket standard has the server prove it read the handshake: SHA-1 over the
            // key and this fixed GUID, in base64. A conforming client gives up the connection if
            // the value differs.
            QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                         QCryptographicHash::Sha1)
                                    .toBase64();
            peer_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Accept: " + accept + "\r\nSec-WebSocket-Protocol: sip\r\n\r\n");
            // Only the request and its blank line go; frame bytes that came in the same read stay
            // for the loop below.
            in_.remove(0, end + 4);
            handshaken_ = true;
        }
        // Client frames: FIN/opcode, masked length, mask, payload.
        while (in_.size() >= 2) {
            const int opcode = in_[0] & 0x0f;
            qint64 len = in_[1] & 0x7f;
            int at = 2;
            // A length field of 126 means that the real length follows in two bytes, high byte
            // first: 0x01 0x2c gives 300. Without the quint8 casts, bytes above 0x7f could turn
            // negative.
            if (len == 126) {
                if (in_.size() < 4)
                    return;
                len = (quint8(in_[2]) << 8) | quint8(in_[3]);
                at = 4;
            }
            // The 4 stands for the mask between header and payload. Nothing has been removed yet,
            // so an incomplete frame is simply parsed again from its start on the next read.
            if (in_.size() < at + 4 + len)
                return;
            QByteArray payload = in_.mid(at + 4, int(len));
            // The mask is still read from in_ here, so the frame may be removed only after this
            // loop.
            for (int i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ in_[at + (i % 4)]);
            in_.remove(0, at + 4 + int(len));
            if (opcode == 0x1) {
                texts.push_back(payload);
            } else if (opcode == 0x9) {
                ++pings;
                // A pong echoes the ping's payload. The text sent after it is a marker the test
                // can see: as the stream keeps its order, a client that has received "after-pong"
                // has been sent the pong first.
                if (answerPings_) {
                    sendFrame(0xA, payload);
                    sendText("after-pong");
                }
            } else if (opcode == 0x8) {
                peer_->disconnectFromHost();
            }
        }
    }
    // Server frames go out unmasked, as the standard demands, and always with FIN set. The length
    // takes 7, 16 or 64 bits by size: 70 KiB is 71680 bytes, so it is written as 127 and then 00
    // 00 00 00 00 01 18 00.
    void sendFrame(int opcode, const QByteArray& payload)
    {
        QByteArray f;
        f.append(char(0x80 | opcode));
        if (payload.size() < 126) {
            f.append(char(payload.size()));
        } else if (payload.size() < 65536) {
            f.append(char(126));
            f.append(char(payload.size() >> 8));
            f.append(char(payload.size() & 0xff));
        } else {
            f.append(char(127));
            for (int shift = 56; shift >= 0; shift -= 8)
                f.append(char((quint64(payload.size()) >> shift) & 0xff));
        }
        peer_->write(f + payload);
    }

    bool answerPings_;
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    QByteArray in_;
    bool handshaken_ = false;
};

// Records what the transport reports. The callbacks capture this, so a Client must stay where it
// was built; they are set before open() so that no early event is missed.
struct Client {
    std::unique_ptr<Transport> transport;
    bool connected = false;
    // Empty until a disconnect is reported, so even a drop with an empty reason can be told from
    // none.
    std::optional<std::string> dropped;
    std::vector<std::string> received;

    explicit Client(const std::string& url)
    {
        WebSocketSettings ws;
        ws.url = url;
        transport = makeWebSocketTransport(ws);
        Transport::Callbacks cb;
        cb.connected = [this] { connected = true; };
        cb.disconnected = [this](int, const std::string& reason) { dropped = reason; };
        cb.received = [this](const std::string& data) { received.push_back(data); };
        transport->setCallbacks(std::move(cb));
        transport->open();
    }
};

class WebSocketTransportTest : public ::testing::Test {
protected:
    // The fake clock has to be in place before a test builds its transport. The test body's locals
    // are destroyed before TearDown, so the clock is taken away only after them.
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }
    FakeClock clock_;
};

} // namespace

TEST_F(WebSocketTransportTest, SilentFlowIsDroppedWithinPingIntervalAndTimeoutLiveOneStays)
{
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answers pings" : "silent");
        ScriptedWsServer server(answers);
        Client client(server.url());
        ASSERT_TRUE(tvy::test::spinUntil([&] { return client.connected; }));
        for (int round = 1; round <= 2; ++round) {
            // The second round adds only 5 s because the first already spent 9 s + 1 s after its
            // ping: pings fall at 15 s and at 15 + 10 + 5 = 30 s.
            clock_.advance(round == 1 ? 15s : 5s); // pings go out every 15 s
            ASSERT_TRUE(tvy::test::spinUntil([&] { return server.pings == round; })) << "no ping went out";
            // Without this wait the clock could pass the time-out while the pong was still on its
            // way through the real socket.
            if (answers) // its pong came before this frame
                ASSERT_TRUE(tvy::test::spinUntil([&] { return int(client.received.size()) == round; }));
            // This is one second short of the 10 s a ping may stay unanswered; running the events
            // gives a premature drop the chance to show.
            clock_.advance(9s);
            tvy::test::processEvents();
            EXPECT_FALSE(client.dropped) << "dropped before the time-out";
            clock_.advance(1s);
            if (!answers) {
                ASSERT_TRUE(tvy::test::spinUntil([&] { return client.dropped.has_value(); }));
                EXPECT_EQ(*client.dropped, "keep-alive timeout");
                EXPECT_FALSE(client.transport->isConnected());
                break;
            }
            tvy::test::processEvents();
            EXPECT_FALSE(client.dropped);
            EXPECT_TRUE(client.transport->isConnected());
        }
    }
}

TEST_F(WebSocketTransportTest, AFrameLargerThanASipMessageIsHandedOnAndOnlyAHugeOneEndsTheConnection)
{
    ScriptedWsServer server(true);
    Client client(server.url());
    ASSERT_TRUE(tvy::test::spinUntil([&] { return client.connected; }));
    // Too large for SIP, but the agent's to refuse: the connection stays.
    server.sendText(QByteArray(70 * 1024, 'a'));
    // The big frame must arrive as one message, not in pieces.
    ASSERT_TRUE(tvy::test::spinUntil([&] { return client.received.size() == 1; }));
    EXPECT_EQ(client.received[0].size(), 70u * 1024);
    server.sendText("OPTIONS sip:x SIP/2.0");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return client.received.size() == 2; }));
    EXPECT_FALSE(client.dropped);
    // Past any SIP peer's size: dropped before it is buffered.
    server.sendText(QByteArray(1024 * 1024 + 1, 'b'));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return client.dropped.has_value(); })) << "the connection kept the huge frame";
    // The count is still 2, so no part of the huge frame was handed on.
    EXPECT_EQ(client.received.size(), 2u);
}

// The user agent over the real transport: a 70 KiB SIP message is refused
// with 413, and the connection and the registration stay up.
TEST_F(WebSocketTransportTest, ASipMessageTooLargeLeavesTheConnectionAndTheRegistrationUp)
{
    ScriptedWsServer server(true);
    WebSocketSettings ws;
    ws.url = server.url();
    UserAgent ua(makeWebSocketTransport(ws), {});
    tvy::sip::test::RecordingListener heard;
    ua.addListener(&heard);
    UaSettings s;
    s.uri = "sip:1001@127.0.0.1";
    s.password = "secret";
    ua.start(s);
    // texts is read by position from here on: 0 is the REGISTER, 1 the answer to the big message,
    // 2 the answer to the small one.
    ASSERT_TRUE(tvy::test::spinUntil([&] { return server.texts.size() == 1; })) << "no REGISTER";
    auto reg = parse(server.texts[0].toStdString());
    ASSERT_TRUE(reg.ok());
    ASSERT_EQ(reg.message->method, "REGISTER");
    server.sendText(QByteArray::fromStdString(tvy::sip::test::Server::reply(*reg.message, 200, "OK", "r").serialize()));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return ua.isRegistered(); }));

    // The Call-ID also goes into the Via branch, so each message is a transaction of its own. Size
    // counts the body alone; the whole message is larger.
    auto message = [](const std::string& callId, std::size_t size) {
        Message m;
        m.method = "MESSAGE";
        m.uri = "sip:1001@127.0.0.1";
        m.addHeader("Via", "SIP/2.0/WS 127.0.0.1;branch=z9hG4bK" + callId);
        m.addHeader("From", "<sip:pbx@127.0.0.1>;tag=p");
        m.addHeader("To", "<sip:1001@127.0.0.1>");
        m.addHeader("Call-ID", callId);
        m.addHeader("CSeq", "1 MESSAGE");
        m.addHeader("Content-Type", "text/plain");
        m.body = std::string(size, 'x');
        return QByteArray::fromStdString(m.serialize());
    };
    server.sendText(message("big", 70 * 1024));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return server.texts.size() == 2; })) << "no answer to the large MESSAGE";
    auto refused = parse(server.texts[1].toStdString());
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.message->status, 413);
    EXPECT_EQ(refused.message->headerOr("Call-ID"), "big");

    server.sendText(message("small", 10));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return server.texts.size() == 3; }));
    EXPECT_EQ(parse(server.texts[2].toStdString()).message->status, 200);
    // Only the small message reached the listener; the refused one was not passed on.
    EXPECT_EQ(heard.messages.size(), 1u);
    EXPECT_TRUE(ua.isConnected());
    EXPECT_TRUE(ua.isRegistered());
    // back() on an empty vector is undefined, hence an assertion that stops the test.
    ASSERT_FALSE(heard.transport.empty());
    EXPECT_EQ(heard.transport.back().first, TransportState::Connected) << "the connection never dropped";
    EXPECT_EQ(heard.registration.size(), 1u) << "registered once, never lost";
    // heard is declared after ua and is destroyed before it, so its pointer is withdrawn first.
    ua.removeListener(&heard);
}
