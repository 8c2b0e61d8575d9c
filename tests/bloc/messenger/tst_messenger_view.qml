import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Messenger
import Telvoy.Messenger.Testing

TestCase {
    id: tc
    name: "MessengerView"
    width: 420
    height: 640
    when: windowShown
    visible: true

    MessengerFixture { id: desk }

    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: viewC; MessengerView {} }
    // The stage's links the page is given (the integration pages of a test
    // set them).
    AppLinks { id: stageLinks }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        nav.clear(StackView.Immediate);
    }
    function rows(n, extra) {
        const out = [];
        for (let i = 1; i <= n; ++i)
            out.push(Object.assign({ id: "d-" + i, name: "Client " + i }, extra || {}));
        return out;
    }
    function start(world) {
        desk.start(world);
        const view = nav.push(viewC, { bloc: desk.bloc, links: stageLinks, chatScreens: null, smsChats: null }, StackView.Immediate);
        tryCompare(desk.bloc, "status", world.fail ? MessengerBloc.Error
                                        : world.ketuId === false ? MessengerBloc.NoKetuId : MessengerBloc.Loaded, 5000);
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    function tab(view, name) { return findChild(view, name) }
    function badgeOf(view, name) {
        const b = findChild(tab(view, name), "tabBadge");
        return b && b.visible ? findChild(b, "tabBadgeText").text : "";
    }
    function showTab(view, index) {
        findChild(view, "messengerTabs").currentIndex = index;
        view.Window.window.update(); waitForRendering(view);
    }
    function shot(name) {
        nav.Window.window.update(); waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("messenger_" + name + (Theme.mode === Theme.Dark ? "_dark" : "")));
    }
    function tileOf(view, index) {
        const list = findChild(view, "dialogListView");
        list.positionViewAtIndex(index, ListView.Contain);
        return list.itemAtIndex(index);
    }

    // Without a messenger set up, the hint's three links lead to the
    // configured integration pages of the agent's project.
    function test_setupHintLinksToTheIntegrations() {
        stageLinks.telegramIntegration = "https://app.kelvora.test/integrations/telegram/";
        stageLinks.viberIntegration = "https://app.kelvora.test/integrations/viber/";
        stageLinks.messengerIntegration = "https://app.kelvora.test/integrations/messenger/";
        const view = start({ ketuId: false });
        compare(findChild(view, "integrationLink_Telegram").url, "https://app.kelvora.test/integrations/telegram/1001");
        compare(findChild(view, "integrationLink_Viber").url, "https://app.kelvora.test/integrations/viber/1001");
        compare(findChild(view, "integrationLink_Messenger").url,
                "https://app.kelvora.test/integrations/messenger/1001");
        stageLinks.telegramIntegration = stageLinks.viberIntegration = stageLinks.messengerIntegration = "";
    }

    function test_tabCounts_data() {
        return [
            { tag: "totals", world: { opened: rows(2), openedTotal: 7, project: rows(3), projectTotal: 12 },
              mine: "7", all: "12" },
            { tag: "no total: the loaded rows", world: { opened: rows(2), openedTotal: 0 }, mine: "2", all: "0" },
            { tag: "all not loaded", world: { opened: rows(1), hasAccess: false }, mine: "1", all: "" },
        ];
    }
    function test_tabCounts(row) {
        const view = start(row.world);
        tryCompare(findChild(view, "noDialogsAccess"), "visible", false);
        tryVerify(() => badgeOf(view, "tabAll") === row.all);
        compare(badgeOf(view, "tabMine"), row.mine);
        compare(badgeOf(view, "tabClosed"), "");
    }

    function test_lockedTabHasNoFilterRow() {
        const view = start({ opened: rows(2), hasAccess: false });
        verify(findChild(view, "channelRow").visible);
        for (const index of [1, 2]) {
            showTab(view, index);
            verify(findChild(view, "noDialogsAccess").visible);
            verify(!findChild(view, "channelRow").visible);
        }
        compare(desk.calls("project"), 0);
        shot("locked");
    }

    function test_filterChangeReloadsTheCurrentTab() {
        const view = start({ opened: rows(3), project: rows(2) });
        showTab(view, 1);
        compare(desk.bloc.projectDialogsChannel, MessengerBloc.AllChannels);
        const dropdown = findChild(view, "channelDropdown");
        dropdown.chosen(MessengerBloc.Sms);
        // the tab's list came again for the new channel
        tryCompare(desk.bloc, "projectDialogsChannel", MessengerBloc.Sms);
        compare(findChild(view, "channelTriggerLabel").text, "SMS");
        mouseClick(findChild(view, "channelTrigger"));
        tryVerify(() => findChild(view, "channelMenu").opened);
        shot("all_channel_menu");
        findChild(view, "channelMenu").close();
    }

    function test_onePageRequestAtNinetyPercent() {
        const more = rows(30).map(d => Object.assign(d, { id: "m" + d.id }));
        const view = start({ opened: rows(50), openedTotal: 80, openedHasMore: true, openedMore: more });
        const list = findChild(view, "dialogListView");
        tryVerify(() => list.contentHeight > list.height);
        list.contentY = (list.contentHeight - list.height) * 0.5;
        compare(desk.calls("openedPage"), 0);
        list.contentY = (list.contentHeight - list.height) * 0.95;
        list.contentY = (list.contentHeight - list.height) * 0.96;
        tryVerify(() => desk.calls("openedPage") === 1);
        tryCompare(list, "count", 80);
        wait(50);
        compare(desk.calls("openedPage"), 1);
    }

    function test_refreshHintOnceAfterAMinute() {
        const view = start({ opened: rows(2), project: rows(2) });
        showTab(view, 1);
        // The tab's first load ends the idle wait it started with.
        const list = findChild(view, "messengerDialogList");
        tryVerify(() => list.updatedAt !== "");
        const tip = findChild(view, "refreshTip");
        desk.advance(59000);
        verify(!tip.visible);
        desk.advance(1000);
        tryVerify(() => tip.visible);
        tip.hide();
        tryVerify(() => !tip.visible);
        // once only: a further quiet while brings it no more
        desk.advance(120000);
        wait(50);
        verify(!tip.visible);
    }

    function test_rowTexts_data() {
        return [
            { tag: "draft", d: { draft: "half a thought", unread: 0 }, tab: 0, prefix: "Draft: ", text: "half a thought", badge: false },
            { tag: "draft under unread", d: { draft: "half", unread: 1, last: "news" }, tab: 0, prefix: "", text: "news", badge: true },
            { tag: "you", d: { fromManager: true, last: "done" }, tab: 0, prefix: "You: ", text: "done", badge: false },
            { tag: "colleague", d: { fromManager: true, transferredBy: "Olga P", last: "ok" }, tab: 0, prefix: "Olga P: ", text: "ok", badge: false },
            { tag: "unread on All", d: { unread: 4, last: "hi" }, tab: 1, prefix: "", text: "hi", badge: false },
            { tag: "media", d: { media: "image", last: "" }, tab: 0, prefix: "", text: "Image", badge: false },
            { tag: "media with a caption", d: { media: "video", last: "look" }, tab: 0, prefix: "", text: "Video", badge: false },
            { tag: "media from me", d: { media: "file", fromManager: true, last: "the invoice" }, tab: 0, prefix: "You: ",
              text: "File", badge: false },
            { tag: "markup stays text", d: { name: "<b>x</b><img src=q.png>", last: "<i>y</i>" }, tab: 0, prefix: "", text: "<i>y</i>", badge: false },
        ];
    }
    function test_rowTexts(row) {
        const d = Object.assign({ id: "d-1", name: "Client 1" }, row.d);
        const view = start({ opened: [d], project: [d] });
        showTab(view, row.tab);
        let tile = null;
        tryVerify(() => (tile = tileOf(view, 0)) !== null);
        compare(findChild(tile, "tileSubtitlePrefix").text, row.prefix);
        compare(findChild(tile, "tileSubtitle").text, row.text);
        compare(findChild(tile, "tileUnreadBadge").visible, row.badge);
        compare(findChild(tile, "tileName").text, d.name);
        compare(findChild(tile, "tileName").textFormat, Text.PlainText);
    }

    function test_opensChatsByKind_data() {
        return [
            { tag: "mine", tab: 0, d: { id: "d-1" }, route: "MessengerDialogView", canSend: true },
            { tag: "assigned to someone else", tab: 1, d: { id: "p-1", manager: "Olga", assignedTo: "k-2" }, route: "MessengerDialogView", canSend: false },
            { tag: "assigned to me", tab: 1, d: { id: "p-1", manager: "Me", assignedTo: "k-1001" }, route: "MessengerDialogView", canSend: true },
            { tag: "closed", tab: 2, d: { id: "c-1", closed: true }, route: "MessengerDialogView", canSend: false },
            { tag: "sms on All", tab: 1, d: { id: "p-1", channel: "telnyx" }, route: "SMSMessengerDialogChatView", canSend: false },
            { tag: "sms on Closed", tab: 2, d: { id: "c-1", channel: "telnyx", closed: true }, route: "SMSMessengerDialogChatView", canSend: false },
            { tag: "sms held by a colleague", tab: 1, d: { id: "p-1", channel: "telnyx", manager: "Olga", assignedTo: "k-2" },
              route: "SMSMessengerDialogChatView", canSend: false },
        ];
    }
    function test_opensChatsByKind(row) {
        const world = { opened: rows(1), project: [], closed: [] };
        if (row.tab === 1) world.project = [row.d];
        if (row.tab === 2) world.closed = [row.d];
        if (row.tab === 0) world.opened = [row.d];
        const view = start(world);
        showTab(view, row.tab);
        let tile = null;
        const list = findChild(view, "dialogListView");
        tryVerify(() => (tile = tileOf(view, 0)) !== null, 5000,
                  "tab " + row.tab + " rows " + list.count + " visible " + list.visible + " depth " + nav.depth);
        tile.clicked();
        tryVerify(() => nav.depth === 2);
        compare(nav.currentItem.routeName, row.route);
        compare(nav.currentItem.dialog.canSendMessages, row.canSend);
        // The chat knows who holds the dialog.
        // Nobody holds it: both are empty.
        compare(nav.currentItem.dialog.assignedManagerName, row.d.manager || "");
        compare(nav.currentItem.dialog.assignedManagerId, row.d.manager ? row.d.assignedTo : "");
        nav.currentItem.leave(null);
        tryVerify(() => nav.depth === 1);
    }

    function test_chatActionsAreCarriedOut() {
        const view = start({ opened: rows(3) });
        let tile = null;
        tryVerify(() => (tile = tileOf(view, 1)) !== null);
        mouseClick(tile);
        tryVerify(() => nav.depth === 2);
        nav.currentItem.leave({ close: true });
        tryVerify(() => desk.closedDialogs().length === 1);
        compare(desk.closedDialogs()[0], "d-2");
        tryCompare(findChild(view, "dialogListView"), "count", 2);

        tryVerify(() => (tile = tileOf(view, 0)) !== null);
        mouseClick(tile);
        tryVerify(() => nav.depth === 2);
        nav.currentItem.leave({ transferTo: "k-7", message: "over to you" });
        tryVerify(() => desk.transfers().length === 1);
        compare(desk.transfers()[0], "d-1>k-7:over to you");
        tryVerify(() => host.current && host.current.message === "Dialogue transferred successfully");
    }

    function test_deepLinkDialogNeedsAText() {
        const view = start({ opened: rows(1) });
        const dlg = view.showDeepLinkTextInputDialog("x-1", "client-x-1", null);
        tryVerify(() => dlg.opened);
        const open = findChild(dlg, "deepLinkOpenButton");
        verify(!open.enabled);
        findChild(dlg, "deepLinkTextField").text = "   ";
        verify(!open.enabled);
        findChild(dlg, "deepLinkTextField").text = "Hello";
        verify(open.enabled);
        shot("first_message_dialog");
        // Cancel sends nothing and the modal layer leaves with the dialog
        let gone = false;
        dlg.closed.connect(() => gone = true);
        mouseClick(findChild(dlg, "deepLinkCancelButton"));
        tryVerify(() => gone);
        wait(50);
    }

    function test_screenshots_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }];
    }
    function test_screenshots(row) {
        Theme.mode = row.dark ? Theme.Dark : Theme.Light;
        const mine = [
            { id: "d-1", name: "Olena K", channel: "telegram", unread: 2, last: "Is my parcel here?" },
            { id: "d-2", name: "Ivan", channel: "viber", draft: "I will check and" },
            { id: "d-3", name: "+44 20 7946 0011", channel: "telnyx", fromManager: true, last: "See you tomorrow" },
            { id: "d-4", name: "Marta", channel: "whatsapp", fromManager: true, transferredBy: "Olga P", last: "Done", manager: "Olga P" },
        ];
        let view = start({ opened: mine, openedTotal: 4, withoutManager: 3, project: mine, closed: [
            { id: "c-1", name: "Petro", channel: "facebookmessenger", closed: true, last: "Thanks" }] });
        shot("my_chats");
        showTab(view, 2);
        shot("closed");
        nav.clear(StackView.Immediate);
        view = start({ opened: [], hasAccess: true });
        shot("empty");
        nav.clear(StackView.Immediate);
        start({ ketuId: false });
        shot("setup_hint");
        nav.clear(StackView.Immediate);
        start({ fail: "Service unavailable" });
        shot("error");
    }
}
