// The sign-in screens rendered offscreen over a scripted controller, in both
// themes; the pictures go to the build folder.
#include "support/event_loop.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Items pushed on a stack or made by a loader are found through the visual
// tree, not always through their QObject parents.
QObject* findIn(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QObject* found = findIn(child, name))
            return found;
    return nullptr;
}

// The message bar showing `text`, if one is.
bool barShows(QQuickItem* item, const QString& text)
{
    if (item->property("message").toString() == text && item->isVisible())
        return true;
    for (QQuickItem* child : item->childItems())
        if (barShows(child, text))
            return true;
    return false;
}

QObject* findByName(QQuickWindow* window, const char* name)
{
    return findIn(window->contentItem(), QString::fromLatin1(name));
}

class LoginScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvy::ui::installUi(engine);
        QFile f(QStringLiteral(HARNESS_QML));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        engine.loadData(f.readAll(), QUrl(QStringLiteral("qrc:/qt/qml/Telvoy/Harness.qml")));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_TRUE(window);
        login = QQmlProperty::read(window, "login").value<QObject*>();
        ASSERT_TRUE(login);
        tvy::test::spinUntil([&] { return window->isExposed(); }, std::chrono::seconds(5));
    }
    void shoot(const QString& name)
    {
        tvy::test::processEvents();
        QTest::qWait(50);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        ASSERT_TRUE(image.save(QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }
    QStringList calls() const { return QQmlProperty::read(login, "calls").toStringList(); }
    void setState(const QVariantMap& fields)
    {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            login->setProperty(it.key().toLatin1().constData(), it.value());
        QMetaObject::invokeMethod(login, "stateChanged");
        tvy::test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QObject* login = nullptr;
};

QVariantList demoAccounts()
{
    return QVariantList{
        QVariantMap{{"id", 1001}, {"host", "demo.telvoy.test"}, {"departments", "Sales, Support"},
                    {"sips", QStringList{"demo101", "demo102"}}},
        QVariantMap{{"id", 1002}, {"host", "second.telvoy.test"}, {"departments", ""}, {"sips", QStringList{}}},
    };
}

} // namespace

TEST_F(LoginScreens, FormThenAccountsInBothThemes)
{
    for (const bool dark : {false, true}) {
        const QString theme = dark ? "dark" : "light";
        QMetaObject::invokeMethod(window, "setDark", Q_ARG(QVariant, dark));
        setState({{"status", "form"}, {"usernameError", "Username too short"}, {"canSubmit", false}});

        auto* field = qobject_cast<QQuickItem*>(findByName(window, "usernameField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(QQmlProperty::read(field, "shownError").toString(), "Username too short");
        auto* button = findByName(window, "loginButton");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->property("enabled").toBool());
        shoot("login_" + theme);

        setState({{"usernameError", ""}, {"canSubmit", true}});
        EXPECT_TRUE(button->property("enabled").toBool());

        // A failed sign-in shows the controller's error once.
        setState({{"formStatus", "failure"}, {"error", "Invalid login or password"}});
        EXPECT_TRUE(tvy::test::spinUntil([&] { return barShows(window->contentItem(), "Invalid login or password"); }));
        setState({{"formStatus", "initial"}, {"error", ""}});

        setState({{"status", "accounts"}, {"formStatus", "success"}, {"accounts", demoAccounts()},
                  {"choosingAccount", false}});
        ASSERT_TRUE(tvy::test::spinUntil([&] { return findByName(window, "accountSelectView") != nullptr; }));
        auto* card = qobject_cast<QQuickItem*>(findByName(window, "sip_demo102"));
        ASSERT_TRUE(card);
        shoot("accounts_" + theme);

        const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint()); // ignored while choosing
        EXPECT_EQ(calls().filter("sip:").size(), 1);
        EXPECT_TRUE(calls().contains("sip:1001:demo102"));
        setState({{"formStatus", "failure"}, {"error", "Please provide correct account"}, {"choosingAccount", false}});
        EXPECT_TRUE(tvy::test::spinUntil([&] { return barShows(window->contentItem(), "Please provide correct account"); }));

        // Back: the screen pops and the form is reset.
        auto* back = findByName(window, "backButton");
        ASSERT_TRUE(back);
        QMetaObject::invokeMethod(back, "clicked");
        tvy::test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(calls().contains("reset"));
        auto* stack = QQmlProperty::read(window, "stack").value<QObject*>();
        EXPECT_EQ(QQmlProperty::read(stack, "depth").toInt(), 1);
        login->setProperty("calls", QVariantList{});
    }
}
