import QtQuick
import QtQuick.Controls
import Telvoy.MessengerDialog
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui

// Opens the SMS chats of the main window on its stack: the page of the
// only open dialog or of none at once, the picker first when there are
// several. Nothing opens when the page that asked is no longer on top by the
// time the answer (or the choice) comes; a failed lookup shows its error with
// a retry. A chat that ends its dialog or hands it on leaves that to the
// dialog list's controller, as the list's own chats do.
QtObject {
    id: host
    // The main window's SMS chats (an SmsChatScreens; null: none).
    required property SmsChatOpener screens
    property StackView stack: null
    // The dialog list (its controller's face for the chats): closes and
    // transfers. Null: none.
    required property DialogListHost messenger
    // The stage's links the chats open.
    required property AppLinks links
    // Where the chats' calls, contact forms and transfers open.
    required property MainNavigation navigation
    // The picker while it is shown.
    property Popup picker: null
    // Each open request: the page that was on top when it was made.
    property var callers: ({})

    // The chat page and the picker by address: the main window holds this
    // host from its start, and a type named here would load (with the chat's
    // emoji, media and lottie players) along with it, opened or not.
    readonly property string chatPage: Pages.smsChat
    readonly property LazyComponent pickerSheet: LazyComponent { address: Pages.smsDialogPicker }

    function stillShown(request) {
        const caller = host.callers[request];
        delete host.callers[request];
        return host.stack !== null && caller !== undefined && host.stack.currentItem === caller;
    }
    function open(args) {
        if (!host.stack || !host.screens)
            return null;
        const bloc = host.screens.create(args);
        const screens = host.screens;
        const page = host.stack.push(host.chatPage, {
            "links": host.links,
            "navigation": host.navigation,
            "chat": bloc,
            "screens": null,
            "release": function() { screens.release(bloc) }
        });
        if (page)
            page.finished.connect(host.carryOut);
        return page;
    }
    // What a chat handed back when it left.
    function carryOut(action) {
        if (!action || !action.dialogId || !host.messenger)
            return;
        if (action.close)
            host.messenger.closeDialog(action.dialogId);
        else if (action.transferTo !== undefined)
            host.messenger.transferDialog(action.dialogId, action.transferTo, action.message || "");
    }

    property Connections watcher: Connections {
        target: host.screens
        function onLookupStarted(request) {
            host.callers[request] = host.stack ? host.stack.currentItem : null;
        }
        function onChatReady(request, args) {
            if (host.stillShown(request))
                host.open(args);
        }
        function onChoiceReady(request, rows, googleClientId, phone) {
            const caller = host.stack ? host.stack.currentItem : null;
            if (!host.stillShown(request))
                return;
            const sheet = host.pickerSheet.createObject(host.stack, { "rows": rows });
            if (!sheet)
                return;
            host.picker = sheet;
            sheet.finished.connect(function(row) {
                if (host.picker === sheet)
                    host.picker = null;
                sheet.destroy();
                if (row && host.stack && host.stack.currentItem === caller)
                    host.open(host.screens.argsForRow(row, googleClientId, phone));
            });
            sheet.open();
        }
        function onLookupFailed(request, message, googleClientId, phone) {
            const caller = host.callers[request];
            if (!host.stillShown(request))
                return;
            SnackBars.alert(caller, message, {
                "action": {
                    "label": qsTr("Retry"),
                    "callback": function() { host.screens.openSmsMessengerDialog(googleClientId, phone) }
                }
            });
        }
    }
}
