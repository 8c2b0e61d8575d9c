import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.Ui

// One dialog of the list: channel picture, name and time, the draft or the
// last message, the unread badge (only where `showUnread`) and the assigned
// manager. Names and texts come from clients: drawn as plain text.
ItemDelegate {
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

    readonly property bool showsDraft: draftText !== "" && Number(unreadCount) === 0
    width: ListView.view ? ListView.view.width : implicitWidth
    padding: Sizes.spacingS
    leftPadding: Sizes.spacingM
    rightPadding: Sizes.spacingM

    contentItem: RowLayout {
        spacing: Sizes.spacingM
        MessengerIcon {
            objectName: "tileChannelIcon"
            Layout.alignment: Qt.AlignTop
            channel: tile.channel
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingXxs
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "tileName"
                    Layout.fillWidth: true
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Sizes.textSubtitle
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "tileTime"
                    textFormat: Text.PlainText
                    text: tile.time
                    font.pixelSize: Sizes.textCaption
                    color: Theme.textSecondary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "tileSubtitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: tile.showsDraft || tile.assignedManager === "" ? 2 : 1
                    font.pixelSize: Sizes.textBody
                    color: Theme.textSecondary
                    text: tile.showsDraft ? tile.draftText : tile.lastMessage
                    // The prefix is drawn apart: the text itself stays plain.
                    leftPadding: prefix.visible ? prefix.width : 0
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
                    objectName: "tileUnreadBadge"
                    visible: tile.showUnread && Number(tile.unreadCount) > 0
                    Layout.minimumWidth: 22
                    Layout.preferredWidth: Math.max(22, unreadText.implicitWidth + 10)
                    Layout.preferredHeight: 22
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
            }
            RowLayout {
                objectName: "tileAssignedManager"
                visible: tile.assignedManager !== ""
                spacing: Sizes.spacingXs
                Rectangle {
                    width: 16; height: 16
                    color: Theme.amber
                    MaterialIcon { anchors.centerIn: parent; name: "person"; size: 14; color: Theme.onPrimary }
                }
                Text {
                    Layout.fillWidth: true
                    text: tile.assignedManager
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Sizes.textBody
                    color: Theme.textHint
                }
            }
        }
    }
}
