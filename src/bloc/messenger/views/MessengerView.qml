import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.MessengerDialog
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui

// The messenger page: the dialog list of the one MessengerBloc by its state
// (loading, setup hint, error page, or the loaded list with the take-dialog
// row, the three tabs, the channel filter and the rows). A row opens the
// dialog's chat; what the chat hands back closes or transfers the dialog.
Item {
    id: page
    objectName: "messengerView"
    required property MessengerBloc bloc
    // The stage's links: the SMS chats' support page, and the addresses of
    // the integration pages, followed by the project id (the stage's unless
    // the opener names others).
    required property AppLinks links
    property string telegramIntegration: links.telegramIntegration
    property string viberIntegration: links.viberIntegration
    property string messengerIntegration: links.messengerIntegration
    // The page of the navigator that holds the list (itself or a page around
    // it), and the navigator chats are pushed on.
    function findHostPage() {
        for (let p = page; p; p = p.parent)
            if (p.StackView.view)
                return p;
        return null;
    }
    property Item hostPage: null
    property StackView navigator: hostPage ? hostPage.StackView.view : null
    Component.onCompleted: hostPage = findHostPage()

    // The chat screens stand in under their route names until they are built.
    // The dialog chats' controller factory, the SMS chats' (each null: none),
    // and where a chat's calls, forms and transfers open (null: nowhere).
    required property MessengerDialogScreens chatScreens
    required property SmsChatScreens smsChats
    property MainNavigation navigation: null
    property Component dialogChatPage: Component {
        MessengerDialogView {
            screens: page.chatScreens
            navigation: page.navigation
            askFirstMessage: function(dialogId, submit) { page.showDeepLinkTextInputDialog(dialogId, "", submit) }
        }
    }
    property Component smsChatPage: Component { SMSMessengerDialogChatView { links: page.links; navigation: page.navigation } }
    // The list's controller as its chats reach it.
    DialogListHost {
        id: dialogList
        onReopenRequested: (dialogId, text) => page.bloc.reopenArchivedDialog(dialogId, text)
        onCloseRequested: dialogId => page.bloc.closeDialog(dialogId)
        onTransferRequested: (dialogId, toManagerId, message) => page.bloc.transferDialog(dialogId, toManagerId, message)
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: page.bloc.status === MessengerBloc.Loaded ? loadedView
                         : page.bloc.status === MessengerBloc.Error ? errorView
                         : page.bloc.status === MessengerBloc.NoKetuId ? noKetuIdView
                         : loadingView
    }
    Component { id: loadingView; LoadingView {} }
    Component {
        id: errorView
        ErrorPage {
            objectName: "messengerErrorPage"
            reloadAction: function() { page.bloc.load() }
        }
    }
    // Every error state, also a second one with another message, shows its
    // message once the page is drawn.
    Connections {
        target: page.bloc
        function onErrorMessageChanged() { page.showError() }
        function onStateChanged() { page.showError() }
    }
    property string shownError: ""
    function showError() {
        if (page.bloc.status !== MessengerBloc.Error) {
            shownError = "";
            return;
        }
        if (page.bloc.errorMessage === shownError)
            return;
        shownError = page.bloc.errorMessage;
        Qt.callLater(function() { if (page.visible && shownError !== "") SnackBars.alert(page, shownError) });
    }

    Component {
        id: noKetuIdView
        Item {
            objectName: "messengerNoKetuId"
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 400)
                spacing: Sizes.spacingM
                SvgIcon {
                    Layout.alignment: Qt.AlignHCenter
                    path: "assets/images/mascot/mascot_doesnt_know.svg"
                    width: 200
                    height: 200
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Sizes.textBody
                    color: Theme.textPrimary
                    text: qsTr("To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: ")
                }
                Repeater {
                    model: [{ label: "Telegram", url: page.telegramIntegration },
                            { label: "Viber", url: page.viberIntegration },
                            { label: "Messenger", url: page.messengerIntegration }]
                    HyperlinkButton {
                        required property var modelData
                        objectName: "integrationLink_" + modelData.label
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.label
                        url: modelData.url + page.bloc.projectId
                        color: Theme.brandText
                    }
                }
            }
        }
    }

    Component {
        id: loadedView
        MessengerDialogList { bloc: page.bloc; view: page }
    }

    // --- chats

    // Opens a dialog's chat; with `replace` the chat takes the place of the
    // screen on top.
    function openDialogChat(dialogId, replace) {
        const args = page.bloc.openChat(dialogId);
        if (!args.dialogId)
            return null;
        const props = { dialog: args, bloc: dialogList };
        if (args.isSms)
            props.screens = page.smsChats;
        const nav = page.navigator;
        if (!nav)
            return null;
        const target = args.isSms ? smsChatPage : dialogChatPage;
        const chat = replace && nav.depth > 1 ? nav.replace(nav.currentItem, target, props) : nav.push(target, props);
        if (chat)
            chat.finished.connect(function(action) { page.chatFinished(args.dialogId, action); });
        return chat;
    }
    // What a chat handed back when it left: {close: true}, {transferTo, message}
    // or nothing.
    function chatFinished(dialogId, action) {
        page.bloc.exitChat(dialogId);
        if (!action)
            return;
        if (action.close)
            page.bloc.closeDialog(dialogId);
        else if (action.transferTo !== undefined)
            page.bloc.transferDialog(dialogId, action.transferTo, action.message || "");
    }
    function openFromDeepLink(dialogId, replace) {
        if (page.bloc.status === MessengerBloc.Loaded && page.bloc.hasDialog(dialogId))
            page.openDialogChat(dialogId, replace);
        else {
            console.warn("openFromDeepLink: dialog not in the lists:", dialogId);
            page.bloc.load();
        }
    }
    // Pops whatever covers the list.
    function popToList() {
        const nav = page.navigator;
        if (!nav)
            return false;
        let covered = false;
        while (nav.depth > 1 && nav.currentItem !== page.hostPage) {
            nav.pop(null, StackView.Immediate);
            covered = true;
        }
        return covered;
    }

    Connections {
        target: page.bloc
        function onPresented(prompt, args) {
            switch (prompt) {
            case MessengerBloc.Notification:
                Qt.callLater(function() {
                    if (args.type === SnackBarType.Info) SnackBars.info(page, args.message);
                    else SnackBars.alert(page, args.message);
                });
                break;
            case MessengerBloc.DialogAutoClosed:
                if (page.popToList())
                    Qt.callLater(function() { SnackBars.alert(page, args.message) });
                break;
            case MessengerBloc.OpenDialogFromDeepLink:
                page.openFromDeepLink(args.dialogId, args.replaceCurrentRoute);
                break;
            case MessengerBloc.DeepLinkProjectMismatch:
                Qt.callLater(function() {
                    SnackBars.alert(page, qsTr("The link is intended for another project. Please log in to the correct account."));
                });
                break;
            case MessengerBloc.ShowDeepLinkTextInputDialog:
                page.showDeepLinkTextInputDialog(args.dialogId, args.externalClientId, null);
                break;
            }
        }
    }

    // Asks the agent for a first message; `onSubmit` (a function of the text)
    // or, without one, a new dialog with the link's client.
    function showDeepLinkTextInputDialog(dialogId, externalClientId, onSubmit) {
        const dlg = textInputDialog.createObject(Overlay.overlay ? Overlay.overlay : page,
                                                 { dialogId: dialogId, externalClientId: externalClientId || "",
                                                   onSubmit: onSubmit });
        dlg.open();
        return dlg;
    }
    Component {
        id: textInputDialog
        DeepLinkTextInputDialog {
            bloc: page.bloc
            onClosed: destroy()
        }
    }
}
