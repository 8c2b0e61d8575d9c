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

    SmsChatDesk { id: desk }

    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        Item { id: root }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: viewC; SMSMessengerDialogChatView {} }
    TextEdit { id: pasteBox; visible: false }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        nav.clear(StackView.Immediate);
        nav.push(root, {}, StackView.Immediate);
    }
    // Opens the page over a fresh world and waits until it settled.
    function open(world, options) {
        const o = options || {};
        desk.start(world || {});
        const phone = o.noDialog ? desk.phoneWithoutDialog() : desk.phoneWithDialog();
        const chat = desk.open(phone, o.dialogId || "", o.canSend === undefined ? true : o.canSend, o.closed === true);
        const view = nav.push(viewC, { chat: chat, supportLink: "https://support.example" }, StackView.Immediate);
        tryVerify(() => chat.status !== SMSMessengerDialogChatBloc.Loading, 5000);
        waitForRendering(view);
        return view;
    }
    function composerOf(view) { return findChild(view, "composerField") }
    function shot(name) {
        waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("sms_chat_" + name + (Theme.mode === Theme.Dark ? "_dark" : "")));
    }

    function test_archivedDialogIsReadOnly() {
        const view = open({ archived: true }, { dialogId: "sms-a", canSend: false, closed: true });
        compare(view.chat.status, SMSMessengerDialogChatBloc.Loaded);
        verify(!findChild(view, "smsCloseDialog").visible);
        verify(!findChild(view, "composer").visible);
        // The stand-in menu holds the call only: no transfer, no visitor insight.
        mouseClick(findChild(view, "smsMenuButton"));
        const call = findChild(view, "smsMenuCall");
        tryVerify(() => call !== null && call.visible);
        compare(call.parent.children.length, 1);
        keyClick(Qt.Key_Escape);
        // An open, writable dialog has both.
        const writable = open({});
        verify(findChild(writable, "smsCloseDialog").visible);
        verify(findChild(writable, "composer").visible);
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

    function test_callRefusedAtFiveCalls() {
        const view = open({});
        desk.setCallCount(5);
        view.call();
        tryVerify(() => host.current && host.current.message === "You have reached maximum active calls");
        compare(desk.dialled(), 0);
        desk.setCallCount(4);
        view.call();
        compare(desk.dialled(), 1);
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
