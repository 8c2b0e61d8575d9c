import QtQuick
import Telvoy.Messenger
import Telvoy.Ui

// One dialog of the list: channel picture, name and time, the draft or the
// last message, the unread badge (only where `showUnread`) and the assigned
// manager. Names and texts come from clients: drawn as plain text.
//
// A scrolled list makes a tile per row every frame: the tile is plain items
// placed by hand (no control, no layouts), the assigned manager's line is
// made only where there is one, and the channel picture's address comes
// from the list (`iconSource`), worked out once per channel.
Item {
    id: tile
    required property string dialogId
    required property string name
    required property string channel
    required property string time
    required property string draftText
    required property var unreadCount
    required property string lastMessage
    required property bool fromManager
    required property string transferredBy
    required property string assignedManager
    property bool showUnread: false
    // The channel picture's address and its size in pixels, from the list.
    property string iconSource: ""
    property real iconPixels: 40

    signal clicked()

    readonly property bool showsDraft: draftText !== "" && Number(unreadCount) === 0
    readonly property bool hasManager: assignedManager !== ""
    readonly property real contentX: Sizes.spacingM + 40 + Sizes.spacingM
    readonly property real contentWidth: Math.max(0, width - contentX - Sizes.spacingM)

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: 360
    height: Math.max(40, subtitle.y + subtitle.height + (hasManager ? Sizes.spacingXxs + 16 : 0))
            + 2 * Sizes.spacingS

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: tile.name
    Accessible.onPressAction: tile.clicked()
    Keys.onSpacePressed: tile.clicked()
    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()

    Rectangle {
        anchors.fill: parent
        color: Theme.hover
        visible: area.pressed || area.containsMouse || tile.activeFocus
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: tile.clicked()
    }

    Image {
        objectName: "tileChannelIcon"
        x: Sizes.spacingM
        y: Sizes.spacingS
        width: 40
        height: 40
        sourceSize.width: tile.iconPixels
        sourceSize.height: tile.iconPixels
        fillMode: Image.PreserveAspectFit
        source: tile.iconSource
    }
    Text {
        id: nameText
        objectName: "tileName"
        x: tile.contentX
        y: Sizes.spacingS
        width: Math.max(0, tile.contentWidth - timeText.width - Sizes.spacingXs)
        text: tile.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: Sizes.textSubtitle
        color: Theme.textPrimary
    }
    Text {
        id: timeText
        objectName: "tileTime"
        x: tile.contentX + tile.contentWidth - width
        y: nameText.y + (nameText.height - height) / 2
        textFormat: Text.PlainText
        text: tile.time
        font.pixelSize: Sizes.textCaption
        color: Theme.textSecondary
    }
    Text {
        id: subtitle
        objectName: "tileSubtitle"
        x: tile.contentX
        y: nameText.y + nameText.height + Sizes.spacingXxs
        width: Math.max(0, tile.contentWidth - (badge.visible ? badge.width + Sizes.spacingXs : 0))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: tile.showsDraft || !tile.hasManager ? 2 : 1
        font.pixelSize: Sizes.textBody
        color: Theme.textSecondary
        text: tile.showsDraft ? tile.draftText : tile.lastMessage
        // The prefix is drawn apart: the text itself stays plain.
        leftPadding: prefix.text !== "" ? prefix.width : 0
        Text {
            id: prefix
            objectName: "tileSubtitlePrefix"
            visible: text !== ""
            font.pixelSize: Sizes.textBody
            font.weight: tile.showsDraft ? Font.DemiBold : Font.Normal
            textFormat: Text.PlainText
            color: tile.showsDraft ? Theme.error : Theme.brandText
            text: tile.showsDraft ? qsTr("Draft") + ": "
                  : tile.fromManager ? (tile.transferredBy !== "" ? tile.transferredBy + ": "
                                                                  : qsTr("You:") + " ")
                  : ""
        }
    }
    Rectangle {
        id: badge
        objectName: "tileUnreadBadge"
        visible: tile.showUnread && Number(tile.unreadCount) > 0
        x: tile.contentX + tile.contentWidth - width
        y: subtitle.y + (Math.min(subtitle.height, 2 * 22) - height) / 2
        width: Math.max(22, unreadText.implicitWidth + 10)
        height: 22
        radius: height / 2
        color: Theme.primary
        Text {
            id: unreadText
            objectName: "tileUnreadCount"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: String(tile.unreadCount)
            font.pixelSize: Sizes.textBody
            color: Theme.onPrimary
        }
    }
    // Most dialogs have no assigned manager shown: the line is made where
    // there is one.
    Loader {
        x: tile.contentX
        y: subtitle.y + subtitle.height + Sizes.spacingXxs
        width: tile.contentWidth
        active: tile.hasManager
        sourceComponent: Item {
            objectName: "tileAssignedManager"
            height: 16
            Rectangle {
                width: 16; height: 16
                color: Theme.amber
                MaterialIcon { anchors.centerIn: parent; name: "person"; size: 14; color: Theme.onPrimary }
            }
            Text {
                x: 16 + Sizes.spacingXs
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: tile.assignedManager
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Sizes.textBody
                color: Theme.textHint
            }
        }
    }
}
