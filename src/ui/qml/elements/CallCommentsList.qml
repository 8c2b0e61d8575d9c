import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The comments agents left on a call, oldest first as the service gives
// them: the author's avatar, name and date, and the text, which can be
// selected and copied. Nothing for none.
Column {
    id: comments
    // [{"author", "date", "body"}]
    property var comments: []
    spacing: Sizes.spacingS

    Repeater {
        model: comments.comments
        delegate: Rectangle {
            id: tile
            required property var modelData
            required property int index
            objectName: "commentTile_" + index
            width: comments.width
            height: content.implicitHeight + 24
            radius: Sizes.radiusM
            color: "transparent"
            border.color: Theme.border
            RowLayout {
                id: content
                x: 12
                y: 12
                width: parent.width - 24
                spacing: Sizes.spacingM
                Avatar {
                    Layout.alignment: Qt.AlignTop
                    name: tile.modelData.author
                    size: 36
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Sizes.spacingXs
                    Flow {
                        Layout.fillWidth: true
                        spacing: Sizes.spacingS
                        AppText {
                            text: tile.modelData.author
                            font.weight: Font.Bold
                        }
                        AppText {
                            text: tile.modelData.date
                            color: Theme.textHint
                            size: Sizes.textCaption
                        }
                    }
                    TextEdit {
                        objectName: "commentBody"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        text: tile.modelData.body
                        color: Theme.textPrimary
                        font.pixelSize: Sizes.textBody
                    }
                }
            }
        }
    }
}
