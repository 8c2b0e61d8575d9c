import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.Ui

// The chat component: the message list of one dialog (newest at the bottom)
// and the composer under it. It holds no dialog data: the screen gives it
// the rows and callbacks and hears what the agent does.
Item {
    id: view

    // ChatItemsModel, newest first.
    required property var model
    // SMS mode: the composer counts segments and blocks sending over the limit.
    property bool isSms: false
    // Without it the composer is not shown and the list is read-only.
    property bool canSend: true
    // Whether the attach button is shown.
    property bool canAttach: false
    // function(done): loads older messages and calls done() once; null when
    // the whole history is loaded.
    property var onLoadEarlier: null
    property alias text: field.text
    property alias field: field
    readonly property alias list: list
    readonly property bool loadingEarlier: d.loading
    readonly property bool pickerOpen: d.pickerOpen
    readonly property bool smsLimitExceeded: view.isSms && sms.isSmsLimitExceeded(field.text)

    signal send(string text)
    signal attach()
    signal mediaTapped(int row, int media)
    // A link the agent confirmed; the screen has opened it already.
    signal linkOpened(string url)

    QtObject {
        id: d
        property bool loading: false
        property bool pickerOpen: false
        readonly property real bottomDistance: (list.originY + list.contentHeight) - (list.contentY + list.height)

        function loadEarlier() {
            if (d.loading || typeof view.onLoadEarlier !== "function" || list.count === 0)
                return
            d.loading = true
            let called = false
            view.onLoadEarlier(function () {
                if (called)
                    return
                called = true
                d.loading = false
            })
        }

        function sendNow() {
            if (field.text.length === 0)
                return
            const text = field.text
            field.text = ""
            view.send(text)
        }
    }

    SMSCountService { id: sms }

    onCanSendChanged: if (!canSend) d.pickerOpen = false

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "chatList"
                anchors.fill: parent
                clip: true
                model: view.model
                verticalLayoutDirection: ListView.BottomToTop
                boundsBehavior: Flickable.StopAtBounds
                // Rows scrolled out are used again for the rows scrolled in
                // (their state is bindings to the row's values): a long chat
                // makes no rows while it scrolls.
                reuseItems: true
                delegate: ChatRow {
                    width: ListView.view.width
                    onMediaTapped: (row, media) => view.mediaTapped(row, media)
                    onLinkActivated: link => confirm.ask(link)
                }
                onAtYBeginningChanged: if (atYBeginning && !atYEnd) d.loadEarlier()
                onContentHeightChanged: if (atYBeginning && !atYEnd && count > 0) Qt.callLater(d.loadEarlier)

                TapHandler {
                    onTapped: field.focus = false
                }
            }

            ProgressBar {
                objectName: "earlierProgress"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 2
                indeterminate: true
                visible: d.loading
            }

            RoundButton {
                id: toBottom
                objectName: "scrollToBottom"
                width: 30
                height: 30
                padding: 0
                anchors { right: parent.right; rightMargin: Sizes.spacingM; bottom: parent.bottom; bottomMargin: Sizes.spacingM }
                visible: d.bottomDistance > 200
                Material.background: Theme.background
                Material.elevation: 5
                contentItem: MaterialIcon { name: "arrow_downward"; size: Sizes.iconS; color: Theme.primary }
                onClicked: scrollAnim.start()
            }

            NumberAnimation {
                id: scrollAnim
                target: list
                property: "contentY"
                to: list.originY + list.contentHeight - list.height
                duration: 300
                easing.type: Easing.InOutQuad
            }
        }

        // The composer.
        Rectangle {
            objectName: "composer"
            Layout.fillWidth: true
            Layout.preferredHeight: composerRow.implicitHeight + 2
            visible: view.canSend
            color: Theme.background
            Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.chipBackground }
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.chipBackground }

            RowLayout {
                id: composerRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 0

                ToolButton {
                    objectName: "attachButton"
                    visible: view.canAttach
                    contentItem: TvyIcon { codePoint: 0xE800; size: 22; color: Theme.grey }
                    onClicked: view.attach()
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(fieldScroll.implicitHeight, field.lineHeight * 11 + field.topPadding + field.bottomPadding)
                    Layout.topMargin: Sizes.spacingXs
                    Layout.bottomMargin: Sizes.spacingXs
                    color: Theme.chatInputFill
                    radius: Sizes.radiusS

                    AppText {
                        objectName: "composerLabel"
                        visible: !view.isSms || sms.textCount(field.text) < 1
                        anchors { left: parent.left; leftMargin: Sizes.spacingM; verticalCenter: parent.verticalCenter }
                        text: qsTr("Write message")
                        size: Sizes.textSubtitle
                        color: Theme.textHint
                        opacity: field.text.length === 0 ? 1 : 0
                    }
                    SmsInputLabel {
                        id: smsLabel
                        objectName: "smsLabel"
                        visible: view.isSms && characters >= 1
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: Sizes.spacingM; rightMargin: Sizes.spacingM; topMargin: Sizes.spacingXxs }
                        characters: sms.textCount(field.text)
                        segments: sms.smsCount(field.text)
                        exceeded: view.smsLimitExceeded
                    }

                    ScrollView {
                        id: fieldScroll
                        anchors.fill: parent
                        TextArea {
                            id: field
                            objectName: "composerField"
                            readonly property real lineHeight: fontMetrics.lineSpacing
                            wrapMode: TextArea.Wrap
                            textFormat: TextEdit.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Sizes.textSubtitle
                            color: Theme.textPrimary
                            // Below the SMS label once there is text: its top margin and a line of its own.
                            topPadding: view.isSms && text.length > 0 ? smsLabel.anchors.topMargin + Sizes.spacingL : Sizes.spacingS
                            bottomPadding: Sizes.spacingS
                            leftPadding: Sizes.spacingM
                            rightPadding: Sizes.spacingM
                            background: null
                            Keys.onPressed: event => {
                                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                                    return
                                if (event.modifiers & Qt.ShiftModifier) {
                                    // A line break, unless the text is over the SMS limit.
                                    event.accepted = view.smsLimitExceeded
                                    return
                                }
                                event.accepted = true
                                if (!view.smsLimitExceeded)
                                    d.sendNow()
                            }
                            FontMetrics { id: fontMetrics; font: field.font }
                        }
                    }
                }

                ToolButton {
                    objectName: "emojiToggle"
                    visible: view.canSend && !view.isSms
                    contentItem: MaterialIcon { name: d.pickerOpen ? "apps" : "insert_emoticon"; size: 22; color: Theme.grey }
                    onClicked: {
                        d.pickerOpen = !d.pickerOpen
                        field.forceActiveFocus()
                    }
                }

                ToolButton {
                    objectName: "sendButton"
                    enabled: !view.smsLimitExceeded
                    contentItem: TvyIcon {
                        codePoint: 0xE806
                        size: 22
                        color: view.smsLimitExceeded ? Theme.grey : Theme.primary
                    }
                    onClicked: d.sendNow()
                }
            }
        }

        // Made when first opened: the set is large and most chats never open it.
        Loader {
            objectName: "emojiPicker"
            Layout.fillWidth: true
            Layout.preferredHeight: 256
            visible: d.pickerOpen && view.canSend && !view.isSms
            active: visible || status === Loader.Ready
            sourceComponent: EmojiView {
                onPicked: emoji => {
                    field.insert(field.cursorPosition, emoji)
                    field.forceActiveFocus()
                }
            }
        }
    }

    // A tapped link shows its whole target first; it opens only when
    // confirmed. Made at the first tapped link: most chats never show it.
    QtObject {
        id: confirm
        function ask(link) {
            confirmLoader.active = true
            confirmLoader.item.target = link
            confirmLoader.item.open()
        }
    }
    Loader {
        id: confirmLoader
        anchors.fill: parent
        active: false
        sourceComponent: Dialog {
            id: linkDialog
            objectName: "linkDialog"
            property string target
            anchors.centerIn: parent
            width: Math.min(view.width - 40, 420)
            modal: true
            title: qsTr("Open link?")
            standardButtons: Dialog.Cancel | Dialog.Open
            contentItem: AppText {
                objectName: "linkTarget"
                text: linkDialog.target
                wrapMode: Text.WrapAnywhere
            }
            onAccepted: {
                if (view.model.openLink(target))
                    view.linkOpened(target)
            }
        }
    }
}
