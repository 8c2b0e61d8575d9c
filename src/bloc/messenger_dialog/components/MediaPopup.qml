import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.MessengerDialog
import Telvoy.Ui

// The files waiting to be sent, reviewed before "Send": how many of the
// most, the channel's limits, a warning when some were too large, their
// previews with buttons to remove them, and a button to add more. It reads
// the chat's controller, so every change of the selection redraws it; files
// dropped on it join the selection.
Popup {
    id: popup
    objectName: "mediaPopup"
    // The chat's controller (MessengerDialogChatBloc).
    required property MessengerDialogChatBloc chatBloc
    // Runs the screen's attach action with the popup still open.
    property var attachAction: null

    readonly property var files: chatBloc ? chatBloc.attachments.files : []
    readonly property int limit: chatBloc ? chatBloc.attachments.fileLimit : 10
    readonly property bool full: files.length >= limit
    // "single", "double" or "list": how the preview shows the files.
    readonly property string previewForm: files.length === 1 && files[0].isRenderImage ? "single"
        : files.length === 2 && files[0].isRenderImage && files[1].isRenderImage ? "double" : "list"

    // Only the close button drops the selection; "Send" sends it.
    function closeAndDrop() {
        chatBloc.attachments.closeMediaPopup();
        close();
    }
    function send() {
        chatBloc.attachments.sendFiles();
        close();
    }

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 420)
    height: Math.min(implicitHeight, parent ? parent.height - 64 : 600)
    padding: 0
    topPadding: Sizes.spacingM
    bottomPadding: Sizes.spacingM
    closePolicy: Popup.CloseOnEscape

    background: Rectangle { color: Theme.dialogBackground; radius: Sizes.radiusXl }

    contentItem: TVYDropRegion {
        objectName: "mediaPopupDropRegion"
        implicitHeight: content.implicitHeight
        onFilesDropped: urls => popup.chatBloc.attachments.addFileUrls(urls, false)

        ColumnLayout {
            id: content
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                ToolButton {
                    objectName: "mediaPopupAdd"
                    visible: !popup.full
                    contentItem: MaterialIcon { name: "add_circle"; size: Sizes.iconL; color: Theme.primary }
                    onClicked: if (typeof popup.attachAction === "function") popup.attachAction()
                }
                Item { visible: popup.full; Layout.preferredWidth: 24 }
                AppText {
                    objectName: "mediaPopupCounter"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.StyledText // own-text: our colour around the counts
                    size: Sizes.textSubtitle
                    readonly property string count: popup.files.length + "/" + popup.limit
                    text: qsTr("Selected") + " " + (popup.full
                          ? "<font color=\"" + Theme.themeError + "\">" + count + "</font>" : count)
                }
                ToolButton {
                    objectName: "mediaPopupClose"
                    contentItem: MaterialIcon { name: "close"; size: Sizes.iconL; color: Theme.icon }
                    onClicked: popup.closeAndDrop()
                }
            }

            SizeLimitsLabel {
                objectName: "sizeLimitsLabel"
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                channelTitle: popup.chatBloc ? popup.chatBloc.attachments.channelTitle : ""
                imageLimit: popup.chatBloc ? popup.chatBloc.attachments.imageSizeLimit : ""
                videoLimit: popup.chatBloc ? popup.chatBloc.attachments.videoSizeLimit : ""
                otherLimit: popup.chatBloc ? popup.chatBloc.attachments.otherSizeLimit : ""
            }

            SizeLimitExceededLabel {
                Layout.fillWidth: true
                Layout.topMargin: Sizes.spacingS
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                visible: popup.chatBloc !== null && popup.chatBloc.attachments.isFileSizeExceeded
            }

            // One drawable image, without a remove button.
            Image {
                objectName: "singleImagePreview"
                visible: popup.previewForm === "single"
                Layout.fillWidth: true
                Layout.topMargin: Sizes.spacingS
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                Layout.preferredHeight: visible ? Math.max(100, Math.min(implicitHeight, 320)) : 0
                source: visible ? popup.files[0].source : ""
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 800
                asynchronous: true
            }

            // Two drawable images side by side, each removable.
            RowLayout {
                objectName: "doubleImagePreview"
                visible: popup.previewForm === "double"
                Layout.fillWidth: true
                Layout.topMargin: Sizes.spacingS
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                spacing: Sizes.spacingS
                Repeater {
                    model: popup.previewForm === "double" ? 2 : 0
                    Item {
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredHeight: 160
                        Image {
                            anchors.fill: parent
                            source: popup.files[index] ? popup.files[index].source : ""
                            fillMode: Image.PreserveAspectFit
                            sourceSize.width: 400
                            asynchronous: true
                        }
                        TrashButton {
                            objectName: "removeFile_" + index
                            anchors { top: parent.top; right: parent.right; margins: Sizes.spacingS }
                            pressAction: function() { popup.chatBloc.attachments.removeFile(index) }
                        }
                    }
                }
            }

            // Every file as a row: its picture or type icon, name and size.
            ListView {
                objectName: "multipleMediaPreview"
                visible: popup.previewForm === "list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: Sizes.spacingS
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                Layout.preferredHeight: visible ? Math.min(contentHeight, 290) : 0
                Layout.minimumHeight: visible ? Math.min(contentHeight, 58) : 0
                clip: true
                spacing: Sizes.spacingS
                boundsBehavior: Flickable.StopAtBounds
                model: popup.previewForm === "list" ? popup.files : []
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "fileRow_" + index
                    width: ListView.view.width
                    spacing: Sizes.spacingM
                    Item {
                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        Image {
                            anchors.fill: parent
                            visible: modelData.isRenderImage
                            source: modelData.isRenderImage ? modelData.source : ""
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: 100
                            asynchronous: true
                        }
                        TvyIcon {
                            objectName: "fileTypeIcon"
                            anchors.centerIn: parent
                            visible: !modelData.isRenderImage
                            codePoint: modelData.icon
                            size: 32
                            color: Theme.primary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Sizes.spacingXxs
                        AppText {
                            Layout.fillWidth: true
                            text: modelData.name
                            size: Sizes.textBody
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        AppText {
                            text: modelData.size
                            size: Sizes.textCaption
                            color: Theme.textSecondary
                        }
                    }
                    TrashButton {
                        objectName: "removeFile_" + index
                        visible: popup.files.length >= 2
                        pressAction: function() { popup.chatBloc.attachments.removeFile(index) }
                    }
                }
            }

            CapsuleButton {
                objectName: "mediaPopupSend"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Sizes.spacingM
                contentPadding: Sizes.spacingS
                label: qsTr("Send")
                pressAction: popup.send
            }
        }
    }
}
