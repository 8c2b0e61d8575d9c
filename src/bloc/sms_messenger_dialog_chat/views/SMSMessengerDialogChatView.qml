import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.MessengerDialog
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui

// The SMS chat page: the client's name and number, the SMS dialog's history
// with the SMS composer, the number to start a new dialog from, and the
// dialog's actions. A view over one SMSMessengerDialogChatBloc, made for the
// page and let go (its draft saved) when the page leaves.
Page {
    id: page
    objectName: "SMSMessengerDialogChatView"
    readonly property string routeName: "SMSMessengerDialogChatView"
    // The page's controller: given by the opener, else made here from
    // `dialog` (the dialog list's summary) through `screens` (the main
    // window's SMS chats; null when the opener gives `chat`).
    property SMSMessengerDialogChatBloc chat: null
    property chatSubject dialog
    required property SmsChatScreens screens
    // The dialog list (its controller's face for the chats), when the list
    // opened the page.
    property DialogListHost bloc: null
    // Called once when the page leaves (closes the controller).
    property var release: null
    Component.onCompleted: {
        if (page.chat === null && page.screens !== null && page.dialog.dialogId !== "") {
            const made = page.screens.create(page.dialog);
            const screens = page.screens;
            page.release = function() { screens.release(made) };
            page.chat = made;
        }
    }
    // Where the page's call screen, contact forms, visitor insight and
    // transfer sheet open; the forms name the chat's ContactFormOpener, so
    // that a client saved there reloads the chat. Null: they do nothing.
    property MainNavigation navigation: null
    // The stage's links; the support page is the address the support link
    // of an error opens.
    required property AppLinks links
    property string supportLink: links.support

    // Emitted once when the page leaves, with what is to happen to the
    // dialog: {close: true, dialogId}, {transferTo, message, dialogId} or null.
    signal finished(var action)
    property var result: null
    property bool done: false
    function leave(action) {
        page.result = action;
        if (StackView.view)
            StackView.view.pop();
        else
            page.finishOnce();
    }
    function finishOnce() {
        if (done)
            return;
        done = true;
        if (typeof page.release === "function")
            page.release();
        finished(result);
    }
    StackView.onRemoved: page.finishOnce()

    property bool numberBarShown: false
    readonly property bool loaded: page.chat !== null && page.chat.status === SMSMessengerDialogChatBloc.Loaded
    readonly property bool writable: page.chat !== null && page.chat.canSendMessages && !page.chat.isClosedDialog

    background: Rectangle { color: Theme.background }

    // --- the controller's news

    Connections {
        target: page.chat
        function onPresented(text, type, withSupportLink) {
            if (!page.visible && !page.StackView.view)
                return;
            if (type === SnackBarType.Info)
                SnackBars.info(page, text);
            else if (withSupportLink)
                SnackBars.alert(page, text, { linkText: qsTr("support"), link: page.supportLink });
            else
                SnackBars.alert(page, text);
        }
        function onStateChanged() { page.followState() }
    }
    property bool noNumbersShown: false
    function followState() {
        // The composer is filled from the dialog's draft only while the
        // manager is not typing in it.
        if (page.loaded && page.chat.hasDialog && page.composer && !page.composer.field.activeFocus && page.composer.text !== page.chat.draft) {
            page.chat.seedDraft(page.chat.draft);
            page.composer.text = page.chat.draft;
        }
        const noNumbers = page.loaded && !page.chat.hasDialog && !page.chat.hasSmsNumbers;
        if (noNumbers && !page.noNumbersShown)
            SnackBars.alert(page, qsTr("No available numbers for sending SMS. Contact your administrator"));
        page.noNumbersShown = noNumbers;
    }

    // --- header

    header: Loader {
        active: page.chat !== null
        sourceComponent: headerBar
    }
    Component {
      id: headerBar
      ToolBar {
        objectName: "smsChatHeader"
        height: 66 + (numberBar.visible ? 28 : 0)
        background: Rectangle { color: Theme.background }
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 66
                spacing: 0
                ToolButton {
                    objectName: "smsBackButton"
                    contentItem: MaterialIcon { name: "arrow_back"; size: 22 }
                    onClicked: page.leave(null)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Sizes.spacingXxs
                    AppText {
                        id: smsClientName
                        objectName: "smsClientName"
                        Layout.fillWidth: true
                        visible: page.chat.clientName !== ""
                        text: page.chat.clientName
                        size: Sizes.textSubtitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        PlainToolTip {
                            visible: nameHover.hovered && smsClientName.truncated
                            text: smsClientName.text
                        }
                        HoverHandler { id: nameHover }
                    }
                    AppText {
                        objectName: "smsPhone"
                        text: page.chat.displayPhone
                        size: Sizes.textBody
                        TapHandler {
                            onLongPressed: page.copyPhone()
                        }
                    }
                    RowLayout {
                        objectName: "smsAssignedManager"
                        visible: !page.chat.canSendMessages && page.chat.assignedManagerName !== ""
                        spacing: Sizes.spacingXs
                        MaterialIcon { name: "person_outline"; size: 14; color: Theme.textSecondary }
                        AppText {
                            Layout.fillWidth: true
                            text: page.chat.assignedManagerName
                            size: Sizes.textCaption
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                        }
                    }
                }
                ToolButton {
                    objectName: "smsNumberToggle"
                    visible: page.loaded && page.chat.smsNumber !== ""
                    contentItem: TvyIcon { codePoint: 59417; size: 18; color: Theme.primary }
                    onClicked: page.numberBarShown = !page.numberBarShown
                }
                CloseDialogButton {
                    objectName: "smsCloseDialog"
                    visible: page.loaded && page.writable && page.chat.hasDialog
                    pressAction: page.askToClose
                }
                ToolButton {
                    objectName: "smsMenuButton"
                    visible: page.loaded
                    contentItem: MaterialIcon { name: "more_horiz"; size: 22; color: Theme.primary }
                    onClicked: page.openActionsMenu(this)
                }
            }
            Rectangle {
                id: numberBar
                objectName: "smsNumberBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                visible: page.numberBarShown && page.loaded && page.chat.smsNumber !== ""
                color: Theme.primary
                RowLayout {
                    anchors.centerIn: parent
                    spacing: Sizes.spacingXs
                    MaterialIcon { name: "phone"; size: 14; color: Theme.onPrimary }
                    AppText {
                        text: qsTr("Sent to") + ": " + page.chat.displayNumber(page.chat.smsNumber)
                        size: Sizes.textBody
                        color: Theme.onPrimary
                    }
                }
            }
        }
      }
    }

    // --- the dialog's actions

    function openActionsMenu(button) {
        actionsMenu.entries = actionsMenu.buildSms(page.chat.clientId, page.chat.crmIntegrationExists,
                                                   page.chat.isClosedDialog, page.chat.hasDialog);
        actionsMenu.popup(button, 0, button.height);
    }
    SmsActionsMenu {
        id: actionsMenu
        onChosen: function(value) { page.onActionChosen(value) }
    }
    // A changed contact names the chat anew: the dialog is found again by
    // the phone, while the page is still there.
    function reloadAfterContact() {
        if (!page.done && page.chat)
            page.chat.reload();
    }
    function onActionChosen(value) {
        const phone = page.chat.phone;
        const nav = page.navigation;
        // A saved client names the chat anew.
        const saved = function(result) {
            if (result === true)
                page.reloadAfterContact();
        };
        switch (value) {
        case actionsMenu.smsVistrelInfo:
            if (nav)
                nav.openVistrelInfo(page.chat.googleClientId, page.chat.dialogPhone);
            break;
        case actionsMenu.smsCall:
            page.call();
            break;
        case actionsMenu.smsCreateContact:
            if (nav)
                nav.openCreateContactPage(page.chat.googleClientId, "", phone, page.chat.opener, true, saved);
            break;
        case actionsMenu.smsAddToExisting:
            if (nav)
                nav.openAddToExistingContact(phone, page.chat.opener, function() { page.reloadAfterContact() });
            break;
        case actionsMenu.smsEditContact:
            if (nav)
                nav.openEditContactPage(String(page.chat.clientId), phone, page.chat.opener, saved);
            break;
        case actionsMenu.smsTransferDialog:
            page.transfer();
            break;
        }
    }
    function transfer() {
        const dialogId = page.chat.dialogId;
        if (!page.navigation)
            return;
        page.navigation.transfer(page.chat.phone, dialogId, page.chat.transferManagerId, function(choice) {
            if (!choice || choice.toManagerId === undefined || page.done)
                return;
            page.leave({ transferTo: choice.toManagerId, message: choice.message || "", dialogId: dialogId });
        });
    }

    function copyPhone() {
        UiText.copyToClipboard(page.chat.digitsPhone);
        Qt.callLater(function() { SnackBars.info(page, qsTr("Number copied to clipboard")) });
    }
    function call() {
        if (page.chat.call() && page.navigation)
            page.navigation.openCallView(page.chat.phone);
    }

    // --- body

    property ChatView composer: null
    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: {
            if (page.chat === null)
                return loadingBody;
            switch (page.chat.status) {
            case SMSMessengerDialogChatBloc.Loaded: return chatBody;
            case SMSMessengerDialogChatBloc.Disabled: return disabledBody;
            case SMSMessengerDialogChatBloc.Error:
            case SMSMessengerDialogChatBloc.NoKetuId: return errorBody;
            default: return loadingBody;
            }
        }
    }
    Component { id: loadingBody; LoadingView {} }
    Component {
        id: disabledBody
        Item {
            AppText {
                objectName: "smsNoIntegration"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 480)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                size: Sizes.textSubtitle
                text: qsTr("There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.")
            }
        }
    }
    Component {
        id: errorBody
        ErrorPage {
            objectName: "smsErrorPage"
            reloadAction: function() { page.chat.reload() }
        }
    }
    // The composer's text lives with the page, not with one chat body.
    property string composerText: ""
    Component {
        id: chatBody
        Item {
            ChatView {
                id: chatView
                objectName: "smsChatView"
                anchors.fill: parent
                model: page.chat.items
                isSms: true
                canSend: page.writable
                Component.onCompleted: {
                    chatView.text = page.composerText;
                    page.composer = chatView;
                    page.followState();
                }
                Component.onDestruction: if (page.composer === chatView) page.composer = null
                onTextChanged: {
                    page.composerText = chatView.text;
                    if (page.chat.canSendMessages)
                        page.chat.changeText(chatView.text);
                }
                onSend: text => page.send(text)
            }
            ProgressBar {
                objectName: "smsLazyLoading"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 2
                indeterminate: true
                visible: page.chat.isLazyLoading
            }
            // Older messages are asked for before the list reaches its end.
            Connections {
                target: chatView.list
                function onContentYChanged() { page.pageIfNear(chatView.list) }
                function onContentHeightChanged() { page.pageIfNear(chatView.list) }
            }
        }
    }
    // The share of the list scrolled away from the newest message, 0 to 1.
    function scrolledShare(list) {
        const extent = list.contentHeight - list.height;
        if (extent <= 0)
            return 0;
        const bottom = list.originY + list.contentHeight - list.height;
        return Math.max(0, Math.min(1, (bottom - list.contentY) / extent));
    }
    function pageIfNear(list) {
        if (page.chat.canLoadEarlier && list.count > 0 && page.scrolledShare(list) >= 0.9)
            page.chat.loadEarlier();
    }

    function send(text) {
        if (page.chat.submit(text) === SMSMessengerDialogChatBloc.ChooseNumber)
            numberSheet.openWith(text);
    }

    SmsNumberSheet {
        id: numberSheet
        numbers: page.chat ? page.chat.availableNumbers : []
        displayNumber: function(n) { return page.chat ? page.chat.displayNumber(n) : n }
        onChosen: (alias, integration, text) => page.chat.startFrom(alias, integration, text)
    }

    // --- closing the dialog

    function askToClose() {
        endAlert.hasUnsentMessage = page.chat.draft.trim() !== "" || page.composerText.trim() !== "";
        endAlert.open();
    }
    EndConversationAlert {
        id: endAlert
        parent: Overlay.overlay
        onConfirmed: {
            // The dialog's draft goes with it.
            if (endAlert.hasUnsentMessage)
                page.chat.clearDraft();
            page.leave({ close: true, dialogId: page.chat.dialogId });
        }
    }
}
