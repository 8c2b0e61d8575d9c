import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// One row of the chat: a dialog event, the automatic-closing notice or a
// message bubble, with the date separator above it when a day begins.
Item {
    id: row

    required property int index
    required property int kind
    required property string text
    required property string richText
    required property bool isOwn
    required property string time
    required property string separator
    required property int gap
    required property var medias

    signal mediaTapped(int row, int media)
    signal linkActivated(string link)

    readonly property real maxBubble: width * 0.85
    implicitHeight: column.implicitHeight + row.gap

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: row.gap }
        spacing: 0

        // Rows make only the parts they show: most rows are bubbles without
        // a separator or media.
        Loader {
            active: row.separator.length > 0
            visible: active
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            sourceComponent: AppText {
                objectName: "separator"
                text: row.separator
                size: 12
                color: Theme.grey
            }
        }

        // A dialog event or the automatic-closing notice.
        Loader {
            active: row.kind !== ChatItemsModel.Message
            visible: active
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: row.maxBubble
            sourceComponent: RowLayout {
                readonly property bool event: row.kind === ChatItemsModel.DialogEvent
                spacing: 5
                MaterialIcon { name: parent.event ? "info_outline" : "check_circle_outline"; size: 18; color: Theme.grey }
                AppText {
                    objectName: parent.event ? "eventText" : "autoclosedText"
                    Layout.maximumWidth: row.maxBubble - 23
                    text: row.text
                    color: parent.event ? Theme.grey : Theme.icon
                    wrapMode: Text.Wrap
                }
            }
        }

        // Message bubble.
        Rectangle {
            id: bubble
            objectName: "bubble"
            visible: row.kind === ChatItemsModel.Message
            Layout.alignment: row.isOwn ? Qt.AlignRight : Qt.AlignLeft
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.preferredWidth: Math.min(row.maxBubble, content.implicitWidth + 32)
            Layout.preferredHeight: content.implicitHeight + 16
            radius: 16
            color: row.isOwn ? Theme.primary : Theme.fieldBackground

            ColumnLayout {
                id: content
                anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }
                spacing: 2

                Loader {
                    active: row.medias.length > 0
                    visible: active
                    Layout.preferredWidth: item ? item.preferredWidth : 0
                    Layout.preferredHeight: item ? item.implicitHeight : 0
                    sourceComponent: Flow {
                        objectName: "tiles"
                        // The tiles' widths side by side, wrapped at 70 % of the display.
                        readonly property real tilesWidth: {
                            let w = 0
                            for (let i = 0; i < tiles.count; ++i) {
                                const t = tiles.itemAt(i)
                                if (t)
                                    w += t.implicitWidth + (i > 0 ? spacing : 0)
                            }
                            return w
                        }
                        readonly property real preferredWidth: Math.min(row.width * 0.7, tilesWidth)
                        spacing: 5
                        layoutDirection: row.isOwn ? Qt.RightToLeft : Qt.LeftToRight
                        Repeater {
                            id: tiles
                            model: row.medias
                            delegate: ChatMediaTile {
                                required property var modelData
                                required property int index
                                media: modelData
                                several: row.medias.length > 1
                                displayWidth: row.width
                                onTapped: row.mediaTapped(row.index, index)
                            }
                        }
                    }
                }

                TextEdit {
                    objectName: "messageText"
                    visible: row.text.length > 0
                    Layout.maximumWidth: row.maxBubble - 32
                    Layout.preferredWidth: Math.min(implicitWidth, row.maxBubble - 32)
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    // Rich text (a document to lay out) only where there are links.
                    readonly property bool hasLinks: row.richText.indexOf("<a href=") >= 0
                    // own-text: the message escaped, with the links the model made
                    textFormat: hasLinks ? TextEdit.RichText : TextEdit.PlainText
                    text: hasLinks ? row.richText : row.text
                    color: row.isOwn ? Theme.onPrimary : Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Sizes.font(14)
                    onLinkActivated: link => row.linkActivated(link)
                    HoverHandler {
                        cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
                    }
                }

                AppText {
                    objectName: "messageTime"
                    Layout.alignment: Qt.AlignRight
                    text: row.time
                    size: 10
                    color: row.isOwn ? Qt.rgba(1, 1, 1, 0.75) : Theme.textSecondary
                }
            }
        }
    }
}
