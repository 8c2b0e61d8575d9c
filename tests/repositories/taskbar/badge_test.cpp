/*
 * Checks how notification counts become badge pictures and which property maps the Linux taskbar
 * badge sends. One test hands the badge a sender callback and drives it through the repository, so
 * the maps can be read straight from a vector. The last test leaves the callback out and lets the
 * signal cross a real session bus to a listener on its own connection.
 */
#include "data_providers/taskbar/badge_picture.h"
#include "repositories/taskbar/notification_taskbar_repository.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

using namespace tvy;

namespace {

TEST(BadgeTest, PictureForEveryCount)
{
    struct Row {
        int number;
        BadgePicture::Kind kind;
        const char* asset;
    };
    using K = BadgePicture::Kind;
    // The rows sit on both sides of each boundary: 9 is the last count with a digit picture, 10
    // the first that shares 9+.ico, and 0 and below fall to the dot.
    const Row rows[] = {
        {1, K::digit, "assets/images/counter/1.ico"},    {9, K::digit, "assets/images/counter/9.ico"},
        {10, K::ninePlus, "assets/images/counter/9+.ico"}, {250, K::ninePlus, "assets/images/counter/9+.ico"},
        {0, K::dot, "assets/images/counter/dot.ico"},      {-4, K::dot, "assets/images/counter/dot.ico"},
    };
    for (const auto& r : rows) {
        const BadgePicture p = badgePictureFor(r.number);
        EXPECT_EQ(p.kind, r.kind) << r.number;
        EXPECT_EQ(p.assetPath(), r.asset) << r.number;
    }
}

TEST(BadgeTest, TaskbarSendsCountsDotsAndClears)
{
    std::vector<QVariantMap> sent;
    // The repository takes ownership of this pointer below. The callback writes into sent by
    // reference, so sent is declared first and outlives them both.
    auto* taskbar = new LinuxNotificationTaskbar("telvoy.desktop", [&](const QVariantMap& p) {
        sent.push_back(p);
        return true;
    });
    NotificationTaskbarRepository repo{std::unique_ptr<NotificationTaskbar>(taskbar)};
    repo.setNotificationNumber(3);
    repo.setNotificationNumber(250);
    repo.setNotificationNumber(0);
    repo.setNotificationNumber(-1);
    repo.clearNotification();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0]["count"].toLongLong(), 3);
    EXPECT_TRUE(sent[0]["count-visible"].toBool());
    // The property carries the full 250, although the picture for that count stops at 9+.
    EXPECT_EQ(sent[1]["count"].toLongLong(), 250);
    for (int i : {2, 3}) { // a plain mark, never an empty number
        EXPECT_FALSE(sent[i]["count-visible"].toBool());
        EXPECT_TRUE(sent[i]["urgent"].toBool());
    }
    EXPECT_EQ(sent[4], LinuxNotificationTaskbar::clearedProperties());
    // Clearing differs from a count of 0: the zero above left an urgent mark, and this takes it
    // away.
    EXPECT_FALSE(sent[4]["urgent"].toBool());
}

class UpdateSink : public QObject {
    Q_OBJECT
public:
    QList<QVariantList> got;
public slots:
    void onUpdate(const QDBusMessage& m) { got << m.arguments(); }
};

// Without a session bus the badge is a no-op; with one, the signal goes out.
TEST(BadgeTest, SessionBusSignal)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        // Where a bus is required, this variable turns the skip into a failure, so a broken setup
        // cannot go unnoticed.
        if (qEnvironmentVariableIsSet("TELVOY_EXPECT_SESSION_BUS"))
            FAIL() << "no session bus";
        LinuxNotificationTaskbar taskbar;
        taskbar.setNotificationNumber(2); // logged, nothing else
        taskbar.clearNotification();
        GTEST_SKIP() << "no session bus here";
    }
    QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "badge-listener");
    ASSERT_TRUE(listener.isConnected());
    UpdateSink sink;
    // Empty service and path match any sender and object, so only the interface and the signal
    // name select the message.
    ASSERT_TRUE(listener.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &sink,
                                 SLOT(onUpdate(QDBusMessage))));
    LinuxNotificationTaskbar taskbar("telvoy.desktop");
    taskbar.setNotificationNumber(4);
    taskbar.clearNotification();
    ASSERT_TRUE(test::spinUntil([&] { return sink.got.size() == 2; }));
    EXPECT_EQ(sink.got[0].value(0).toString(), "application://telvoy.desktop");
    // A map nested in a D-Bus message arrives still marshalled, so it needs qdbus_cast before its
    // keys can be read.
    const QVariantMap props = qdbus_cast<QVariantMap>(sink.got[0].value(1).value<QDBusArgument>());
    EXPECT_EQ(props.value("count").toLongLong(), 4);
    EXPECT_TRUE(props.value("count-visible").toBool());
    const QVariantMap cleared = qdbus_cast<QVariantMap>(sink.got[1].value(1).value<QDBusArgument>());
    EXPECT_FALSE(cleared.value("count-visible").toBool());
}

} // namespace

#include "badge_test.moc"
