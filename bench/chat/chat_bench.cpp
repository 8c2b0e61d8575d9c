// The chat view over a dialog of 10,000 messages beside, in the same run, a
// plain ListView over a plain model of the same rows (a bubble with the text
// and the time, the day's separator, drawn with plain items) and a bare
// ListView of plain Text rows over the same texts: time to the first frame,
// frame times while the list is driven to its oldest message (50th, 95th and
// 99th percentiles), and the time from a "message_from_ketu" frame of the
// event channel to its row on screen.
//
// Three rounds unless told (ROUNDS, or the second argument); each ratio is
// taken within its round.
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/chat/chat_bench [messages] [rounds]

#include "bloc/messenger_dialog/chat_list_service.h"
#include "data_providers/events/desktop_events_data_provider.h"
#include "ui/chat/chat_items_model.h"
#include "../common/quick_screen.h"
#include "ui/setup/ui_setup.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

class NoMedia : public ChatMediaSource {
public:
    std::function<void()> dialogMediaStream(std::string, DialogMediaListener) override { return [] {}; }
    void requestMediaFiles(std::string, std::vector<MessengerDialogChatMessage>) override {}
    Task<void> uploadMediaFiles(std::string, std::vector<PlatformMediaFile>) override { co_return; }
    Task<bool> isStored(std::string) override { co_return false; }
    void clearMediaCache() override {}
    Task<QString> copyFileToAppMemory(std::string, QString) override { co_return QString(); }
    Task<QString> copyVirtualFileToAppMemory(QByteArray, std::string, QString) override { co_return QString(); }
    void startManualDownload(std::string, MessengerDialogMedia) override {}
    Task<void> cancelDownload(std::string, MessengerDialogMedia) override { co_return; }
};

class NoSender : public ChatMessageSender {
public:
    Task<bool> sendMessage(std::string, std::string, std::string) override { co_return true; }
    Task<bool> requestPhoneNumber(std::string, std::string) override { co_return true; }
};

std::string textOf(int i)
{
    static const char* parts[] = {"Good morning, is my parcel on its way?", "Yes, it left the warehouse yesterday.",
                                  "Could you send the invoice again, please? The first one had a typo in the address.",
                                  "Sure.", "Thank you very much for your help!"};
    return std::string(parts[i % 5]) + " #" + std::to_string(i);
}

std::vector<MessengerDialogChatMessage> history(int n)
{
    std::vector<MessengerDialogChatMessage> out;
    const QDateTime newest = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < n; ++i) { // newest first
        MessengerDialogChatMessage m;
        m.id = "m-" + std::to_string(i);
        m.text = textOf(i);
        m.direction = i % 2 ? MessengerDialogChatMessageDirection::fromManager
                            : MessengerDialogChatMessageDirection::fromClient;
        m.timestamp.date = newest.addSecs(-90LL * i).toString("yyyy-MM-dd HH:mm:ss").toStdString();
        out.push_back(std::move(m));
    }
    return out;
}

struct Figures {
    double firstFrameMs = 0;
    bench::Frames drive; // to the oldest message
    double liveMs = 0;
};

void spinFor(QQuickWindow& w, const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        w.update();
        bench::turnEventLoop();
    }
}

// Shows `qml` (a ListView named "list" inside), measures, and calls `live`
// to add one message; `shown` tells when the new row's text is on screen.
// Without `live`, only the first frame is measured.
Figures measure(QQmlEngine& engine, const QByteArray& qml, QObject* model, const std::function<void()>& live,
                const std::function<bool(QQuickItem*)>& shown)
{
    Figures f;
    QQuickWindow window;
    window.resize(480, 720);
    int frames = 0;
    QElapsedTimer clock;
    std::vector<qint64> stamps;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        ++frames;
        stamps.push_back(clock.nsecsElapsed());
    });
    clock.start();
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/bench/Chat.qml"));
    if (component.isError())
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::unique_ptr<QQuickItem> root(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"rows", QVariant::fromValue(model)}})));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return f;
    }
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    spinFor(window, [&] { return frames > 0; });
    f.firstFrameMs = stamps.empty() ? 0 : stamps.front() / 1e6;
    if (!live)
        return f;

    // Drive the list to its oldest message, one screen and a half per frame.
    auto* list = root->findChild<QQuickItem*>("list");
    stamps.clear();
    QElapsedTimer all;
    all.start();
    for (int guard = 0; guard < 100000; ++guard) {
        if (list->property("atYBeginning").toBool())
            break;
        const double y = list->property("contentY").toDouble();
        list->setProperty("contentY", std::max(list->property("originY").toDouble(), y - 1080));
        const int before = frames;
        spinFor(window, [&] { return frames > before; });
    }
    f.drive.endToEndMs = double(all.nsecsElapsed()) / 1e6;
    for (std::size_t i = 1; i < stamps.size(); ++i)
        f.drive.frames.push_back(double(stamps[i] - stamps[i - 1]) / 1e6);

    // Back at the newest end, a live message arrives.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    const int settled = frames;
    spinFor(window, [&] { return frames > settled + 2; });
    QElapsedTimer t;
    t.start();
    live();
    spinFor(window, [&] { return shown(list); });
    const int drawn = frames;
    spinFor(window, [&] { return frames > drawn; });
    f.liveMs = t.nsecsElapsed() / 1e6;
    return f;
}

using bench::percentile;

void report(const char* name, const Figures& f)
{
    const std::vector<double>& v = f.drive.frames;
    std::printf("  %-10s first frame %7.1f ms | drive to oldest: %5zu frames, p50 %6.2f ms, p95 %6.2f ms, p99 %6.2f ms,"
                " end to end %6.0f ms | live message to screen %6.2f ms\n",
                name, f.firstFrameMs, v.size(), percentile(v, 0.5), percentile(v, 0.95), percentile(v, 0.99),
                f.drive.endToEndMs, f.liveMs);
}

struct Round {
    Figures chat, again, plain, bare;
};

// Lowest and highest of `f` over the rounds.
template <class F>
std::pair<double, double> range(const std::vector<Round>& rounds, F&& f)
{
    double lo = 1e18, hi = -1e18;
    for (const Round& r : rounds) {
        lo = std::min(lo, f(r));
        hi = std::max(hi, f(r));
    }
    return {lo, hi};
}

bool hasRowText(QQuickItem* list, const QString& text, const char* role)
{
    for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems())
        if (row->property(role).toString() == text)
            return true;
    return false;
}

Round runRound(QQmlEngine& engine, int count)
{
    const std::vector<MessengerDialogChatMessage> messages = history(count);
    const QString liveText = QStringLiteral("Any news about my parcel?");
    json message = json::object();
    message["message_id"] = 999999;
    message["text"] = liveText.toStdString();
    message["system"] = false;
    message["direction"] = 1;
    message["timestamp"] = json{{"date", "2026-12-16 10:00:00"}, {"timezone_type", 3}, {"timezone", "UTC"}};
    message["dialog_session_id"] = "";
    json body = json::object();
    body["dialog_id"] = "d-1";
    body["lastMessage"] = json::array({message});
    body["client"] = "olena";
    body["unread_count"] = 1;
    json frame = json::object();
    frame["eventid"] = "message_from_ketu";
    frame["text"] = body;
    const QString frameText = QString::fromStdString(frame.dump());

    // The chat: event channel -> listener record -> chat list service -> model -> ChatView.
    NoMedia media;
    NoSender sender;
    ChatListService service(ChatUser{"d-1", "Olena"}, "d-1", ChatUser{"k-1001", ""}, media, sender);
    ChatItemsModel model;
    model.setUserId("k-1001");
    auto stop = service.listen([&](const ChatItems& items) { model.setItems(*items); });
    service.requestChat(messages);
    DesktopEventsDataProvider events(DesktopEventsDataProvider::Addresses{});
    auto record = std::make_shared<EventsListener>();
    record->onChatMessage = [&](const MessengerWSSDialogChat& chat) {
        if (!chat.lastMessages.empty())
            service.onRecieveNewMessage(chat.lastMessages.back());
    };
    events.addListener(record);
    const QByteArray chatQml = "import QtQuick\nimport Telvoy.Ui\nItem { required property var rows\n"
                               "ChatView { anchors.fill: parent; model: rows; Component.onCompleted: list.objectName = 'list' } }";
    const Figures chat = measure(
        engine, chatQml, &model, [&] { events.onData(frameText, true); },
        [&](QQuickItem* list) { return hasRowText(list, liveText, "text"); });
    // The chat opened again: its types, the controls' style and the fonts are
    // loaded by now, as they are in the program once any screen has shown.
    const Figures again = measure(engine, chatQml, &model, {}, {});

    // The plain list: the same rows from a plain model, drawn with plain
    // items in the same places (the floor a chat's rows can be held to).
    std::unique_ptr<QStandardItemModel> plainModel =
        bench::plainCopy(model, {"text", "isOwn", "time", "separator", "gap"});
    events.removeListener(record);
    auto plainRecord = std::make_shared<EventsListener>();
    plainRecord->onChatMessage = [&](const MessengerWSSDialogChat& chat) {
        auto* row = new QStandardItem;
        const QHash<int, QByteArray> roles = plainModel->roleNames();
        row->setData(QString::fromStdString(chat.lastMessages.back().text), roles.key("text"));
        row->setData(false, roles.key("isOwn"));
        row->setData(QStringLiteral("10:00"), roles.key("time"));
        row->setData(QString(), roles.key("separator"));
        row->setData(8, roles.key("gap"));
        plainModel->insertRow(0, row);
    };
    events.addListener(plainRecord);
    const Figures plain = measure(
        engine,
        "import QtQuick\nimport Telvoy.Ui\nItem { required property var rows\n"
        "ListView { objectName: 'list'; anchors.fill: parent; model: rows; clip: true;"
        " verticalLayoutDirection: ListView.BottomToTop\n"
        "delegate: Item { id: row; required property string text; required property bool isOwn;"
        " required property string time; required property string separator; required property int gap\n"
        " readonly property real maxBubble: width * 0.85\n"
        " width: ListView.view.width; height: bubble.y + bubble.height\n"
        " Text { id: day; visible: row.separator.length > 0; y: row.gap + 8; anchors.horizontalCenter: parent.horizontalCenter;"
        " text: row.separator; font.pixelSize: 12; color: Theme.grey }\n"
        " Rectangle { id: bubble; y: row.gap + (day.visible ? day.height + 16 : 0);"
        " x: row.isOwn ? row.width - width - 8 : 8; radius: 16; color: row.isOwn ? Theme.primary : Theme.fieldBackground\n"
        "  width: Math.min(row.maxBubble, Math.max(body.width, stamp.implicitWidth) + 32); height: stamp.y + stamp.height + 8\n"
        "  Text { id: body; x: 16; y: 8; width: Math.min(implicitWidth, row.maxBubble - 32); wrapMode: Text.Wrap;"
        " text: row.text; font.pixelSize: 14; color: row.isOwn ? Theme.onPrimary : Theme.textPrimary }\n"
        "  Text { id: stamp; anchors.right: parent.right; anchors.rightMargin: 16; y: body.y + body.height + 2;"
        " text: row.time; font.pixelSize: 10; color: row.isOwn ? Theme.onPrimary : Theme.textSecondary } } } } }",
        plainModel.get(), [&] { events.onData(frameText, true); },
        [&](QQuickItem* list) { return hasRowText(list, liveText, "text"); });

    // The bare list: the same texts as plain Text rows.
    QStringList texts;
    for (const auto& m : messages)
        texts << QString::fromStdString(m.text);
    QStringListModel bareModel(texts);
    auto bareRecord = std::make_shared<EventsListener>();
    events.removeListener(plainRecord);
    bareRecord->onChatMessage = [&](const MessengerWSSDialogChat& chat) {
        bareModel.insertRows(0, 1);
        bareModel.setData(bareModel.index(0), QString::fromStdString(chat.lastMessages.back().text));
    };
    events.addListener(bareRecord);
    const Figures bare = measure(
        engine,
        "import QtQuick\nItem { required property var rows\n"
        "ListView { objectName: 'list'; anchors.fill: parent; model: rows; verticalLayoutDirection: ListView.BottomToTop\n"
        "delegate: Text { required property string display; property string text: display; width: ListView.view.width;"
        " wrapMode: Text.Wrap; padding: 8 } } }",
        &bareModel, [&] { events.onData(frameText, true); },
        [&](QQuickItem* list) { return hasRowText(list, liveText, "display"); });

    stop();
    return {chat, again, plain, bare};
}

// A chat is opened from the dialog list: by then the program has shown
// the controls of the list's screen, and its style is loaded. The bench
// shows them once before the first round, so that the first opening
// weighs what the chat itself brings.
void showTheListsControls(QQmlEngine& engine)
{
    auto root = bench::create(engine, QUrl("qrc:/bench/Controls.qml"),
                              "import QtQuick\nimport QtQuick.Controls\nimport Telvoy.Ui\n"
                              "Column { TabBar { TabButton { text: 'My chats' } } ToolButton { text: 'r' }"
                              " ProgressBar { indeterminate: true } BusyIndicator {} TextField {} AppText { text: 'x' }"
                              " Dialog { title: 'x'; standardButtons: Dialog.Ok } }",
                              {});
    bench::Screen screen(root.get());
    screen.show();
    screen.settle(3);
}

// The main page makes the chat's types ready in the background once it has
// settled after sign-in (ChatWarmUp): by the first opening they are loaded,
// as they are here before the first round.
void warmTheChat(QQmlEngine& engine)
{
    auto root = bench::create(engine, QUrl("qrc:/bench/WarmUp.qml"),
                              "import QtQuick\nimport Telvoy.Ui\nItem { ChatWarmUp { objectName: 'warm'; active: true } }",
                              {});
    bench::Screen screen(root.get());
    screen.show();
    QObject* warm = root->findChild<QObject*>("warm");
    QElapsedTimer t;
    t.start();
    while (warm && !warm->property("ready").toBool() && t.elapsed() < 30000)
        screen.settle(1);
}

int run(int count, int roundCount)
{
    QQmlEngine engine;
    ui::installUi(engine);
    showTheListsControls(engine);
    warmTheChat(engine);
    std::vector<Round> rounds;
    for (int i = 0; i < roundCount; ++i) {
        rounds.push_back(runRound(engine, count));
        std::fprintf(stderr, "round %d done\n", i + 1);
    }
    std::printf("%d messages, %zu rounds (the dialog list's controls shown and the chat's types made ready first, as"
                " the main page does; round 1 opens the chat first in the engine)\n",
                count, rounds.size());
    std::vector<bench::ScrollRound> drives;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const Round& r = rounds[i];
        std::printf("round %zu\n", i + 1);
        report("ChatView", r.chat);
        std::printf("  %-10s first frame %7.1f ms (opened again)\n", "ChatView", r.again.firstFrameMs);
        report("plain", r.plain);
        report("bare", r.bare);
        drives.push_back({r.chat.drive, r.plain.drive});
    }
    bench::reportScroll("to the oldest message", "ChatView", drives);
    const auto first = range(rounds, [](const Round& r) { return r.chat.firstFrameMs / r.plain.firstFrameMs; });
    const auto again = range(rounds, [](const Round& r) { return r.again.firstFrameMs / r.plain.firstFrameMs; });
    const auto later = rounds.size() > 1 ? range(std::vector<Round>(rounds.begin() + 1, rounds.end()),
                                                 [](const Round& r) { return r.chat.firstFrameMs / r.plain.firstFrameMs; })
                                         : first;
    const auto live = range(rounds, [](const Round& r) { return r.chat.liveMs / r.plain.liveMs; });
    std::printf("first frame / plain: %.2f-%.2f (rounds after the first %.2f-%.2f; opened again %.2f-%.2f), target 3\n",
                first.first, first.second, later.first, later.second, again.first, again.second);
    std::printf("live message / plain append: %.2f-%.2f, target 2\n", live.first, live.second);
    return 0;
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    return tvy::run(count, tvy::bench::rounds(argc, argv, 2));
}
