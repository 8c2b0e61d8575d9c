import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.MessengerDialog
import Telvoy.Ui

// One messenger dialog's chat: the header with the client, the info panel
// or a call to action under it, the history with the composer, and the ways
// the agent leaves it. The page makes its own controller and hands the list
// what is to happen to the dialog: {close: true}, {transferTo, message} or
// nothing.
Page {
    id: chat
    objectName: routeName
    readonly property string routeName: "MessengerDialogView"
    // The list's summary of the dialog (MessengerDialogScreens.chatArgs).
    property chatSubject dialog
    // The dialog list (its controller's face for the chats): reopening an
    // archived dialog. Null: the chat was not opened from the list.
    property DialogListHost bloc: null
    // Makes this page's controller.
    property MessengerDialogScreens screens: null
    // Where the chat's calls, contact forms, visitor insight and transfer
    // sheet open; the forms name the chat's ContactFormOpener, so that a
    // client saved there reloads the chat. Null: they do nothing.
    property MainNavigation navigation: null
    // function(dialogId, submit(text)): asks for the first message that
    // reopens an archived dialog.
    property var askFirstMessage: null
    // The controller; a test may hand in its own.
    property MessengerDialogChatBloc chatBloc: null
    // Opens tapped files (a MediaOpenView); a test may hand in its own.
    property var opener: defaultOpener
    Component.onCompleted: if (!chatBloc && screens) chatBloc = screens.create(chat, dialog)

    readonly property bool canSendMessages: dialog.canSendMessages
    readonly property bool isClosed: dialog.isClosed
    readonly property string channel: dialog.channel
    readonly property bool isWebChat: channel === "chat"
    readonly property bool loaded: chatBloc !== null && chatBloc.status === MessengerDialogChatBloc.Loaded
    readonly property string phone: loaded ? chatBloc.header.phone : ""
    readonly property bool hasPhone: phone.length > 0
    property bool infoPanelOpen: false
    // The media popup is shown (at most one at a time).
    property bool mediaPopupOpen: false
    readonly property bool canAttach: canSendMessages && chatBloc !== null && chatBloc.attachments.supportsMedia
    readonly property bool panelShown: loaded && infoPanelOpen && chatBloc.header.hasHeaderPanelContent

    // Which call to action stands under the header ("" for none).
    readonly property string callToAction: {
        if (!loaded || panelShown || isClosed)
            return "";
        if (canSendMessages && !chatBloc.crm.isSuccessRequestContactDetails && chatBloc.header.needIntroduce
                && chatBloc.header.fio.length === 0 && !hasPhone)
            return "contactDetails";
        if (canSendMessages && !isWebChat && !hasPhone)
            return "phoneNumber";
        if (!chatBloc.crm.disableRequestContactsDataToCRM && chatBloc.crm.crmIntegrationEnabled && hasPhone)
            return "sendToCrm";
        return "";
    }
    readonly property bool headerExpanded: panelShown || callToAction.length > 0
    readonly property real expandedHeight: panelShown
        ? infoPanel.heightFor(chatBloc.crm.crmEntities.length > 0, chatBloc.header.visitorWebsite.length > 0) : 35

    readonly property string clientName: loaded && !chatBloc.crm.crmIntegrationExists && chatBloc.crm.miniCrmClientName.length > 0
        ? chatBloc.crm.miniCrmClientName
        : loaded && chatBloc.header.fio.length > 0 ? chatBloc.header.fio : dialog.name
    // Who holds the dialog; shown while the agent only reads it.
    readonly property string managerName: !canSendMessages ? dialog.assignedManagerName : ""

    // Emitted once when the page leaves, with what it hands the list.
    signal finished(var action)
    property var result: null
    property bool done: false
    function leave(action) {
        chat.result = action;
        if (StackView.view)
            StackView.view.pop();
    }
    StackView.onRemoved: {
        if (!done) {
            done = true;
            finished(result);
        }
    }

    // The number as it is dialled, "+" kept.
    function copyPhone() {
        UiText.copyToClipboard(chat.chatBloc.header.digitsPhone);
        Qt.callLater(function() { SnackBars.info(chat, qsTr("Number copied to clipboard")) });
    }

    // The agent has typed or kept something he would lose.
    function hasUnsentMessage() {
        return (loaded && chatBloc.composer.draft.trim().length > 0) || chatView.text.trim().length > 0;
    }
    function endConversation() {
        endAlert.hasUnsentMessage = chat.hasUnsentMessage();
        endAlert.open();
    }
    function onActionChosen(value) {
        switch (value) {
        case actionsMenu.vistrelInfo:
            if (chat.navigation)
                chat.navigation.openVistrelInfo(dialog.googleClientId, phone);
            break;
        case actionsMenu.createContact:
            if (chat.navigation)
                chat.navigation.openCreateContactPage(dialog.googleClientId, clientName, phone, chatBloc.opener);
            break;
        case actionsMenu.addToExisting:
            if (chat.navigation)
                chat.navigation.openAddToExistingContact(phone, chatBloc.opener);
            break;
        case actionsMenu.editContact:
            if (chat.navigation)
                chat.navigation.openEditContactPage(String(chatBloc.crm.miniCrmClientId), phone, chatBloc.opener);
            break;
        case actionsMenu.call:
            if (chat.navigation)
                chat.navigation.call(phone);
            break;
        case actionsMenu.sendToCrm:
            chat.chatBloc.crm.sendClientDataToCrm();
            break;
        case actionsMenu.transferDialog:
            chat.transfer();
            break;
        }
    }
    function transfer() {
        const managerId = dialog.assignedManagerId || (canSendMessages && chatBloc ? chatBloc.crm.ketuId : "");
        if (!chat.navigation)
            return;
        chat.navigation.transfer(phone, dialog.dialogId, managerId, function(choice) {
            if (!choice || choice.toManagerId === undefined || chat.done)
                return;
            chatView.text = "";
            chat.leave({ transferTo: choice.toManagerId, message: choice.message || "" });
        });
    }

    // Attachments: the source sheet, then the file picker or the templates.
    // While one is open the agent is still writing: the field keeps his text
    // (a template joins it).
    readonly property bool attaching: sourceSheet.visible || (filePicker !== null && filePicker.visible) || templatesSheet.visible
    function attach() {
        if (chat.canAttach)
            sourceSheet.open();
    }
    function openMediaPopup() {
        if (!chat.canSendMessages || chat.mediaPopupOpen)
            return;
        chat.mediaPopupOpen = true;
        mediaPopup.open();
    }
    function pickTemplate() {
        chat.chatBloc.composer.loadTemplates();
        templatesSheet.open();
    }
    // A chosen template joins what is typed after a space.
    function insertTemplate(text) {
        if (text.length === 0 || chat.done)
            return;
        chat.chatBloc.composer.useTemplates(true);
        chatView.text = chatView.text.length > 0 ? chatView.text + " " + text : text;
        // The agent goes on in the field; the history reloading meanwhile
        // leaves his text alone.
        chatView.field.forceActiveFocus();
    }

    background: Rectangle { color: Theme.background }

    header: Column {
        objectName: "dialogAppBar"
        width: chat.width
        Rectangle {
            width: parent.width
            height: 66
            color: Theme.background
            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: Sizes.spacingS
                spacing: 0
                ToolButton {
                    objectName: "chatBackButton"
                    Layout.preferredWidth: 34
                    contentItem: MaterialIcon { name: "arrow_back"; size: 22; color: Theme.textPrimary }
                    onClicked: chat.leave(null)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Sizes.spacingXxs
                    TextEdit {
                        id: chatTitle
                        objectName: "chatTitle"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        text: chat.clientName
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Sizes.textSubtitle * Sizes.textScale
                        color: Theme.textPrimary
                        clip: true
                        HoverHandler { id: titleHover }
                        PlainToolTip {
                            visible: titleHover.hovered && chatTitle.text.length > 0
                            text: chatTitle.text
                        }
                    }
                    TextEdit {
                        objectName: "chatPhone"
                        visible: chat.hasPhone
                        readOnly: true
                        selectByMouse: true
                        text: chat.loaded ? chat.chatBloc.header.displayPhone : ""
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Sizes.textBody * Sizes.textScale
                        color: Theme.textPrimary
                        TapHandler {
                            onLongPressed: chat.copyPhone()
                        }
                    }
                    RowLayout {
                        objectName: "assignedManagerLabel"
                        visible: chat.managerName.length > 0
                        spacing: Sizes.spacingXs
                        MaterialIcon { name: "person_outline"; size: 14; color: Theme.textSecondary }
                        AppText {
                            objectName: "assignedManagerName"
                            Layout.fillWidth: true
                            text: chat.managerName
                            size: Sizes.textCaption
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                        }
                    }
                }
                ToolButton {
                    objectName: "crmButton"
                    visible: chat.loaded && chat.chatBloc.crm.crmIntegrationExists
                    enabled: chat.loaded && chat.chatBloc.header.hasHeaderPanelContent
                    contentItem: TvyIcon {
                        codePoint: 0xE818
                        size: 18
                        color: parent.enabled ? Theme.primary : Theme.disabledGrey
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: "CRM"
                    onClicked: chat.infoPanelOpen = !chat.infoPanelOpen
                }
                ToolButton {
                    objectName: "visitorWebsiteButton"
                    visible: chat.loaded && !chat.chatBloc.crm.crmIntegrationExists && chat.chatBloc.header.visitorWebsite.length > 0
                    contentItem: MaterialIcon { name: "language"; size: 18; color: Theme.primary }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Request from site")
                    onClicked: chat.infoPanelOpen = !chat.infoPanelOpen
                }
                Item { width: 8; visible: chat.loaded }
                CloseDialogButton {
                    objectName: "closeDialogButton"
                    visible: chat.loaded && chat.canSendMessages && !chat.isClosed
                    pressAction: chat.endConversation
                }
                Item { width: 8; visible: chat.loaded }
                ToolButton {
                    objectName: "chatMoreButton"
                    visible: chat.loaded
                    contentItem: MaterialIcon { name: "more_horiz"; size: 22; color: Theme.primary }
                    onClicked: {
                        actionsMenu.entries = actionsMenu.build(
                            chat.chatBloc.crm.miniCrmClientId, chat.isClosed, chat.phone, chat.isWebChat && chat.chatBloc.header.fio.length === 0, {
                                crmIntegrationEnabled: chat.chatBloc.crm.crmIntegrationEnabled,
                                crmIntegrationExists: chat.chatBloc.crm.crmIntegrationExists,
                                disableRequestContactsDataToCRM: chat.chatBloc.crm.disableRequestContactsDataToCRM
                            });
                        actionsMenu.popup(this, 0, height);
                    }
                }
            }
        }
        // The area under the toolbar: the info panel or one call to action.
        Item {
            objectName: "dialogBottomArea"
            width: parent.width
            height: chat.headerExpanded ? chat.expandedHeight : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 300 } }
            DialogInfoPanel {
                id: infoPanel
                anchors.fill: parent
                visible: chat.panelShown
                visitorWebsite: chat.loaded ? chat.chatBloc.header.visitorWebsite : ""
                visitorWebsitePath: chat.loaded ? chat.chatBloc.header.visitorWebsitePath : ""
                entities: chat.loaded ? chat.chatBloc.crm.crmEntities : null
            }
            CallToActionBar {
                objectName: "requestContactsDetail"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: chat.callToAction === "contactDetails"
                picture: "assets/images/getData.svg"
                text: qsTr("Request contact details")
                pressAction: function() { chat.chatBloc.crm.requestContactDetails() }
            }
            CallToActionBar {
                id: phoneRequest
                objectName: "requestPhoneNumber"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: chat.callToAction === "phoneNumber"
                picture: "assets/images/getData.svg"
                text: qsTr("Request phone number")
                pressAction: function() { languages.popup(phoneRequest, 0, phoneRequest.height) }
                Menu {
                    id: languages
                    objectName: "phoneRequestLanguages"
                    width: phoneRequest.width
                    Repeater {
                        model: ["English", "Ukrainian", "Bulgarian", "Russian"]
                        MenuItem {
                            required property string modelData
                            objectName: "phoneRequest_" + modelData
                            implicitHeight: 48
                            text: modelData // own-text: the language names above
                            onTriggered: chat.chatBloc.crm.requestPhoneNumber(modelData)
                        }
                    }
                }
            }
            CallToActionBar {
                objectName: "sendDataToCrm"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: chat.callToAction === "sendToCrm"
                picture: "assets/images/popup_menu_icons/sendToCRM.svg"
                tintPicture: true
                fill: Theme.lightGreen
                labelColor: Theme.darkText
                text: qsTr("Send client data to CRM")
                pressAction: function() { chat.chatBloc.crm.sendClientDataToCrm() }
            }
        }
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: chat.loaded ? null
                         : chat.chatBloc && chat.chatBloc.status === MessengerDialogChatBloc.Error ? errorView
                         : loadingView
    }
    Component { id: loadingView; LoadingView {} }
    Component {
        id: errorView
        ErrorPage {
            objectName: "chatErrorPage"
            reloadAction: function() { chat.chatBloc.reload() }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: chat.loaded
        ChatView {
            id: chatView
            objectName: "chatView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: chat.chatBloc ? chat.chatBloc.items : null
            canSend: chat.canSendMessages
            canAttach: chat.canAttach
            onAttach: chat.attach()
            onLoadEarlier: chat.loaded && chat.chatBloc.history.canLoadEarlier
                           ? function(done) { chat.chatBloc.history.loadEarlier(done) } : null
            onSend: function(text) {
                if (!chat.canSendMessages)
                    return;
                chatView.text = "";
                chat.chatBloc.composer.sendText(text);
                chatView.text = "";
            }
            onTextChanged: if (chat.canSendMessages && chat.chatBloc) chat.chatBloc.composer.changeText(chatView.text)
            onMediaTapped: (row, media) => chat.tapMedia(row, media)
        }
        ReopenDialogButton {
            Layout.fillWidth: true
            visible: !chat.canSendMessages && chat.isClosed && !chat.isWebChat
            onWrite: {
                if (typeof chat.askFirstMessage !== "function")
                    return;
                chat.askFirstMessage(chat.dialog.dialogId, function(text) {
                    if (chat.bloc)
                        chat.bloc.reopenArchivedDialog(chat.dialog.dialogId, text);
                });
            }
        }
    }

    // Files dragged from the desktop onto the chat.
    TVYDropRegion {
        objectName: "chatDropRegion"
        x: chatView.x
        y: chatView.y
        width: chatView.width
        height: chatView.height
        enabled: chat.loaded && chat.canAttach
        onFilesDropped: urls => chat.chatBloc.attachments.addFileUrls(urls, false)
    }

    // A draft that arrives while the agent is not typing takes the field.
    Connections {
        target: chat.chatBloc
        function onStateChanged() {
            if (!chat.loaded || chatView.field.activeFocus || chat.attaching)
                return;
            const draft = chat.chatBloc.composer.draft;
            if (chatView.text === draft)
                return;
            chat.chatBloc.composer.seedDraft(draft);
            chatView.text = draft;
        }
        function onPresented(text, type) {
            if (type === SnackBarType.Info)
                SnackBars.info(chat, text);
            else
                SnackBars.alert(chat, text);
        }
    }
    Connections {
        target: chat.chatBloc ? chat.chatBloc.attachments : null
        function onMediaPopupRequested() {
            chat.openMediaPopup();
        }
    }

    AttachSourceSheet {
        id: sourceSheet
        onChosen: source => {
            if (source === "files")
                chat.openFilePicker();
            else if (source === "templates")
                chat.pickTemplate();
        }
    }
    // The file picker, made at its first opening (see AttachFilePicker).
    LazyComponent { id: filePickerDocument; address: Pages.attachFilePicker }
    property var filePicker: null
    function openFilePicker() {
        if (!chat.filePicker) {
            const picker = filePickerDocument.createObject(chat, {
                attachments: chat.chatBloc ? chat.chatBloc.attachments : null
            });
            if (!picker)
                return;
            picker.attachments = Qt.binding(() => chat.chatBloc ? chat.chatBloc.attachments : null);
            picker.accepted.connect(() => {
                if (!chat.done && chat.chatBloc)
                    chat.chatBloc.attachments.addFileUrls(picker.selectedFiles, true);
            });
            chat.filePicker = picker;
        }
        chat.filePicker.open();
    }
    MediaPopup {
        id: mediaPopup
        chatBloc: chat.chatBloc
        attachAction: chat.attach
        onClosed: chat.mediaPopupOpen = false
    }
    TemplatesSheet {
        id: templatesSheet
        chatBloc: chat.chatBloc
        onFinished: text => chat.insertTemplate(text)
    }

    ActionsMenu {
        id: actionsMenu
        onChosen: function(value) { chat.onActionChosen(value) }
    }
    EndConversationAlert {
        id: endAlert
        parent: Overlay.overlay
        onConfirmed: {
            if (hasUnsentMessage && chat.chatBloc)
                chat.chatBloc.deleteDraft();
            chat.leave({ close: true });
        }
    }

    // A tapped media tile: the controller cancels or starts its download, or
    // names the local file, which opens here; a file that is gone or that
    // nothing took brings the alert and a reload.
    function tapMedia(row, media) {
        if (!chat.chatBloc)
            return;
        const target = chat.chatBloc.attachments.tapMedia(row, media);
        if (!target.path)
            return;
        if (!chat.opener.open(target.path) && !chat.done)
            chat.chatBloc.openFailed(target.name);
    }
    MediaOpenView { id: defaultOpener }
    Connections {
        target: chat.opener
        function onViewerRequested(file, viewer) {
            mediaViewer.active = true;
            mediaViewer.item.show(file, viewer);
        }
    }
    // Made at the first picture, sound or video: most chats never open one,
    // and the player holds the sound system while it lives.
    Loader {
        id: mediaViewer
        active: false
        // By address: naming the type would load it, with the media
        // player's libraries, along with every chat.
        source: active ? Pages.mediaViewer : ""
    }
}
