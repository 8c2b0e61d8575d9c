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
    // Where the event or the bubble begins: under the gap and the separator.
    readonly property real bodyTop: row.gap + (separator.active ? separator.height + 16 : 0)
    implicitHeight: row.bodyTop + (row.kind === ChatItemsModel.Message ? bubble.height : notice.height)

    // The parts are placed by hand rather than by layouts: a scrolled chat
    // makes rows every frame, and nested layouts cost a row more than its
    // text. Rows make only the parts they show: most rows are bubbles without
    // a separator or media.
    Loader {
        id: separator
        active: row.separator.length > 0
        visible: active
        y: row.gap + 8
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: AppText {
            objectName: "separator"
            text: row.separator
            size: Sizes.textCaption
            color: Theme.grey
        }
    }

    // A dialog event or the automatic-closing notice.
    Loader {
        id: notice
        active: row.kind !== ChatItemsModel.Message
        visible: active
        y: row.bodyTop
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, row.maxBubble)
        sourceComponent: RowLayout {
            readonly property bool event: row.kind === ChatItemsModel.DialogEvent
            spacing: Sizes.spacingXs
            MaterialIcon { name: parent.event ? "info_outline" : "check_circle_outline"; size: Sizes.iconS; color: Theme.grey }
            AppText {
                objectName: parent.event ? "eventText" : "autoclosedText"
                Layout.maximumWidth: row.maxBubble - Sizes.iconS - parent.spacing
                text: row.text
                color: parent.event ? Theme.grey : Theme.icon
                wrapMode: Text.Wrap
            }
        }
    }

    // Message bubble: the media, the text and the time, one under the other,
    // 2 apart, inside a padding of 16 by 8; the time at the right.
    Rectangle {
        id: bubble
        objectName: "bubble"
        visible: row.kind === ChatItemsModel.Message
        readonly property real contentWidth: Math.max(media.visible ? media.width : 0,
                                                      message.visible ? message.width : 0, time.implicitWidth)
        y: row.bodyTop
        x: row.isOwn ? row.width - width - 8 : 8
        width: Math.min(row.maxBubble, contentWidth + 32)
        height: time.y + time.height + 8
        radius: Sizes.radiusXl
        color: row.isOwn ? Theme.primary : Theme.fieldBackground

        Loader {
            id: media
            active: row.medias.length > 0
            visible: active
            x: 16
            y: 8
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
                width: preferredWidth
                spacing: Sizes.spacingXs
                layoutDirection: row.isOwn ? Qt.RightToLeft : Qt.LeftToRight
                Repeater {
                    id: tiles
                    model: row.medias
                    delegate: ChatMediaTile {
                        required property var modelData
                        required property int index
                        media: modelData
                        several: row.medias.length > 1
                        onFill: row.isOwn
                        displayWidth: row.width
                        onTapped: row.mediaTapped(row.index, index)
                    }
                }
            }
        }

        TextEdit {
            id: message
            objectName: "messageText"
            visible: row.text.length > 0
            x: 16
            y: media.visible ? media.y + media.height + 2 : 8
            width: Math.min(implicitWidth, row.maxBubble - 32)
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
            font.pixelSize: Sizes.font(Sizes.textBody)
            onLinkActivated: link => row.linkActivated(link)
            HoverHandler {
                cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }

        AppText {
            id: time
            objectName: "messageTime"
            x: bubble.width - 16 - width
            y: message.visible ? message.y + message.height + 2 : media.visible ? media.y + media.height + 2 : 8
            text: row.time
            size: Sizes.textTiny
            color: row.isOwn ? Theme.ownMessageTime : Theme.textSecondary
        }
    }
}
