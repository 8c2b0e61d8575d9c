// The dialog list over 2,000 dialogs beside, in the same run, a plain
// ListView over a plain model of the same rows (the tile's parts drawn with
// plain items, in the dialog list's viewport) and a bare ListView of Text
// rows over the same names: the time to put the dialogs into the
// controller's list model, the time to merge a real-time first page into it,
// and each list driven from its first row to its last, one and a half views
// a frame (frame times at the 50th, 95th and 99th percentiles, end to end).
// Three rounds unless told (ROUNDS, or the second argument).
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/messenger_list/messenger_list_bench [dialogs] [rounds]

#include "../common/quick_screen.h"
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

// Builds a made-up list of dialogs, hands it to a real MessengerBloc through stub dependencies,
// and times the load, one merged event and three scrolls. dialogAt() makes the same kind of row
// for the initial list and for the merge page, so ids match between them. Source answers the
// bloc's reads and Window keeps the listener through which runRound() delivers the event. Within a
// round the order matters: the dialog list is scrolled first because its size sets the viewport of
// the plain list, and both reference models are filled from the bloc after the merge.
MessengerDialog dialogAt(int i)
{
    static const char* channels[] = {"telegram", "viber", "whatsapp", "chat", "facebookmessenger", "telnyx"};
    MessengerDialog d;
    d.id = "d-" + std::to_string(i);
    d.integrationName = channels[i % 6];
    d.userName = "Client " + std::to_string(i);
    // Every third dialog gets the short text, the others a longer one ending in their index: 3
    // says "Thank you!", 4 ends in "#4". Rows therefore do not all need the same height.
    d.lastMessage = i % 3 ? "Good morning, is my parcel on its way? #" + std::to_string(i) : "Thank you!";
    d.direction = i % 2 ? MessengerDialogChatMessageDirection::fromManager : MessengerDialogChatMessageDirection::fromClient;
    // Runs from 0 to 3, so every fourth dialog (0, 4, 8) has no unread badge to draw.
    d.unreadCount = i % 4;
    // Each dialog is a minute older than the one before, so index order is newest first: dialog
    // 120 lies two hours back. The LL suffix does the product in 64 bits.
    d.lastMessageTime = QDateTime::currentDateTime().addSecs(-60LL * i);
    // Dialogs 0, 7, 14 and so on carry a manager. In the plain list that adds a line and cuts the
    // message to one line.
    if (i % 7 == 0)
        d.assignedManager = MessengerDialogAssignedManager{"k-2", "Olena Koval"};
    return d;
}

// Answers every read at once from the prepared lists.
class Source : public MessengerListSource {
public:
    // runRound() fills this before it makes the bloc. The cached and the fresh read of opened
    // dialogs both answer with it, so they cannot disagree.
    MessengerProjectDialogsResult opened;
    std::optional<User> getUser() override
    {
        User u;
        u.id = 1001;
        u.ketuId = "k-1001";
        return u;
    }
    // The update callback is dropped: the answer is final and no later refresh follows.
    Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(OnUpdate<MessengerProjectDialogsResult>) override
    {
        co_return opened;
    }
    // The same 3 as in the merge page of runRound(), so that event leaves this count unchanged.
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
    // The callback is dropped, so no draft reaches the bloc during a measurement. The returned
    // function has nothing to undo.
    std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)>) override { return [] {}; }
    void removeMedia(std::string) override {}
};

// Reports no open chat and ignores what the bloc reports back. Its one job is to keep the core
// event listener, so that runRound() can play the part of the event stream.
class Window : public MessengerMainWindow {
public:
    std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> l) override
    {
        // Only one listener is kept; a second registration replaces the first. The returned
        // function does not clear it, so it must not be called once the bloc is gone.
        listener = std::move(l);
        return [] {};
    }
    std::string openChatDialogId() const override { return ""; }
    void setOpenChatDialogId(std::string) override {}
    void reportDialogsCount(std::int64_t) override {}
    void reportReady() override {}
    std::function<void(const CoreStreamEvent&)> listener;
};

// Discards listeners, so nothing but the call to window.listener brings an event into the bloc.
class NoEvents : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener>) override {}
    void removeListener(const std::shared_ptr<EventsListener>&) override {}
};

// Checks the condition before each turn of the loop, so one that already holds costs no turn.
// Reaching the limit returns just as success does; a caller that must tell them apart has to test
// the result itself, as runRound() does for the list item.
void spin(const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        bench::turnEventLoop();
}

using bench::create;
using bench::findItem;
using bench::Frames;
using bench::Screen;

// The figures of one round, times in milliseconds. The scroll pair goes to the joint report at the
// end, while bare is printed on the round's own line.
struct Round {
    double loadMs = 0, mergeMs = 0;
    bench::ScrollRound scroll;
    Frames bare;
};

// The plain reference: the tile's parts (channel picture, name and time,
// the last message on up to two lines, the unread badge and the assigned
// manager's line) as plain items over a plain model, in the dialog list's
// viewport.
const QByteArray kPlainList =
    "import QtQuick\nimport Telvoy.Ui\n"
    "Item { required property var rows; required property real listWidth; required property real listHeight\n"
    "ListView { objectName: 'list'; width: listWidth; height: listHeight; model: rows; clip: true\n"
    "delegate: Item { id: row; required property string name; required property string channel;"
    " required property string time; required property string lastMessage; required property var unreadCount;"
    " required property string assignedManager\n"
    " width: ListView.view.width; height: Math.max(icon.height, manager.y + manager.height) + 16\n"
    " Image { id: icon; x: 16; y: 8; width: 40; height: 40; sourceSize.width: 40; sourceSize.height: 40;"
    " source: AppIcons.svgSource(AppIcons.messenger(row.channel), 'transparent', Theme.navigationIcon, Theme.inkSource) }\n"
    " Text { id: nameText; x: 72; y: 8; width: parent.width - x - timeText.width - 24; text: row.name;"
    " elide: Text.ElideRight; font.pixelSize: 16; color: Theme.textPrimary }\n"
    " Text { id: timeText; anchors.right: parent.right; anchors.rightMargin: 16; y: 8; text: row.time;"
    " font.pixelSize: 12; color: Theme.textSecondary }\n"
    " Text { id: subtitle; x: 72; y: nameText.y + nameText.height + 2; width: parent.width - x - 54;"
    " text: row.lastMessage; wrapMode: Text.Wrap; elide: Text.ElideRight;"
    " maximumLineCount: row.assignedManager === '' ? 2 : 1; font.pixelSize: 14; color: Theme.textSecondary }\n"
    " Rectangle { visible: Number(row.unreadCount) > 0; anchors.right: parent.right; anchors.rightMargin: 16;"
    " y: subtitle.y; width: 22; height: 22; radius: 11; color: Theme.primary\n"
    "  Text { anchors.centerIn: parent; text: String(row.unreadCount); font.pixelSize: 14; color: Theme.onPrimary } }\n"
    " Text { id: manager; x: 72; y: subtitle.y + subtitle.height + 2; height: row.assignedManager === '' ? 0 : implicitHeight;"
    " visible: row.assignedManager !== ''; text: row.assignedManager; font.pixelSize: 14; color: Theme.textHint } } } }";

// The stubs are declared before the bloc, so they are destroyed after it. Each list lives in its
// own block, so its screen and items are gone before the next one is built and do not add to its
// frame times.
Round runRound(QQmlEngine& engine, int count)
{
    Round r;
    Source source;
    for (int i = 0; i < count; ++i)
        source.opened.dialogs.push_back(dialogAt(i));
    source.opened.total = count;
    Window window;
    NoEvents events;

    QElapsedTimer t;
    // Started before the bloc is made, so loadMs covers its construction as well as the event loop
    // turns until all rows are in the model.
    t.start();
    auto bloc = makeBloc<MessengerBloc>(source, events, window);
    spin([&] { return bloc->openedDialogs()->rowCount() == count; });
    r.loadMs = double(t.nsecsElapsed()) / 1e6;

    // A real-time first page: 50 dialogs, the last one of the list on top
    // with a new message, the rest as they were.
    CoreDialogsSnapshot snap;
    snap.dialogsWithoutManagerCount = 3;
    snap.total = count;
    // With 2,000 dialogs the page is d-1999 followed by d-0 to d-48. The ids are distinct from a
    // count of 50 on, where the first is d-49.
    snap.openedDialogs.push_back(dialogAt(count - 1));
    // Makes the moved dialog differ from its listed copy: d-1999 goes from 3 unread to 4.
    snap.openedDialogs.front().unreadCount += 1;
    for (int i = 0; i < 49; ++i)
        snap.openedDialogs.push_back(dialogAt(i));
    // Restarted only now, so building the page is not part of mergeMs.
    t.restart();
    window.listener(ChatMessageWSSCoreEvent{snap, {}});
    // The merge counts as done when the dialog from the end of the list stands first in the model.
    spin([&] { return bloc->openedDialogs()->dialogs().front().id == snap.openedDialogs.front().id; });
    r.mergeMs = double(t.nsecsElapsed()) / 1e6;

    // Kept outside the block because the list item is destroyed with it, while the plain list
    // still needs the size.
    QSizeF viewport;
    {
        auto root = create(engine, QUrl("qrc:/bench/List.qml"),
                           "import QtQuick\nimport Telvoy.Messenger\nimport Telvoy.Ui\nItem { required property var bloc\n"
                           "MessengerView { anchors.fill: parent; bloc: parent.bloc; chatScreens: null; smsChats: null\n"
                           "links: AppLinks {} } }",
                           {{"bloc", QVariant::fromValue(bloc.get())}});
        Screen screen(root.get());
        screen.show();
        QQuickItem* list = nullptr;
        // The item may appear before its rows do, so the wait asks for both. It is looked up anew
        // after every settle, since the view may not have built it yet.
        spin([&] {
            screen.settle(1);
            list = findItem(root.get(), "dialogListView");
            return list && list->property("count").toInt() > 0;
        });
        if (!list) {
            std::fprintf(stderr, "messenger_list_bench: no dialog list\n");
            std::exit(1);
        }
        viewport = list->size();
        r.scroll.ours = screen.scroll(list);
    }
    // Taken after the merge, so the plain list shows the same rows in the same order. The role
    // names must match the required properties of the delegate in kPlainList; change them
    // together.
    std::unique_ptr<QStandardItemModel> rows = bench::plainCopy(
        *bloc->openedDialogs(), {"name", "channel", "time", "lastMessage", "unreadCount", "assignedManager"});
    {
        auto plain = create(engine, QUrl("qrc:/bench/List.qml"), kPlainList,
                            {{"rows", QVariant::fromValue(static_cast<QObject*>(rows.get()))},
                             {"listWidth", viewport.width()},
                             {"listHeight", viewport.height()}});
        Screen screen(plain.get());
        screen.show();
        // The model is already full when this list is created, so a fixed settle takes the place
        // of the wait for rows above.
        screen.settle(5);
        r.scroll.plain = screen.scroll(findItem(plain.get(), "list"));
    }
    QStringList names;
    for (const auto& d : bloc->openedDialogs()->dialogs())
        names << d.dialogName();
    // QStringListModel offers its strings under the display role, the name the delegate below
    // requires. It is declared outside the block so that it outlives the view.
    QStringListModel bareModel(names);
    {
        // Fills the whole root instead of the dialog list's viewport, with text rows of a fixed
        // height of 64. It shows the cost of a nearly empty delegate, not of an equal one.
        auto bare = create(engine, QUrl("qrc:/bench/List.qml"),
                           "import QtQuick\nItem { required property var rows\n"
                           "ListView { objectName: 'list'; anchors.fill: parent; model: rows\n"
                           "delegate: Text { required property string display; text: display; width: ListView.view.width;"
                           " height: 64; padding: 8 } } }",
                           {{"rows", QVariant::fromValue(static_cast<QObject*>(&bareModel))}});
        Screen screen(bare.get());
        screen.show();
        screen.settle(5);
        r.bare = screen.scroll(findItem(bare.get(), "list"));
    }
    (void)bloc->close();
    // A list that drew no frame measured nothing: the bench fails.
    if (r.scroll.ours.frames.empty() || r.scroll.plain.frames.empty()) {
        std::fprintf(stderr, "messenger_list_bench: %s drew no frames\n",
                     r.scroll.ours.frames.empty() ? "MessengerView" : "the plain list");
        std::exit(1);
    }
    return r;
}

int run(int count, int roundCount)
{
    // One engine serves all rounds, so what it caches in the first is there for the later ones.
    // installUi() comes before any QML is created from it.
    QQmlEngine engine;
    ui::installUi(engine);
    std::vector<Round> rounds;
    for (int i = 0; i < roundCount; ++i) {
        rounds.push_back(runRound(engine, count));
        // Progress goes to stderr, which leaves stdout to the results alone.
        std::fprintf(stderr, "round %d done\n", i + 1);
    }
    std::printf("%d dialogs\n", count);
    std::vector<bench::ScrollRound> scrolls;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const Round& r = rounds[i];
        std::printf("  %zu into the list model %.1f ms, a real-time page merged %.1f ms; bare list: p50 %.2f ms,"
                    " end to end %.0f ms\n",
                    i + 1, r.loadMs, r.mergeMs, bench::percentile(r.bare.frames, 0.5), r.bare.endToEndMs);
        // Gathers the pairs of all rounds, so that reportScroll() can set the two lists against
        // each other over the whole run.
        scrolls.push_back(r.scroll);
    }
    bench::reportScroll("the dialog list", "MessengerView", scrolls);
    return 0;
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Qt Quick Controls takes its style when its QML is first loaded, so this must come before
    // run() creates any.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    return tvy::run(argc > 1 ? std::atoi(argv[1]) : 2000, tvy::bench::rounds(argc, argv, 2));
}
