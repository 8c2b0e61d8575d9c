import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.MessengerDialog
import Telvoy.Ui
import Telvoy.SmsMessengerDialogChat
import Telvoy.SmsMessengerDialogChat.Testing

// The "Choose SMS dialog" picker and the host that opens SMS chats from the
// answers of the lookup (a scripted stand-in for SmsChatScreens here).
TestCase {
    id: tc
    name: "SmsDialogPicker"
    width: 420
    height: 640
    when: windowShown
    visible: true

    SmsChatViewFixture { id: desk }
    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: callerC; Rectangle { objectName: "callerPage"; color: Theme.background } }
    Component { id: pickerC; SmsDialogPicker {} }

    // What SmsChatScreens answers, as the test scripts it.
    ScriptedSmsChats { id: screens; world: desk }
    // The dialog list's controller, as far as the host hands it what a chat
    // asked for.
    DialogListHost {
        id: messenger
        property var done: []
        onCloseRequested: dialogId => { done.push(["close", dialogId]) }
        onTransferRequested: (dialogId, to, message) => { done.push(["transfer", dialogId, to, message]) }
    }
    SmsChatHost { id: chats; screens: screens; stack: nav; messenger: messenger; navigation: desk.navigation; links: AppLinks {} }
    Component { id: spyC; SignalSpy {} }

    function row(id, extra) {
        return Object.assign({ dialogId: id, name: "Client " + id, phone: "+380501112233", integration: "telnyx",
                               showFlag: true, time: "12:00", prefix: "", preview: "Hello" }, extra || {});
    }
    function rows(n) {
        const out = [];
        for (let i = 1; i <= n; ++i)
            out.push(row("sms-" + i));
        return out;
    }
    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        desk.start({});
        screens.created = [];
        screens.retried = [];
        messenger.done = [];
        nav.clear(StackView.Immediate);
        nav.push(callerC, {}, StackView.Immediate);
    }

    function test_height_data() {
        return [
            { tag: "one", count: 1, height: 140 },
            { tag: "two", count: 2, height: 220 },
            { tag: "twenty", count: 20, height: 640 * 0.6 },
        ];
    }
    function test_height(r) {
        const sheet = createTemporaryObject(pickerC, nav, { rows: rows(r.count) });
        sheet.open();
        tryVerify(() => sheet.opened);
        compare(sheet.height, r.height);
        compare(findChild(sheet.contentItem, "smsDialogPickerScrollBar").policy,
                r.count > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded);
        sheet.close();
    }

    function test_rows() {
        const sheet = createTemporaryObject(pickerC, nav, { rows: [
            row("sms-1", { integration: "turbosms", showFlag: false, prefix: "You: ", preview: "Image" }),
            row("sms-2", { prefix: "Olga P: ", preview: "a <b>bold</b> text" })] });
        sheet.open();
        tryVerify(() => sheet.opened);
        const first = findChild(sheet.contentItem, "smsDialogRow0");
        const second = findChild(sheet.contentItem, "smsDialogRow1");
        verify(!findChild(first, "smsDialogFlag").visible);
        verify(findChild(second, "smsDialogFlag").visible);
        verify(findChild(first, "smsDialogPreview").text.endsWith("Image"));
        // The client's text stays text.
        verify(findChild(second, "smsDialogPreview").text.indexOf("&lt;b&gt;") >= 0);
        grabImage(nav).save(desk.screenshotPath("sms_dialog_picker" + (Theme.mode === Theme.Dark ? "_dark" : "")));
        Theme.mode = Theme.Dark;
        nav.Window.window.update(); waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("sms_dialog_picker_dark"));
        let chosen = null;
        sheet.finished.connect(function(r) { chosen = r });
        mouseClick(second);
        tryVerify(() => chosen !== null);
        compare(chosen.dialogId, "sms-2");
    }

    function test_opening_data() {
        return [
            { tag: "one", answer: "chat", dialogId: "sms-a", pages: 2 },
            { tag: "none", answer: "chat", dialogId: "", pages: 2 },
            { tag: "three", answer: "choice", dialogId: "sms-2", pages: 2 },
            { tag: "caller gone", answer: "chat", dialogId: "sms-a", pages: 1, leave: true },
            { tag: "caller gone while choosing", answer: "choice", dialogId: "sms-2", pages: 1, leaveAfterPicker: true },
        ];
    }
    function test_opening(r) {
        const request = screens.openSmsMessengerDialog("", "+380501112233");
        if (r.leave) {
            nav.replace(callerC, {}, StackView.Immediate);
        }
        if (r.answer === "chat") {
            screens.chatReady(request, screens.dialog({ phone: "+380501112233", dialogId: r.dialogId, canSendMessages: true }));
        } else {
            screens.choiceReady(request, rows(3), "", "+380501112233");
            let sheet = null;
            tryVerify(() => (sheet = chats.picker) !== null && sheet.opened);
            if (r.leaveAfterPicker) {
                nav.replace(callerC, {}, StackView.Immediate);
            }
            mouseClick(findChild(sheet.contentItem, "smsDialogRow1"));
        }
        if (r.pages === 2) {
            tryVerify(() => nav.depth === 2 && nav.currentItem.routeName === "SMSMessengerDialogChatView");
            verify(nav.currentItem.chat !== null);
            compare(screens.created.length, 1);
            compare(screens.created[0].dialogId || "", r.dialogId);
        } else {
            compare(nav.depth, 1);
            compare(screens.created.length, 0);
        }
    }
    // A chat the host opened hands its close or transfer to the dialog list's
    // controller when it leaves; leaving by the back button hands nothing.
    function test_chatResults_data() {
        return [
            { tag: "close", action: { close: true, dialogId: "sms-a" }, done: [["close", "sms-a"]] },
            { tag: "transfer", action: { transferTo: "k-2001", message: "Yours", dialogId: "sms-a" },
              done: [["transfer", "sms-a", "k-2001", "Yours"]] },
            { tag: "back", action: null, done: [] },
        ];
    }
    function test_chatResults(r) {
        const request = screens.openSmsMessengerDialog("", "+380501112233");
        screens.chatReady(request, screens.dialog({ phone: "+380501112233", dialogId: "sms-a", canSendMessages: true }));
        tryVerify(() => nav.depth === 2);
        const finished = createTemporaryObject(spyC, tc, { target: nav.currentItem, signalName: "finished" });
        nav.currentItem.leave(r.action);
        tryCompare(finished, "count", 1);
        compare(messenger.done, r.done);
        compare(nav.depth, 1);
    }
    function test_failedLookupOffersARetryAndOpensNothing() {
        const request = screens.openSmsMessengerDialog("", "+380501112233");
        screens.lookupFailed(request, "No connection", "", "+380501112233");
        tryVerify(() => host.current && host.current.message === "No connection");
        compare(nav.depth, 1);
        compare(screens.created.length, 0);
        host.current.action.callback();
        compare(screens.retried.length, 2);
    }
}
