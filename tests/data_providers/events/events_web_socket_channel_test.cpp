// One event connection against a WebSocket server on loopback; the channel's
// timers run on a fake clock.

#include "data_providers/events/events_web_socket_channel.h"

#include "support/event_loop.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using test::spinUntil;

// A loopback WebSocket server that can refuse and drop connections.
class Server {
public:
    Server() : ws_("events", QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        ws_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&ws_, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* s = ws_.nextPendingConnection()) {
                s->setParent(&ws_); // the server hands its sockets over: they go with it
                paths.push_back(s->requestUrl().path().toStdString());
                sockets.push_back(s);
            }
        });
    }
    // Ends in a slash because the channel puts its id straight behind it: "/ws/notify/" and "42"
    // give "/ws/notify/42".
    QString url() const { return "ws://127.0.0.1:" + QString::number(ws_.serverPort()) + "/ws/notify/"; }
    void dropAll()
    {
        // abort() cuts the connection without a closing handshake, as a lost network would.
        for (auto* s : sockets)
            s->abort();
        // Leaves only connections made after the drop, so send() does not write to dead sockets;
        // `paths` keeps its history.
        sockets.clear();
    }
    void send(const QString& text)
    {
        for (auto* s : sockets)
            s->sendTextMessage(text);
    }
    std::vector<std::string> paths;
    std::vector<QWebSocket*> sockets;

private:
    QWebSocketServer ws_;
};

// Owns one channel and gathers its frames and reconnect announcements. make() neither sets an id
// nor connects, so a test can check the steps in between; openOn() does the whole sequence.
class Channel : public testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        // The channel's callbacks write to `frames` and `reconnects`, which are declared after it
        // and would be destroyed first; it is dropped here while they and the fake clock are still
        // in place.
        channel.reset();
        setClock(nullptr);
    }
    void make(const QString& url)
    {
        // "events.test" stands for the host of the wss role and differs from the loopback address,
        // so the handshake test can tell which of the two is sent.
        channel = std::make_unique<EventsWebSocketChannel>(
            url, "events.test", [this](const QString& f, bool) { frames.push_back(f.toStdString()); },
            [this] { ++reconnects; });
    }
    bool waitOpen() { return spinUntil([&] { return channel->isOpen(); }, 5s); }
    // A channel with id 42 opened on `server`, both ends up.
    bool openOn(Server& server)
    {
        make(server.url());
        channel->setup("42");
        channel->connect();
        // The client can see the connection open before the server has taken it from its queue,
        // and `sockets` would still be empty then.
        return waitOpen() && spinUntil([&] { return !server.sockets.empty(); });
    }
    bool waitLost() { return spinUntil([&] { return channel->pendingReconnect().has_value(); }, 5s); }

    FakeClock clock;
    std::unique_ptr<EventsWebSocketChannel> channel;
    std::vector<std::string> frames;
    int reconnects = 0;
};

TEST_F(Channel, OpensUrlPlusIdAndDeliversFrames)
{
    Server server;
    make(server.url());
    // Without setup() there is no id to put behind the URL, so connect() throws instead of opening
    // a wrong address.
    EXPECT_THROW(channel->connect(), std::logic_error);
    channel->setup("42");
    channel->connect();
    ASSERT_TRUE(waitOpen());
    ASSERT_TRUE(spinUntil([&] { return !server.sockets.empty(); }));
    EXPECT_EQ(server.paths, (std::vector<std::string>{"/ws/notify/42"}));
    server.send(R"({"event":"live"})");
    ASSERT_TRUE(spinUntil([&] { return !frames.empty(); }));
    EXPECT_EQ(frames[0], R"({"event":"live"})");

    channel->connect(); // already open: only logged
    EXPECT_EQ(server.paths.size(), 1u);

    EXPECT_EQ(channel->pingsSent(), 0);
    // One ping for each 2 s step, and none at the opening itself.
    clock.advance(2s);
    clock.advance(2s);
    EXPECT_EQ(channel->pingsSent(), 2);
    EXPECT_EQ(reconnects, 0);
}

TEST_F(Channel, AMessagePastTheBoundIsNotGatheredAndTheConnectionIsOpenedAgain)
{
    Server server;
    ASSERT_TRUE(openOn(server));
    // Sent in frames, as a server streams a long message.
    const QString big = "[\"" + QString(int(EventsWebSocketChannel::kMaxMessageBytes), u'x') + "\"]";
    // The brackets and quotes add 4 bytes to kMaxMessageBytes letters, so the message is just past
    // the bound.
    server.send(big);
    // The channel gives up the whole connection, not only the message, and the ordinary reconnect
    // schedule takes over.
    ASSERT_TRUE(waitLost());
    EXPECT_TRUE(frames.empty());

    clock.advance(*channel->pendingReconnect());
    ASSERT_TRUE(waitOpen());
    // The lost socket stays in the list because dropAll() was not called: the size goes from 1 to
    // 2 and back() is the new connection.
    ASSERT_TRUE(spinUntil([&] { return server.sockets.size() == 2; }));
    server.sockets.back()->sendTextMessage(R"({"event":"live"})");
    ASSERT_TRUE(spinUntil([&] { return !frames.empty(); }));
    EXPECT_EQ(frames, std::vector<std::string>{R"({"event":"live"})"});
}

TEST_F(Channel, TheHandshakeCarriesEachHeaderOnce)
{
    // A plain TCP server shows the request byte for byte, which a WebSocket server would parse
    // first. It sends no answer, and the test needs none.
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
    QByteArray request;
    QObject::connect(&raw, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = raw.nextPendingConnection();
        // The request may come in several pieces, so they are joined until the blank line that
        // ends an HTTP header is there.
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] { request += s->readAll(); });
    });
    make("ws://127.0.0.1:" + QString::number(raw.serverPort()) + "/ws/chat/");
    channel->setup("k-7");
    channel->connect();
    ASSERT_TRUE(spinUntil([&] { return request.contains("\r\n\r\n"); }));
    // Header names have no fixed case, so the whole request is lowered before it is searched.
    const QString text = QString::fromLatin1(request).toLower();
    EXPECT_TRUE(text.startsWith("get /ws/chat/k-7 http/1.1\r\n"));
    // The leading line break ties the match to the start of a line, so the same word inside
    // another header's name or value is not counted.
    for (const char* h : {"\r\nhost:", "\r\nconnection:", "\r\nupgrade:", "\r\ncontent-length: 0"})
        EXPECT_EQ(text.count(h), 1) << h << "\n" << text.toStdString();
    // The wss role's host, not the address's.
    EXPECT_TRUE(text.contains("\r\nhost: events.test\r\n")) << text.toStdString();
}

TEST(ChannelHost, TheHostHeaderIsTheHostTheWssRoleNames)
{
    // The role may be a bare host, a host with a port or a whole URL. Scheme, user info and path
    // fall away, an explicit port stays and an IPv6 address keeps its brackets.
    const std::vector<std::pair<QString, QByteArray>> cases{
        {"wss.kelvora.example", "wss.kelvora.example"},
        {"wss.kelvora.example:8443", "wss.kelvora.example:8443"},
        {"https://wss.kelvora.example/", "wss.kelvora.example"},
        {"wss://wss.kelvora.example:8443/ws/", "wss.kelvora.example:8443"},
        {"ws://user:secret@[::1]:9000/x", "[::1]:9000"},
        {" wss.kelvora.example ", "wss.kelvora.example"},
        // Nothing that could break the request line: the address's own host is sent.
        {"", ""},
        {"wss.kelvora.example\r\nX-Evil: 1", ""},
        {"two words", ""},
        {"/relative/path", ""},
    };
    for (const auto& [role, host] : cases)
        EXPECT_EQ(EventsWebSocketChannel::hostHeaderOf(role), host) << role.toStdString();
}

TEST_F(Channel, AHandshakeWithoutAnswerIsGivenUpAfterTenSeconds)
{
    QTcpServer silent; // accepts, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    make("ws://127.0.0.1:" + QString::number(silent.serverPort()) + "/");
    channel->setup("1");
    channel->connect();
    ASSERT_TRUE(spinUntil([&] { return silent.hasPendingConnections(); }));
    // 9999 ms and then 1 ms pin the limit to exactly 10 s: the attempt is still alive just before
    // it and gone at it.
    clock.advance(9999ms);
    EXPECT_TRUE(channel->hasChannel());
    clock.advance(1ms);
    EXPECT_FALSE(channel->hasChannel());
    // Giving up counts as a failed attempt, so the schedule starts at its first delay.
    EXPECT_EQ(channel->pendingReconnect(), 1s);
}

TEST_F(Channel, ReconnectsAfterDoublingDelaysAndResetsAfterThirtySecondsUp)
{
    quint16 port = 0;
    {
        // Listening once finds a free port number; the probe's end frees it, so connections are
        // refused until the test itself listens there.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort(); // closed again: connections are refused
    }
    make("ws://127.0.0.1:" + QString::number(port) + "/ws/notify/");
    channel->setup("42");
    channel->connect();
    // Each delay doubles the one before, up to a cap: after 16 s would come 32 s, which is held at
    // 30 s and stays there.
    const std::vector<Millis> delays{1s, 2s, 4s, 8s, 16s, 30s, 30s};
    for (std::size_t i = 0; i < delays.size(); ++i) {
        ASSERT_TRUE(waitLost());
        EXPECT_EQ(channel->pendingReconnect(), delays[i]);
        // The seventh delay is left pending, so that the server can be up before the attempt that
        // follows it.
        if (i + 1 < delays.size())
            clock.advance(delays[i]);
    }

    // Now a server on that port: the next attempt opens and stays.
    auto ws = std::make_unique<QWebSocketServer>("events", QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(ws->listen(QHostAddress::LocalHost, port));
    std::vector<QWebSocket*> sockets;
    QObject::connect(ws.get(), &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* s = ws->nextPendingConnection()) {
            s->setParent(ws.get());
            sockets.push_back(s);
        }
    });
    // Runs out the delay left pending by the loop, which starts the attempt that now succeeds.
    clock.advance(30s);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(reconnects, 0); // the first handshake ever is not a reconnection

    // Up 10 s, then lost: the schedule goes on.
    clock.advance(10s);
    ASSERT_TRUE(spinUntil([&] { return !sockets.empty(); }));
    sockets.back()->abort();
    ASSERT_TRUE(waitLost());
    // 10 s up is less than the 30 s that clear the count, so the delay is still at its cap.
    EXPECT_EQ(channel->pendingReconnect(), 30s);
    clock.advance(30s);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(reconnects, 1);

    // Up 30 s: back to 1 s.
    clock.advance(30s);
    // The count is cleared while the connection is still up, not at the next loss.
    EXPECT_EQ(channel->attempt(), 0);
    // The socket aborted earlier is still in the list, so the second connection makes two.
    ASSERT_TRUE(spinUntil([&] { return sockets.size() == 2; }));
    sockets.back()->abort();
    ASSERT_TRUE(waitLost());
    EXPECT_EQ(channel->pendingReconnect(), 1s);
    // An explicit connect() replaces the wait: the pending delay is gone at once, with no step of
    // the clock.
    channel->connect(); // while waiting: at once
    EXPECT_FALSE(channel->pendingReconnect());
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(reconnects, 2);
}

TEST_F(Channel, DisposeStopsReconnectsAndResetForgetsTheId)
{
    Server server;
    ASSERT_TRUE(openOn(server));
    server.dropAll();
    ASSERT_TRUE(waitLost());
    channel->dispose();
    EXPECT_FALSE(channel->pendingReconnect());
    // Twice the longest delay of the schedule, so a timer left behind by dispose() would have
    // fired.
    clock.advance(60s);
    test::processEvents();
    EXPECT_FALSE(channel->hasChannel());

    // A plain dispose keeps the history: the next handshake is a reconnection.
    channel->connect();
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(reconnects, 1);

    // A reset drops both the id, so connect() throws until the next setup(), and the memory of
    // earlier handshakes.
    channel->dispose(/*needReset*/ true);
    EXPECT_THROW(channel->connect(), std::logic_error);
    channel->setup("43");
    channel->connect();
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(reconnects, 1); // first handshake after a reset
    EXPECT_EQ(server.paths.back(), "/ws/notify/43");
}

} // namespace
} // namespace tvy
