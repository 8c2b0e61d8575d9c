// Both event connections against the fake platform's event-channel
// WebSockets, with the channels' timers on a fake clock.

#include "data_providers/events/desktop_events_data_provider.h"

#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using test::FakePlatform;
using test::spinUntil;

// Holds a provider wired to the fake platform's two sockets and a listener that writes what it
// hears into `calls` as text. Sockets run on the real event loop and timers on `clock`, so the
// tests mix spinUntil() with clock.advance().
class EventsOnFakePlatform : public testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        ASSERT_TRUE(fake.listen());
        provider = std::make_unique<DesktopEventsDataProvider>(
            DesktopEventsDataProvider::Addresses{fake.wsUrl("notify"), fake.wsUrl("chat"), "https://wss.kelvora.example/"});
        auto record = std::make_shared<EventsListener>();
        record->onLiveEvent = [this](const std::string& c) { calls.push_back("live(" + c + ")"); };
        record->onEventsReconnected = [this] { calls.push_back("reconnected()"); };
        provider->addListener(record);
    }
    void TearDown() override
    {
        // The listener writes into `calls`, which as the last member would be destroyed before
        // `provider`; the provider therefore goes here, while `calls` and the installed clock
        // still exist.
        provider.reset();
        setClock(nullptr);
    }
    EventsWebSocketChannel& notify() { return *provider->notificationsChannel(); }
    // A loss shows as a scheduled reconnect; the value is there from the loss until the next
    // attempt starts.
    bool waitLost() { return spinUntil([&] { return notify().pendingReconnect().has_value(); }, 5s); }

    FakeClock clock;
    FakePlatform fake;
    std::unique_ptr<DesktopEventsDataProvider> provider;
    std::vector<std::string> calls;
};

TEST_F(EventsOnFakePlatform, BothConnectionsOpenForTheUserAndDeliverEvents)
{
    provider->setup(42, std::string("k-1"));
    provider->connect();
    ASSERT_TRUE(spinUntil([&] { return fake.wsConnectionCount("notify") == 1 && fake.wsConnectionCount("chat") == 1; }));
    std::map<std::string, std::string> ids;
    // The two connections may arrive in either order, so the ids are compared by channel name.
    for (const auto& p : fake.wsPeers())
        ids[p.channel.toStdString()] = p.id.toStdString();
    EXPECT_EQ(ids, (std::map<std::string, std::string>{{"chat", "k-1"}, {"notify", "42"}}));
    bool contentLength = false;
    for (const auto& [k, v] : fake.wsPeers().front().headers)
        contentLength |= k.toLower() == "content-length" && v == "0";
    EXPECT_TRUE(contentLength);
    // Both handshakes name the wss role's host, though they go to the fake's address.
    for (const auto& peer : fake.wsPeers()) {
        // Gathers each Host value instead of stopping at the first, so a duplicate header fails
        // the comparison too.
        std::vector<QByteArray> hosts;
        for (const auto& [k, v] : peer.headers)
            if (k.toLower() == "host")
                hosts.push_back(v);
        EXPECT_EQ(hosts, std::vector<QByteArray>{"wss.kelvora.example"}) << peer.channel.toStdString();
    }

    // The channels name the event under different keys, "event" on chat and "eventid" on notify;
    // both end in the same listener call with the clientId.
    fake.sendEvent("chat", {{"event", "live"}, {"text", {{"data", {{"clientId", "c1"}}}}}});
    fake.sendEvent("notify", {{"eventid", "live"}, {"text", {{"data", {{"clientId", "c2"}}}}}});
    ASSERT_TRUE(spinUntil([&] { return calls.size() == 2; }));
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"live(c1)", "live(c2)"}));
}

TEST_F(EventsOnFakePlatform, RefusedReconnectsBackOffAndTheSecondHandshakeIsAnnounced)
{
    provider->setup(42, std::nullopt);
    provider->connect();
    ASSERT_TRUE(spinUntil([&] { return notify().isOpen(); }));
    EXPECT_EQ(provider->messengerChannel(), nullptr); // no messenger id: no second connection

    fake.setRefuseWebSockets(true);
    fake.dropWebSockets("notify");
    // The drop schedules 1 s; advancing by it starts an attempt that is refused and schedules 2 s,
    // then 4 s, and the last refusal leaves 8 s pending.
    for (Millis delay : {1s, 2s, 4s}) {
        ASSERT_TRUE(waitLost());
        EXPECT_EQ(notify().pendingReconnect(), delay);
        clock.advance(delay);
    }
    ASSERT_TRUE(waitLost());
    EXPECT_EQ(notify().pendingReconnect(), 8s);
    EXPECT_TRUE(calls.empty());

    fake.setRefuseWebSockets(false);
    clock.advance(8s);
    ASSERT_TRUE(spinUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"reconnected()"});

    provider->dispose();
    // Longer than the 8 s reached above, so a timer that outlived dispose() would fire here and
    // open a connection.
    clock.advance(60s);
    test::processEvents();
    EXPECT_FALSE(notify().hasChannel());
    EXPECT_EQ(fake.wsConnectionCount("notify"), 0);
}

} // namespace
} // namespace tvy
