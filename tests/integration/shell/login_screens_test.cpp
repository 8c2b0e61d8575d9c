// The sign-in screens rendered offscreen over a sign-in controller and the
// fake platform, in both themes; the pictures go to the build folder. And
// every page the views open by address, loaded once.
#include "../../repositories/auth/sign_in_fixture.h"

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/login/login_bloc.h"
#include "main/shell_app.h"
#include "support/event_loop.h"
#include "support/quick_tree.h"
#include "ui/helpers/app_links.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

using tvy::test::barShows;
using tvy::test::findNamed;
using tvy::test::hideBars;

// The directory the screens show: one agent in two projects, the second
// without SIP names.
nlohmann::ordered_json demoDirectory()
{
    return nlohmann::ordered_json::parse(R"({
      "realm": "sip.kelvora.test",
      "agents": [{
        "login": "demo1.agent", "password": "Demo-agent-2024",
        "accounts": [
          {"id": 1001, "kongAuthKey": "demo-key-1001", "employeeFio": "Demo Agent", "ketuId": "k-1001",
           "extensionNumber": "101", "staffId": 5001, "userId": 7001, "server": "127.0.0.1:5071",
           "registrationServer": "127.0.0.1", "host": "demo.telvoy.test",
           "departments": [{"id": 1, "name": "Sales"}, {"id": 2, "name": "Support"}],
           "sipForTvy": ["demo101", "demo102"]},
          {"id": 1002, "kongAuthKey": "demo-key-1002", "employeeFio": "Demo Agent", "ketuId": "k-1002",
           "extensionNumber": "201", "staffId": 5002, "userId": 7001, "server": "127.0.0.1:5071",
           "registrationServer": "127.0.0.1", "host": "second.telvoy.test",
           "departments": [], "sipForTvy": []}],
        "sipPasswords": {"demo101": "secret101", "demo102": "secret102"}}]
    })");
}

class LoginScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvy::ui::installUi(engine);
        if (!tvy::appConfig().hasStage())
            tvy::appConfig().ensureInitialized(std::make_shared<tvy::ProdStage>(tvy::ProdStage::defaults()));
        ASSERT_EQ(demoDirectory()["realm"], tvy::test::FakeSignIn::kRealm);
        tvy::test::FakeSignIn::installAgents(f.fake, demoDirectory());
        bloc = tvy::makeBloc<tvy::LoginBloc>(*f.repo);
        // The SIP names the controller took to authorise, as the view chose them.
        QObject::connect(bloc.get(), &tvy::BlocBase::stateChanged, [this] {
            if (const auto& option = bloc->state().loginAccountOption)
                chosen << QStringLiteral("sip:%1:%2").arg(option->projectId).arg(QString::fromStdString(option->sipName));
        });
        links = tvy::ShellApp::makeLinks(&engine);
        engine.setInitialProperties({{QStringLiteral("bloc"), QVariant::fromValue(bloc.get())},
                                     {QStringLiteral("links"), QVariant::fromValue(links)}});
        QFile file(QStringLiteral(HARNESS_QML));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        engine.loadData(file.readAll(), QUrl(QStringLiteral("qrc:/qt/qml/Telvoy/Harness.qml")));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_TRUE(window);
        tvy::test::spinUntil([&] { return window->isExposed(); }, std::chrono::seconds(5));
    }
    void TearDown() override
    {
        qDeleteAll(engine.rootObjects()); // the views go before their controller
        tvy::test::processEvents();
        f.repo->cancelCheckUser();
        tvy::test::await(bloc->close());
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
    void settle()
    {
        tvy::test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void type(const char* fieldName, const std::string& text)
    {
        auto* field = findNamed(window, fieldName);
        ASSERT_TRUE(field);
        auto* input = QQmlProperty::read(field, "input").value<QQuickItem*>();
        ASSERT_TRUE(input);
        input->forceActiveFocus();
        for (const char c : text)
            QTest::keyClick(window, c);
        settle();
    }
    void click(const char* name)
    {
        auto* item = qobject_cast<QQuickItem*>(findNamed(window, name));
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    tvy::test::SignInFixture f;
    std::unique_ptr<tvy::LoginBloc> bloc;
    QStringList chosen;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    // The stage's links as the program hands them to the sign-in screens.
    tvy::ui::AppLinks* links = nullptr;
};

} // namespace

TEST_F(LoginScreens, FormThenAccountsInBothThemes)
{
    for (const bool dark : {false, true}) {
        const QString theme = dark ? "dark" : "light";
        QMetaObject::invokeMethod(window, "setDark", Q_ARG(QVariant, dark));
        settle();
        ASSERT_EQ(bloc->state(), tvy::LoginState{});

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
        const QString email = links->email;
        ASSERT_TRUE(email.contains('@')) << email.toStdString();
        EXPECT_TRUE(consent->property("text").toString().contains(">" + email + "</a>"));
        shoot("login_" + theme);

        // Five characters typed: the controller's error under the field.
        type("usernameField", "demo1");
        EXPECT_EQ(bloc->username(), "demo1");
        EXPECT_EQ(QQmlProperty::read(field, "shownError").toString(), "Username too short");
        EXPECT_FALSE(button->property("enabled").toBool());
        shoot("login_error_" + theme);

        type("usernameField", ".agent");
        type("passwordField", "Demo-agent"); // not the whole password
        EXPECT_EQ(QQmlProperty::read(field, "shownError").toString(), "");
        EXPECT_TRUE(button->property("enabled").toBool());

        // A failed sign-in shows the controller's error once.
        click("loginButton");
        EXPECT_TRUE(tvy::test::spinUntil([&] { return barShows(window->contentItem(), "Invalid login or password"); }));

        hideBars(window->contentItem());
        type("passwordField", "-2024");
        click("loginButton");
        ASSERT_TRUE(tvy::test::spinUntil([&] { return findNamed(window, "accountSelectView") != nullptr; }));
        auto* accountsPage = qobject_cast<QQuickItem*>(findNamed(window, "accountSelectView"));
        auto* accountsConsent = findNamed(accountsPage, "consentLine");
        ASSERT_TRUE(accountsConsent);
        EXPECT_TRUE(accountsConsent->property("text").toString().contains(">" + email + "</a>"));
        ASSERT_TRUE(tvy::test::spinUntil([&] { return findNamed(window, "sip_demo102") != nullptr; }));
        auto* card = qobject_cast<QQuickItem*>(findNamed(window, "sip_demo102"));
        shoot("accounts_" + theme);

        // The platform refuses the SIP name.
        f.fake.rpcError("tvyApplicationAuthSips", -32000, "SIP busy");
        const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint()); // ignored while choosing
        EXPECT_TRUE(tvy::test::spinUntil([&] { return barShows(window->contentItem(), "Please provide correct account"); }));
        EXPECT_EQ(chosen, QStringList{"sip:1001:demo102"});
        EXPECT_EQ(f.fake.rpcCalls("tvyApplicationAuthSips").size(), 1u);

        // Back: the screen pops and the form is reset.
        auto* back = findNamed(window, "backButton");
        ASSERT_TRUE(back);
        QMetaObject::invokeMethod(back, "clicked");
        settle();
        EXPECT_EQ(bloc->state(), tvy::LoginState{});
        auto* stack = QQmlProperty::read(window, "stack").value<QObject*>();
        EXPECT_EQ(QQmlProperty::read(stack, "depth").toInt(), 1);
        auto* emptied = findNamed(window, "usernameField");
        ASSERT_TRUE(emptied);
        EXPECT_EQ(QQmlProperty::read(emptied, "text").toString(), ""); // the form comes back empty
        chosen.clear();
        f.fake.clearRequests();
        tvy::test::FakeSignIn::installAgents(f.fake, demoDirectory()); // the SIP names work again
        hideBars(window->contentItem()); // the next theme starts without the last alert
    }
}

// Every page of the page table (Pages of Telvoy.Ui) loads in the program's
// modules: its address names a document its module serves, and every type
// that document names is there. A renamed page fails here, not when an agent
// first opens it.
TEST(PageTable, EveryPageLoads)
{
    QQmlEngine engine;
    tvy::ui::installUi(engine, false);
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport Telvoy.Ui\nQtObject { readonly property QtObject pages: Pages }\n",
                  QUrl(QStringLiteral("qrc:/qt/qml/Telvoy/PageTableProbe.qml")));
    ASSERT_TRUE(probe.isReady()) << probe.errorString().toStdString();
    std::unique_ptr<QObject> holder(probe.create());
    ASSERT_TRUE(holder);
    auto* pages = holder->property("pages").value<QObject*>();
    ASSERT_TRUE(pages);
    const QMetaObject* meta = pages->metaObject();
    int loaded = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString address = meta->property(i).read(pages).toString();
        ASSERT_TRUE(address.startsWith(QStringLiteral("qrc:/qt/qml/Telvoy/"))) << meta->property(i).name();
        QQmlComponent page(&engine, QUrl(address));
        EXPECT_TRUE(page.isReady()) << meta->property(i).name() << ": " << page.errorString().toStdString();
        ++loaded;
    }
    EXPECT_GT(loaded, 0) << "no page in the table";
}
