// The dialog chat in a test window against the local stack's fake platform
// (its own process, the demo scenario, the real event channel): the long demo
// dialog pages back, a client's message arrives at the bottom, a sent text
// shows once, and a typed draft is saved once typing stops.
#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"
#include "chat_fakes.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/events/desktop_events_data_provider.h"
#include "data_providers/store/preferences_local_storage.h"
#include "data_providers/store/user_data_provider.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/user/user_repository.h"
#include "support/event_loop.h"
#include "ui/setup/ui_setup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class ChatLocalStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // First: a timer stops on the clock it started on (the channel's
        // pings start with its handshake).
        setClock(&clock);
        const QString source = qEnvironmentVariable("TELVOY_SOURCE_DIR");
        fake.start(TELVOY_FAKE_PLATFORM_EXE, {"--scenario", source + "/scripts/local-stack/demo_scenario.json"});
        ASSERT_TRUE(fake.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return fake.canReadLine(); }));
        base = QString::fromUtf8(fake.readLine()).trimmed().mid(QStringLiteral("listening ").size());
        ASSERT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
        QString ws = base;
        ws.replace("http://", "ws://");

        storage = std::make_unique<PreferencesLocalStorage>(LocalStorageOptions{dir.path().toStdString(), {}, {}});
        await(storage->init());
        userStore = std::make_unique<UserDataProvider>(*storage);
        Account account;
        account.id = 1001;
        account.userId = 7001;
        account.kongAuthKey = "demo-key-1001";
        account.extensionNumber = "1001";
        User user = User::fromAccount(account, AppStatus::online(), "demo.agent", "pw", "tvy", "1001", std::nullopt,
                                      std::nullopt, LoginType::credentials);
        user.ketuId = "k-1001";
        await(userStore->setUser(user));

        miniCrm = std::make_unique<MiniCrmAPIDataProvider>([this] { return base + "/rpc/miniCRM"; });
        repo = std::make_unique<MessengerAPIRepository>(
            *userStore,
            std::make_unique<MessengerAPIDataProvider>([this] { return base + "/rpc/ketu"; },
                                                       [this] { return base + "/rpc/tvyBackendApi"; }),
            *miniCrm);
        users = std::make_unique<UserRepository>(
            *userStore, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
            std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5)));
        sender = std::make_unique<MessengerRepositoryChatSender>(*repo);
        events = std::make_unique<DesktopEventsDataProvider>(DesktopEventsDataProvider::Addresses{
            ws + "/ws/wssMessageNotify/", ws + "/ws/wssMessageChat/", "127.0.0.1"});
        events->setup(1001, std::string("k-1001"));
        events->connect();
        ASSERT_TRUE(spinUntil([&] { return events->messengerChannel() && events->messengerChannel()->isOpen(); }));
    }

    void TearDown() override
    {
        window.reset();
        root.reset();
        if (bloc)
            await(bloc->close());
        bloc.reset();
        engine.reset();
        events.reset();
        sender.reset();
        users.reset();
        repo.reset();
        miniCrm.reset();
        // What ended with its owners (the handlers close() stopped, the
        // draft saved at close while the client went) unwinds from the event
        // loop.
        processEvents();
        setClock(nullptr);
        fake.kill();
        fake.waitForFinished();
    }

    void open(const std::string& dialogId)
    {
        bloc = makeBloc<MessengerDialogChatBloc>(
            MessengerDialogChatArgs{dialogId, "", MessengerIntegrations::telegram, true, "", false, "", "", ""}, *users, *repo,
            media, *sender, *events, visitors);
        bloc->add(MessengerDialogStartEvent{});
        engine = std::make_unique<QQmlEngine>();
        ui::installUi(*engine);
        QQmlComponent component(engine.get(), QUrl::fromLocalFile(QStringLiteral(CHAT_TEST_WINDOW)));
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"bloc", QVariant::fromValue<QObject*>(bloc.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = std::make_unique<QQuickWindow>();
        window->resize(480, 640);
        root->setParentItem(window->contentItem());
        window->show();
        ASSERT_TRUE(spinUntil([&] { return rows() > 0; }));
    }

    int rows() const { return bloc ? bloc->items()->rowCount() : 0; }
    QString rowText(int row) const
    {
        return bloc->items()->data(bloc->items()->index(row), ChatItemsModel::TextRole).toString();
    }
    int rowsWith(const QString& text) const
    {
        int n = 0;
        for (int r = 0; r < rows(); ++r)
            n += rowText(r) == text;
        return n;
    }
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window.get(), *c);
    }
    QObject* child(const char* name) const { return root->findChild<QObject*>(name); }

    json post(const QString& path, const json& body, const QByteArray& authKey = {})
    {
        QNetworkRequest request{QUrl(base + path)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!authKey.isEmpty())
            request.setRawHeader("auth-key", authKey);
        QNetworkReply* reply = nam.post(request, QByteArray::fromStdString(body.dump()));
        EXPECT_TRUE(spinUntil([&] { return reply->isFinished(); }));
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer.isEmpty() ? json() : json::parse(answer.toStdString(), nullptr, false);
    }
    std::optional<std::string> serviceDraft(const std::string& dialogId)
    {
        const json r = post("/rpc/ketu", {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", "getClientHistoryMessages"},
                                          {"params", {{"dialogId", dialogId}}}},
                            "demo-key-1001");
        const json& result = r.at("result");
        if (!result.contains("draft_message"))
            return std::nullopt;
        return result["draft_message"]["text"].get<std::string>();
    }

    QTemporaryDir dir;
    QProcess fake;
    QString base;
    QNetworkAccessManager nam;
    FakeClock clock{SystemTime{std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch())}};
    std::unique_ptr<PreferencesLocalStorage> storage;
    std::unique_ptr<UserDataProvider> userStore;
    std::unique_ptr<MiniCrmAPIDataProvider> miniCrm;
    std::unique_ptr<MessengerAPIRepository> repo;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<MessengerRepositoryChatSender> sender;
    std::unique_ptr<DesktopEventsDataProvider> events;
    FakeChatMedia media;
    NoVisitorInsight visitors;
    std::unique_ptr<MessengerDialogChatBloc> bloc;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(ChatLocalStackTest, TheDemoDialogPagesLiveSendsAndSavesItsDraft)
{
    open("d-101");
    const int firstPage = rows();
    EXPECT_EQ(firstPage, 25);

    // Paging back: the list scrolled to its oldest end loads the next page.
    auto* list = qobject_cast<QQuickItem*>(child("chatList"));
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(spinUntil([&] { return rows() > firstPage; }));
    EXPECT_EQ(rows(), 50);

    // The client writes: his message arrives at the bottom (row 0).
    post("/control/messenger/client-says", {{"dialogId", "d-101"}, {"text", "Any news about my parcel?"}});
    ASSERT_TRUE(spinUntil([&] { return rowText(0) == "Any news about my parcel?"; }));

    // The agent types and sends: the text shows once, also after the echo.
    auto* field = qobject_cast<QQuickItem*>(child("composerField"));
    ASSERT_TRUE(field);
    field->forceActiveFocus();
    type("It left the warehouse");
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return rowText(0) == "It left the warehouse"; }));
    spinUntil([] { return false; }, 500ms); // the service's echo comes back meanwhile
    EXPECT_EQ(rowsWith("It left the warehouse"), 1);

    // A typed draft reaches the service once typing stops.
    type("Tomorrow before noon");
    spinUntil([] { return false; }, 200ms);
    EXPECT_EQ(serviceDraft("d-101"), std::nullopt);
    clock.advance(1500ms);
    EXPECT_TRUE(spinUntil([&] { return serviceDraft("d-101") == std::optional<std::string>("Tomorrow before noon"); }));
}

} // namespace
} // namespace tvy::test
