// The dialog list over 2,000 dialogs beside a bare ListView of plain Text
// rows over the same names, in one run: the time to put the dialogs into the
// controller's list model, the time to merge a real-time first page into it,
// and frame times while each list is flicked from its first row to its last.
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/messenger_list/messenger_list_bench [dialogs]

#include "bloc/messenger/messenger_bloc.h"
#include "ui/setup/ui_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace tvy {
namespace {

MessengerDialog dialogAt(int i)
{
    static const char* channels[] = {"telegram", "viber", "whatsapp", "chat", "facebookmessenger", "telnyx"};
    MessengerDialog d;
    d.id = "d-" + std::to_string(i);
    d.integrationName = channels[i % 6];
    d.userName = "Client " + std::to_string(i);
    d.lastMessage = i % 3 ? "Good morning, is my parcel on its way? #" + std::to_string(i) : "Thank you!";
    d.direction = i % 2 ? MessengerDialogChatMessageDirection::fromManager : MessengerDialogChatMessageDirection::fromClient;
    d.unreadCount = i % 4;
    d.lastMessageTime = QDateTime::currentDateTime().addSecs(-60LL * i);
    if (i % 7 == 0)
        d.assignedManager = MessengerDialogAssignedManager{"k-2", "Olena Koval"};
    return d;
}

// Answers every read at once from the prepared lists.
class Source : public MessengerListSource {
public:
    MessengerProjectDialogsResult opened;
    std::optional<User> getUser() override
    {
        User u;
        u.id = 1001;
        u.ketuId = "k-1001";
        return u;
    }
    Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(OnUpdate<MessengerProjectDialogsResult>) override
    {
        co_return opened;
    }
    Task<std::int64_t> getCachedDialogsWithoutManager(OnUpdate<std::int64_t>) override { co_return 3; }
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(MessengerProjectDialogChannel, std::optional<std::int64_t>,
                                                                  std::optional<std::int64_t>) override
    {
        co_return opened;
    }
    Task<void> updateCachedOpenedDialogs(MessengerProjectDialogsResult) override { co_return; }
    Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel, std::int64_t) override
    {
        co_return MessengerProjectDialogsResult{};
    }
    Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel, std::int64_t) override
    {
        co_return MessengerProjectDialogsResult{};
    }
    Task<std::string> assignFreeDialogToManager() override { co_return ""; }
    Task<bool> closeDialog(std::string) override { co_return true; }
    Task<bool> transferDialog(std::string, std::optional<std::string>, std::int64_t, std::string) override
    {
        co_return true;
    }
    Task<std::string> getExternalClientIdByDialogId(std::string) override { co_return ""; }
    Task<MessengerDialog> findOpenDialogByExternalClientId(std::string) override { co_return MessengerDialog{}; }
    Task<void> initiateNewDialogByManager(std::string, std::string) override { co_return; }
    std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)>) override { return [] {}; }
    void removeMedia(std::string) override {}
};

class Window : public MessengerMainWindow {
public:
    std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> l) override
    {
        listener = std::move(l);
        return [] {};
    }
    std::string openChatDialogId() const override { return ""; }
    void setOpenChatDialogId(std::string) override {}
    void reportDialogsCount(std::int64_t) override {}
    void reportReady() override {}
    std::function<void(const CoreStreamEvent&)> listener;
};

class NoEvents : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener>) override {}
    void removeListener(const std::shared_ptr<EventsListener>&) override {}
};

void spin(const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Shows `qml` with `props`, then flicks its ListView (objectName "list") from
// the first row to the last, a screen and a half per frame: frame times.
std::vector<double> flick(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& props)
{
    QQuickWindow window;
    window.resize(420, 720);
    std::vector<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { stamps.push_back(clock.nsecsElapsed()); });
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/bench/List.qml"));
    // Qt 6.4 crashes making a component that did not load: its errors instead.
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(props)));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    spin([&] { return !stamps.empty(); });
    auto* list = root->findChild<QQuickItem*>("list");
    if (!list)
        list = root->findChild<QQuickItem*>("dialogListView");
    if (!list) {
        std::fprintf(stderr, "no list view in the component\n");
        return {};
    }
    spin([&] { list->setProperty("contentY", 0); window.update(); return list->property("count").toInt() > 0; }, 5000);
    stamps.clear();
    for (int guard = 0; guard < 100000 && !list->property("atYEnd").toBool(); ++guard) {
        list->setProperty("contentY", list->property("contentY").toDouble() + 1080);
        const std::size_t before = stamps.size();
        spin([&] { window.update(); return stamps.size() > before; });
    }
    std::vector<double> frames;
    for (std::size_t i = 1; i < stamps.size(); ++i)
        frames.push_back((stamps[i] - stamps[i - 1]) / 1e6);
    return frames;
}

void report(const char* name, const std::vector<double>& f)
{
    std::printf("%-12s flick to the last row: %5zu frames, median %6.2f ms, p95 %6.2f ms, max %7.2f ms\n", name,
                f.size(), percentile(f, 0.5), percentile(f, 0.95), f.empty() ? 0 : *std::max_element(f.begin(), f.end()));
}

int run(int count)
{
    QQmlEngine engine;
    ui::installUi(engine);
    Source source;
    for (int i = 0; i < count; ++i)
        source.opened.dialogs.push_back(dialogAt(i));
    source.opened.total = count;
    Window window;
    NoEvents events;

    QElapsedTimer t;
    t.start();
    auto bloc = makeBloc<MessengerBloc>(source, events, window);
    spin([&] { return bloc->openedDialogs()->rowCount() == count; });
    const double loadMs = t.nsecsElapsed() / 1e6;

    // A real-time first page: 50 dialogs, the last one of the list on top
    // with a new message, the rest as they were.
    CoreDialogsSnapshot snap;
    snap.dialogsWithoutManagerCount = 3;
    snap.total = count;
    snap.openedDialogs.push_back(dialogAt(count - 1));
    snap.openedDialogs.front().unreadCount += 1;
    for (int i = 0; i < 49; ++i)
        snap.openedDialogs.push_back(dialogAt(i));
    t.restart();
    window.listener(ChatMessageWSSCoreEvent{snap, {}});
    spin([&] { return bloc->openedDialogs()->dialogs().front().id == snap.openedDialogs.front().id; });
    const double mergeMs = t.nsecsElapsed() / 1e6;

    const auto view = flick(engine,
                            "import QtQuick\nimport Telvoy.Messenger\nimport Telvoy.Ui\nItem { required property var bloc\n"
                            "MessengerView { anchors.fill: parent; bloc: parent.bloc; chatScreens: null; smsChats: null\n"
                            "links: AppLinks {} } }",
                            {{"bloc", QVariant::fromValue(bloc.get())}});
    QStringList names;
    for (const auto& d : bloc->openedDialogs()->dialogs())
        names << d.dialogName();
    QStringListModel bareModel(names);
    const auto bare = flick(engine,
                            "import QtQuick\nItem { required property var rows\n"
                            "ListView { objectName: 'list'; anchors.fill: parent; model: rows\n"
                            "delegate: Text { required property string display; text: display; width: ListView.view.width;"
                            " height: 64; padding: 8 } } }",
                            {{"rows", QVariant::fromValue(static_cast<QObject*>(&bareModel))}});

    (void)bloc->close();
    // A list that did not load or drew no frame measured nothing: the bench fails.
    if (view.empty() || bare.empty()) {
        std::fprintf(stderr, "messenger_list_bench: %s drew no frames\n", view.empty() ? "MessengerView" : "the bare list");
        return 1;
    }
    std::printf("%d dialogs: into the list model %.1f ms, a real-time page merged %.1f ms\n", count, loadMs, mergeMs);
    report("MessengerView", view);
    report("bare", bare);
    return 0;
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    return tvy::run(argc > 1 ? std::atoi(argv[1]) : 2000);
}
