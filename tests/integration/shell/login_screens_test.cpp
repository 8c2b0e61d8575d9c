// The sign-in screens rendered offscreen over a scripted controller, in both
// themes; the pictures go to the build folder.
#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "main/shell_app.h"
#include "support/event_loop.h"
#include "support/quick_tree.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tvy::test::barShows;
using tvy::test::findNamed;
using tvy::test::hideBars;

class LoginScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvy::ui::installUi(engine);
        if (!tvy::appConfig().hasStage())
            tvy::appConfig().ensureInitialized(std::make_shared<tvy::ProdStage>(tvy::ProdStage::defaults()));
        engine.rootContext()->setContextProperty(QStringLiteral("config"), tvy::ShellApp::configValues());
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
        setState({{"status", "form"}, {"formStatus", "initial"}, {"usernameError", ""}, {"canSubmit", false}});

        // The untouched form: no error anywhere, Login disabled, the consent
        // line with the address for data deletion.
        auto* field = qobject_cast<QQuickItem*>(findNamed(window, "usernameField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(QQmlProperty::read(field, "shownError").toString(), "");
        auto* button = findNamed(window, "loginButton");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->property("enabled").toBool());
        auto* consent = findNamed(window, "consentLine");
        ASSERT_TRUE(consent);
        const QString email = tvy::ShellApp::configValues().value("email").toString();
        ASSERT_TRUE(email.contains('@')) << email.toStdString();
        EXPECT_TRUE(consent->property("text").toString().contains(">" + email + "</a>"));
        shoot("login_" + theme);

        // Five characters typed: the controller's error under the field.
        auto* input = QQmlProperty::read(field, "input").value<QQuickItem*>();
        ASSERT_TRUE(input);
        input->forceActiveFocus();
        for (const char c : std::string("demo1"))
            QTest::keyClick(window, c);
        EXPECT_TRUE(calls().contains("user:demo1"));
        setState({{"usernameError", "Username too short"}});
        EXPECT_EQ(QQmlProperty::read(field, "shownError").toString(), "Username too short");
        EXPECT_FALSE(button->property("enabled").toBool());
        shoot("login_error_" + theme);

        setState({{"usernameError", ""}, {"canSubmit", true}});
        EXPECT_TRUE(button->property("enabled").toBool());

        // A failed sign-in shows the controller's error once.
        setState({{"formStatus", "failure"}, {"error", "Invalid login or password"}});
        EXPECT_TRUE(tvy::test::spinUntil([&] { return barShows(window->contentItem(), "Invalid login or password"); }));
        setState({{"formStatus", "initial"}, {"error", ""}});

        hideBars(window->contentItem());
        setState({{"status", "accounts"}, {"formStatus", "success"}, {"accounts", demoAccounts()},
                  {"choosingAccount", false}});
        ASSERT_TRUE(tvy::test::spinUntil([&] { return findNamed(window, "accountSelectView") != nullptr; }));
        auto* accountsPage = qobject_cast<QQuickItem*>(findNamed(window, "accountSelectView"));
        auto* accountsConsent = findNamed(accountsPage, "consentLine");
        ASSERT_TRUE(accountsConsent);
        EXPECT_TRUE(accountsConsent->property("text").toString().contains(">" + email + "</a>"));
        auto* card = qobject_cast<QQuickItem*>(findNamed(window, "sip_demo102"));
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
        auto* back = findNamed(window, "backButton");
        ASSERT_TRUE(back);
        QMetaObject::invokeMethod(back, "clicked");
        tvy::test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(calls().contains("reset"));
        auto* stack = QQmlProperty::read(window, "stack").value<QObject*>();
        EXPECT_EQ(QQmlProperty::read(stack, "depth").toInt(), 1);
        login->setProperty("calls", QVariantList{});
        hideBars(window->contentItem()); // the next theme starts without the last alert
    }
}
