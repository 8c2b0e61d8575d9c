#include "app/shell/notifications/desktop_notifications_manager.h"

#include "support/event_loop.h"
#include "support/program/program_harness.h"
#include "support/scoped_translator.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace tvy {
namespace {

class FakeBackend final : public NotificationBackend {
public:
    bool available = true;
    bool fail = false;
    std::uint32_t next = 1;
    std::vector<DesktopNotification> notified;
    std::vector<std::uint32_t> closedIds;

    bool isAvailable() const override { return available; }
    Task<std::uint32_t> notify(DesktopNotification n) override
    {
        if (fail)
            throw std::runtime_error("refused");
        notified.push_back(n);
        co_return n.replacesId ? n.replacesId : next++;
    }
    void close(std::uint32_t id) override { closedIds.push_back(id); }
};

struct Counters {
    int accept = 0, decline = 0, tap = 0, window = 0;
};

NotificationPayload callPayload(Counters& c)
{
    return NotificationPayload{true, [&c] { ++c.accept; }, [&c] { ++c.decline; }, [&c] { ++c.tap; }};
}

TEST(DesktopNotifications, IncomingCallButtonsSpeakTheProgramsLanguage)
{
    auto owned = std::make_unique<FakeBackend>();
    auto& backend = *owned;
    Counters c;
    DesktopNotificationsManager manager(std::move(owned), [] {});
    test::ScopedTranslator pl({{"DesktopNotificationsManager", "Accept", "Odbierz"},
                               {"DesktopNotificationsManager", "Decline", "Odrzuć"}});
    test::await(manager.send("Połączenie przychodzące od 101", std::nullopt, "call-1", callPayload(c)));
    test::await(manager.updateBody("call-1", "Anna")); // the replacement too
    ASSERT_EQ(backend.notified.size(), 2u);
    for (const auto& n : backend.notified)
        EXPECT_EQ(n.actions, (std::vector<std::pair<std::string, std::string>>{
                                 {"default", ""}, {"accept", "Odbierz"}, {"decline", "Odrzuć"}}));
}

TEST(DesktopNotifications, IncomingCallButtonsUpdateAndClear)
{
    auto owned = std::make_unique<FakeBackend>();
    auto& backend = *owned;
    Counters c;
    DesktopNotificationsManager manager(std::move(owned), [&c] { ++c.window; });

    EXPECT_EQ(test::await(manager.send("Incoming call from 101", std::nullopt, "call-1", callPayload(c))), -1);
    ASSERT_EQ(backend.notified.size(), 1u);
    const auto first = backend.notified[0];
    EXPECT_EQ(first.actions, (std::vector<std::pair<std::string, std::string>>{
                                 {"default", ""}, {"accept", "Accept"}, {"decline", "Decline"}}));
    EXPECT_FALSE(first.silent);
    EXPECT_TRUE(manager.isShown("call-1"));

    // The caller is identified: one notification, replaced in place, silent,
    // with the same buttons.
    test::await(manager.updateBody("call-1", "Anna"));
    ASSERT_EQ(backend.notified.size(), 2u);
    EXPECT_EQ(backend.notified[1].replacesId, 1u);
    EXPECT_EQ(backend.notified[1].body, "Anna");
    EXPECT_EQ(backend.notified[1].title, "Incoming call from 101");
    EXPECT_TRUE(backend.notified[1].silent);
    EXPECT_EQ(backend.notified[1].actions, first.actions);

    // Body click: the window comes to the front and the tap callback runs.
    backend.actionInvoked(1, "default");
    EXPECT_EQ(c.window, 1);
    EXPECT_EQ(c.tap, 1);
    // Accept once, then the notification is closed and forgotten.
    backend.actionInvoked(1, "accept");
    backend.actionInvoked(1, "accept");
    EXPECT_EQ(c.accept, 1);
    EXPECT_EQ(backend.closedIds, std::vector<std::uint32_t>{1});
    EXPECT_FALSE(manager.isShown("call-1"));
    test::await(manager.clearByStringId("call-1"));
    EXPECT_EQ(backend.closedIds.size(), 1u);

    // Decline of a second call; clearing withdraws a third.
    test::await(manager.send("Incoming call from 102", std::nullopt, "call-2", callPayload(c)));
    backend.actionInvoked(2, "decline");
    EXPECT_EQ(c.decline, 1);
    test::await(manager.send("Incoming call from 103", std::nullopt, "call-3", callPayload(c)));
    test::await(manager.clearByStringId("call-3"));
    EXPECT_EQ(backend.closedIds.back(), 3u);
    EXPECT_FALSE(manager.isShown("call-3"));
    backend.actionInvoked(3, "accept");
    EXPECT_EQ(c.accept, 1);
}

TEST(DesktopNotifications, PlainSilentUnavailableAndFailing)
{
    auto owned = std::make_unique<FakeBackend>();
    auto& backend = *owned;
    int window = 0;
    DesktopNotificationsManager manager(std::move(owned), [&] { ++window; });
    test::await(manager.send("Status", std::string("Online"), std::nullopt, std::nullopt, false));
    ASSERT_EQ(backend.notified.size(), 1u);
    EXPECT_EQ(backend.notified[0].actions.size(), 1u); // the body only
    EXPECT_TRUE(backend.notified[0].silent);
    backend.actionInvoked(1, "default");
    EXPECT_EQ(window, 1);
    // Unknown ids are ignored.
    test::await(manager.updateBody("nope", "x"));
    test::await(manager.clearByStringId("nope"));
    EXPECT_EQ(backend.notified.size(), 1u);

    // A failing service: send fails to its caller, updateBody does not.
    Counters c;
    test::await(manager.send("Incoming call from 1", std::nullopt, "c", callPayload(c)));
    backend.fail = true;
    EXPECT_THROW(test::await(manager.send("x")), std::runtime_error);
    EXPECT_NO_THROW(test::await(manager.updateBody("c", "Anna")));

    // No service at all: a logged no-op.
    backend.available = false;
    backend.fail = false;
    EXPECT_EQ(test::await(manager.send("y")), -1);
    EXPECT_EQ(backend.notified.size(), 2u);
}

TEST(DesktopNotifications, FreedesktopBackendWithoutSessionBusIsANoOp)
{
    // The tests run without a session bus unless one is given; either way the
    // backend must be constructible and answer isAvailable.
    auto backend = makeFreedesktopNotificationBackend();
    if (backend->isAvailable())
        GTEST_SKIP() << "a session bus is present";
    DesktopNotificationsManager manager(std::move(backend));
    EXPECT_EQ(test::await(manager.send("t", std::nullopt, "id", NotificationPayload{true})), -1);
    EXPECT_FALSE(manager.isShown("id"));
}

// The freedesktop service on a private bus. Whether a notification can show
// follows the owner of the service's name: a daemon that is not there yet,
// comes, goes away (crashes) or comes back; a daemon that the bus would
// start on demand counts as there, and one that then fails the notification
// fails the send, which its caller hears.
TEST(DesktopNotifications, FreedesktopBackendFollowsTheDaemon)
{
    using namespace std::chrono_literals;
    QTemporaryDir services;
    QFile activatable(services.filePath("org.freedesktop.Notifications.service"));
    ASSERT_TRUE(activatable.open(QIODevice::WriteOnly));
    activatable.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
    activatable.close();
    test::program::PrivateBus bus("notifications-test"), activating("notifications-test-activating", services.path());
    if (!bus.isRunning() || !activating.isRunning()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no private session bus (dbus-daemon)";
        GTEST_SKIP() << "no private session bus (dbus-daemon)";
    }

    const QDBusConnection ours = QDBusConnection::connectToBus(bus.address(), "notifications-test-program");
    auto owned = makeFreedesktopNotificationBackend(ours);
    NotificationBackend& backend = *owned;
    DesktopNotificationsManager manager(std::move(owned));
    // No daemon: nothing is sent, and nothing fails.
    ASSERT_TRUE(test::spinUntil([&] { return !backend.isAvailable(); }, 10s)) << "available without a daemon";
    EXPECT_EQ(test::await(manager.send("Incoming call from 101", std::nullopt, "c1", NotificationPayload{true})), -1);
    EXPECT_FALSE(manager.isShown("c1"));

    // A daemon starts: it shows the next one.
    test::program::NotificationServer daemon(bus.connection());
    ASSERT_TRUE(daemon.isRegistered());
    ASSERT_TRUE(test::spinUntil([&] { return backend.isAvailable(); }, 10s)) << "the daemon that came was not seen";
    test::await(manager.send("Incoming call from 102", std::nullopt, "c2", NotificationPayload{true}));
    ASSERT_EQ(daemon.shown().size(), 1u);
    EXPECT_EQ(daemon.shown()[0].summary, "Incoming call from 102");

    // It goes away, and comes back.
    ASSERT_TRUE(daemon.withdraw());
    ASSERT_TRUE(test::spinUntil([&] { return !backend.isAvailable(); }, 10s)) << "the daemon that went was not seen";
    EXPECT_EQ(test::await(manager.send("Incoming call from 103", std::nullopt, "c3", NotificationPayload{true})), -1);
    EXPECT_EQ(daemon.shown().size(), 1u);
    ASSERT_TRUE(daemon.offer());
    ASSERT_TRUE(test::spinUntil([&] { return backend.isAvailable(); }, 10s));
    test::await(manager.send("Incoming call from 104"));
    EXPECT_EQ(daemon.shown().size(), 2u);

    // A daemon the bus starts on demand: tried, and its failure reaches the
    // sender. A round trip on the connection first, so that the backend has
    // heard what the bus told it about the name.
    const QDBusConnection second = QDBusConnection::connectToBus(activating.address(), "notifications-test-activated");
    auto onDemand = makeFreedesktopNotificationBackend(second);
    NotificationBackend& started = *onDemand;
    DesktopNotificationsManager other(std::move(onDemand));
    (void)second.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    test::processEvents();
    EXPECT_TRUE(started.isAvailable());
    EXPECT_THROW(test::await(other.send("Incoming call from 105")), std::runtime_error);
    QDBusConnection::disconnectFromBus("notifications-test-program");
    QDBusConnection::disconnectFromBus("notifications-test-activated");
}

} // namespace
} // namespace tvy
