import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.SmsMessengerDialogChat
import Telvoy.SmsMessengerDialogChat.Testing

TestCase {
    id: tc
    name: "SMSMessengerDialogChatView"
    width: 420
    height: 640
    when: windowShown
    visible: true

    SmsChatViewFixture { id: desk }
    // What the pages asked of the main window's navigation: [name, args...]
    // with the opener last, and the callback handed along.
    QtObject {
        id: asks
        property var list: []
        property var callback: null
        function add(entry, callback) {
            asks.list = asks.list.concat([entry]);
            asks.callback = callback;
        }
        function clear() {
            asks.list = [];
            asks.callback = null;
        }
        property Connections requests: Connections {
            target: desk.navigation
            function onVistrelInfoRequested(clientId, number) { asks.add(["vistrelInfo", clientId, number], null); }
            function onCreateContactRequested(clientId, name, number, newClient, closesSheetBelow, opener, onClosed) {
                asks.add(["createContact", clientId, number, opener], onClosed);
            }
            function onAddToExistingRequested(number, opener, onClosed) {
                asks.add(["addToExisting", number, opener], onClosed);
            }
            function onEditContactRequested(clientId, number, opener, onClosed) {
                asks.add(["editContact", clientId, number, opener], onClosed);
            }
            function onCallViewRequested(number) { asks.add(["callView", number], null); }
            function onTransferRequested(number, dialogId, managerId, done) {
                asks.add(["transfer", number, dialogId, managerId], done);
            }
        }
    }

    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        Item { id: root }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: viewC; SMSMessengerDialogChatView {} }
    AppLinks { id: stageLinks; support: "https://support.example" }
    TextEdit { id: pasteBox; visible: false }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        nav.clear(StackView.Immediate);
        nav.push(root, {}, StackView.Immediate);
        asks.clear();
    }
    // Opens the page over a fresh world and waits until it settled.
    function open(world, options) {
        const o = options || {};
        desk.start(world || {});
        const phone = o.noDialog ? desk.phoneWithoutDialog() : desk.phoneWithDialog();
        const chat = desk.open(phone, o.dialogId || "", o.canSend === undefined ? true : o.canSend, o.closed === true);
        const view = nav.push(viewC, { chat: chat, screens: null, links: stageLinks, navigation: desk.navigation },
                              StackView.Immediate);
        tryVerify(() => chat.status !== SMSMessengerDialogChatBloc.Loading, 5000);
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    function composerOf(view) { return findChild(view, "composerField") }
    function shot(name) {
        nav.Window.window.update(); waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("sms_chat_" + name + (Theme.mode === Theme.Dark ? "_dark" : "")));
    }

    // The page's actions menu, opened; its shown entries as "text" or
    // "text (off)" for a disabled one.
    function openMenu(view) {
        findChild(view, "smsMenuButton").clicked();
        const menu = findChild(view, "smsActionsMenu");
        tryVerify(() => menu.opened);
        return menu;
    }
    function shownEntries(menu) {
        const out = [];
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            out.push(item.text + (item.enabled ? "" : " (off)"));
        }
        return out;
    }
    function entry(menu, text) {
        for (let i = 0; i < menu.count; ++i)
            if (menu.itemAt(i).text === text)
                return menu.itemAt(i);
        return null;
    }

    function test_actionsMenu_data() {
        return [
            { tag: "archived", world: { archived: true }, opts: { dialogId: "sms-a", canSend: false, closed: true },
              writable: false, entries: ["Call", "Create contact", "Add to existing"] },
            { tag: "open dialog", world: {}, opts: {}, writable: true,
              entries: ["Call", "Create contact", "Add to existing", "Vistrel info", "Transfer dialog"] },
            { tag: "no chat", world: {}, opts: { noDialog: true }, writable: false,
              entries: ["Call", "Create contact", "Add to existing", "No vistrel info (off)", "Transfer dialog (off)"] },
            { tag: "known client", world: { client: "Pavlo Demchenko" }, opts: {}, writable: true,
              entries: ["Call", "Edit contact", "Vistrel info", "Transfer dialog"] },
        ];
    }
    function test_actionsMenu(row) {
        const view = open(row.world, row.opts);
        compare(view.chat.status, SMSMessengerDialogChatBloc.Loaded);
        // Only an open dialog the manager writes in can be ended or written to.
        compare(findChild(view, "smsCloseDialog").visible, row.writable);
        compare(findChild(view, "composer").visible, row.opts.closed !== true);
        const menu = openMenu(view);
        compare(shownEntries(menu), row.entries);
        if (row.tag === "no chat")
            shot("menu_no_chat");
        menu.close();
    }

    // Each entry asks the other screens for its page with the chat's
    // numbers, the contact pages with the chat as their opener; a contact
    // saved there, or the picker closed, loads the chat anew; a cancelled
    // form does not.
    function test_menuChoices_data() {
        return [
            { tag: "visitor insight", entry: "Vistrel info", asked: ["vistrelInfo", "", "+380501112233"] },
            { tag: "create contact", entry: "Create contact", asked: ["createContact", "", "+380501112233"],
              closedWith: [null, true] },
            { tag: "add to existing", entry: "Add to existing", asked: ["addToExisting", "+380501112233"],
              closedWith: [undefined] },
            { tag: "edit contact", world: { client: "Pavlo Demchenko" }, entry: "Edit contact",
              asked: ["editContact", "77", "+380501112233"], closedWith: [false, true] },
        ];
    }
    function test_menuChoices(row) {
        const view = open(row.world || {});
        const menu = openMenu(view);
        entry(menu, row.entry).triggered();
        verify(view.chat.opener !== null);
        compare(asks.list, [row.closedWith ? row.asked.concat([view.chat.opener]) : row.asked]);
        if (!row.closedWith)
            return;
        const onClosed = asks.callback;
        const loads = desk.calls("getActiveIntegrations");
        for (const result of row.closedWith)
            onClosed(result);
        tryVerify(() => desk.calls("getActiveIntegrations") > loads, 5000);
        tryVerify(() => view.chat.status === SMSMessengerDialogChatBloc.Loaded, 5000);
        compare(desk.calls("getActiveIntegrations"), loads + 1);
    }

    // "Transfer dialog" asks for the colleague with the dialog and the
    // manager it goes from; the choice leaves the page with it, a dismissed
    // sheet keeps the page.
    function test_transfer() {
        const view = open({});
        const finished = createTemporaryObject(spyC, tc, { target: view, signalName: "finished" });
        entry(openMenu(view), "Transfer dialog").triggered();
        compare(asks.list, [["transfer", "+380501112233", "sms-a", "k-1001"]]);
        asks.callback(null);
        compare(nav.currentItem, view);
        entry(openMenu(view), "Transfer dialog").triggered();
        asks.callback({ toManagerId: "k-2001", message: "Please take it" });
        tryCompare(finished, "count", 1);
        compare(finished.signalArguments[0][0],
                { transferTo: "k-2001", message: "Please take it", dialogId: "sms-a" });
        compare(nav.currentItem, root);
    }
    Component { id: spyC; SignalSpy {} }

    // Ending the conversation asks first: plainly, or with the warning that
    // the unsent text goes; confirmed, the draft is cleared with it and the
    // page leaves with the close; cancelled, nothing happens.
    function test_endConversation_data() {
        return [
            { tag: "plain", typed: "", confirm: true, title: "Are you sure you want to end the conversation?",
              yes: "Yes", no: "No", draftsCleared: 0 },
            { tag: "unsent text", typed: "Half a thought", confirm: true,
              title: "You have an unsent message. If you close the chat now, it will be deleted",
              yes: "Close and delete", no: "Return to chat", draftsCleared: 1 },
            { tag: "cancelled", typed: "Half a thought", confirm: false,
              title: "You have an unsent message. If you close the chat now, it will be deleted",
              yes: "Close and delete", no: "Return to chat", draftsCleared: 0 },
        ];
    }
    function test_endConversation(row) {
        const view = open({});
        const finished = createTemporaryObject(spyC, tc, { target: view, signalName: "finished" });
        composerOf(view).text = row.typed;
        findChild(view, "smsCloseDialog").clicked();
        const alert = findChild(view, "endConversationAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert.contentItem, "endConversationTitle").text, row.title);
        compare(findChild(alert.contentItem, "endConversationConfirm").label, row.yes);
        compare(findChild(alert.contentItem, "endConversationCancel").label, row.no);
        findChild(alert.contentItem, row.confirm ? "endConversationConfirm" : "endConversationCancel").clicked();
        tryVerify(() => !alert.visible);
        if (row.confirm) {
            tryCompare(finished, "count", 1);
            compare(finished.signalArguments[0][0], { close: true, dialogId: "sms-a" });
            tryVerify(() => desk.calls("saveDraft") === row.draftsCleared, 5000);
        } else {
            compare(finished.count, 0);
            compare(nav.currentItem, view);
        }
        // Nothing but the cleared draft was saved (the typing's draft waits).
        compare(desk.calls("saveDraft"), row.draftsCleared);
    }

    function test_draftPrefillOnlyWithoutFocus() {
        const view = open({ draft: "Saved draft" });
        const field = composerOf(view);
        tryCompare(field, "text", "Saved draft");
        // While the manager types, a new state does not overwrite the text.
        field.forceActiveFocus();
        field.text = "I am typing";
        view.chat.reload();
        tryVerify(() => view.chat.status === SMSMessengerDialogChatBloc.Loaded && composerOf(view) !== null);
        compare(composerOf(view).text, "I am typing");
        compare(desk.calls("saveDraft"), 0);
    }

    function test_longPressCopiesTheDigits() {
        const view = open({});
        const phone = findChild(view, "smsPhone");
        compare(phone.text, view.chat.displayPhone);
        mousePress(phone);
        tryVerify(() => host.current && host.current.message === "Number copied to clipboard", 3000);
        mouseRelease(phone);
        pasteBox.text = "";
        pasteBox.paste();
        compare(pasteBox.text, "+380501112233");
    }

    function test_overTheLimitNothingIsSent() {
        const view = open({});
        const field = composerOf(view);
        field.forceActiveFocus();
        field.text = "a".repeat(919); // 7 segments
        const send = findChild(view, "sendButton");
        verify(!send.enabled);
        keyClick(Qt.Key_Return);
        mouseClick(send);
        compare(field.text.length, 919);
        // Six segments go out.
        field.text = "a".repeat(918);
        verify(send.enabled);
        keyClick(Qt.Key_Return);
        tryVerify(() => desk.calls("sendMessage") === 1, 5000);
        // The chat reloads after the send, with an empty composer.
        tryVerify(() => view.chat.status === SMSMessengerDialogChatBloc.Loaded && composerOf(view) !== null, 5000);
        compare(composerOf(view).text, "");
    }

    function test_firstMessage_data() {
        return [
            { tag: "one number", numbers: 1, sheet: false, started: 1 },
            { tag: "two numbers", numbers: 2, sheet: true, started: 1 },
            { tag: "no number", numbers: 0, sheet: false, started: 0 },
        ];
    }
    function test_firstMessage(row) {
        const view = open({ numbers: row.numbers }, { noDialog: true });
        compare(view.chat.hasDialog, false);
        if (row.numbers === 0)
            tryVerify(() => host.current && host.current.message === "No available numbers for sending SMS. Contact your administrator");
        const field = composerOf(view);
        field.forceActiveFocus();
        field.text = "Hello";
        keyClick(Qt.Key_Return);
        if (row.sheet) {
            const sheet = findChild(view, "smsNumberSheet");
            tryVerify(() => sheet.opened);
            if (row.tag === "two numbers")
                shot("number_sheet");
            const second = findChild(sheet.contentItem, "smsNumberRow1");
            tryVerify(() => second !== null);
            mouseClick(second);
        }
        tryVerify(() => desk.calls("initiateNewSmsDialogByManager") === row.started, 5000);
        if (row.started)
            tryVerify(() => view.chat.hasDialog, 5000);
    }

    function test_errorsShowTheirSupportLink() {
        const view = open({ failSend: "Invalid from" });
        const field = composerOf(view);
        field.forceActiveFocus();
        field.text = "Hi";
        keyClick(Qt.Key_Return);
        tryVerify(() => view.chat.status === SMSMessengerDialogChatBloc.Error, 5000);
        verify(findChild(view, "smsErrorPage") !== null);
        tryVerify(() => host.current && host.current.message.startsWith("Invalid sender or recipient number"));
        compare(host.current.linkText, "support");
        compare(host.current.link, "https://support.example");
    }

    // "Call" dials and opens the call screen with the number, unless five
    // calls are going on.
    function test_callFromTheMenu() {
        const view = open({});
        desk.setCallCount(5);
        entry(openMenu(view), "Call").triggered();
        tryVerify(() => host.current && host.current.message === "You have reached maximum active calls");
        compare(desk.dialled(), 0);
        compare(asks.list, []);
        desk.setCallCount(4);
        entry(openMenu(view), "Call").triggered();
        compare(desk.dialled(), 1);
        compare(asks.list, [["callView", "+380501112233"]]);
    }

    function test_screenshots_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }];
    }
    function test_screenshots(row) {
        Theme.mode = row.dark ? Theme.Dark : Theme.Light;
        let view = open({ history: 12 });
        findChild(view, "smsNumberToggle").clicked();
        shot("history");
        view = open({ integrations: false });
        verify(findChild(view, "smsNoIntegration").visible);
        shot("no_numbers");
        view = open({ failSend: "Invalid to" });
        composerOf(view).text = "Hi";
        composerOf(view).forceActiveFocus();
        keyClick(Qt.Key_Return);
        tryVerify(() => host.current && host.current.linkText === "support", 5000);
        shot("error");
        view = open({ numbers: 2 }, { noDialog: true });
        composerOf(view).forceActiveFocus();
        composerOf(view).text = "Hello";
        keyClick(Qt.Key_Return);
        tryVerify(() => findChild(view, "smsNumberSheet").opened);
        shot("new_chat_number_sheet");
        findChild(view, "smsNumberSheet").close();
    }
}
