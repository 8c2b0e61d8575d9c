import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// "Choose SMS dialog": a bottom sheet of the manager's open SMS dialogs with
// one number, in the order given (newest first). `rows` are maps {dialogId,
// name, phone, integration, showFlag, time, prefix, preview}. `finished`
// carries the chosen row, or null when the sheet was dismissed.
Popup {
    id: sheet
    objectName: "smsDialogPicker"
    property var rows: []
    property var result: null
    signal finished(var row)

    // Each row 80, the title 60, held between 140 and 60 % of the screen.
    function heightFor(count, screenHeight) {
        return Math.max(140, Math.min(count * 80 + 60, screenHeight * 0.6));
    }

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 360
    height: heightFor(rows.length, parent ? parent.height : 600)
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    onClosed: finished(result)
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.parent ? sheet.parent.height - sheet.height : 0; duration: 200; easing.type: Easing.OutCubic } }

    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.background }
    }
    contentItem: ListView {
        id: list
        objectName: "smsDialogPickerList"
        clip: true
        model: sheet.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "smsDialogPickerScrollBar"
            policy: sheet.rows.length > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        header: AppText {
            width: ListView.view.width
            height: 60
            leftPadding: Sizes.spacingL
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Choose SMS dialog")
            size: Sizes.textTitle
        }
        delegate: ItemDelegate {
            id: tile
            required property var modelData
            required property int index
            objectName: "smsDialogRow" + index
            width: ListView.view.width
            height: 80
            leftPadding: Sizes.spacingL
            rightPadding: Sizes.spacingL
            onClicked: {
                sheet.result = tile.modelData;
                sheet.close();
            }
            contentItem: ColumnLayout {
                spacing: Sizes.spacingXxs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Sizes.spacingS
                    FlagIcon {
                        objectName: "smsDialogFlag"
                        visible: tile.modelData.showFlag === true
                        phone: tile.modelData.phone || ""
                    }
                    AppText {
                        objectName: "smsDialogName"
                        Layout.fillWidth: true
                        text: tile.modelData.name || ""
                        size: Sizes.textSubtitle
                        weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppText {
                        text: tile.modelData.time || ""
                        size: Sizes.textCaption
                        color: Theme.textSecondary
                    }
                }
                AppText {
                    text: "(" + (tile.modelData.integration || "") + ")"
                    size: Sizes.textCaption
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "smsDialogPreview"
                    Layout.fillWidth: true
                    textFormat: Text.StyledText // own-text: the prefix's colour; the client's texts are escaped
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: Sizes.font(Sizes.textBody)
                    color: Theme.textPrimary
                    // Client texts are escaped; only the prefix is coloured.
                    text: (tile.modelData.prefix ? "<font color=\"" + Theme.brandText + "\">" + sheet.escaped(tile.modelData.prefix) + "</font>" : "")
                          + sheet.escaped(tile.modelData.preview || "")
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.divider
                visible: tile.index < sheet.rows.length - 1
            }
        }
    }
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }
}
