import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// One entry of the drawer's menu: the status entries tinted by their
// presence colour when selected, with a custom status's name below; the
// other entries plain. Without a `handler` the entry is greyed and ignores
// taps.
ItemDelegate {
    id: entry
    // { kind, label, statusId (status entries), color }
    required property var item
    property var handler: null
    property string subtitle: ""
    property bool selected: false
    readonly property var statusColor: item.statusId !== undefined ? item.color : undefined
    enabled: typeof handler === "function"
    width: parent ? parent.width : implicitWidth
    padding: Sizes.spacingS
    leftPadding: Sizes.spacingL
    onClicked: entry.handler(entry.item)
    background: Rectangle {
        color: entry.selected && entry.statusColor !== undefined ? Qt.alpha(entry.statusColor, 0.15)
               : entry.hovered ? Theme.hover : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: RowLayout {
        spacing: Sizes.spacingS
        Item {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 24
            Loader {
                anchors.centerIn: parent
                sourceComponent: entry.item.statusId !== undefined ? statusIcon
                                 : entry.item.kind === "support" ? supportIcon : materialIcon
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText {
                objectName: "entryLabel"
                Layout.fillWidth: true
                text: entry.item.label
                size: Sizes.textSubtitle
                color: !entry.enabled ? Theme.disabledGrey : entry.item.labelColor !== undefined ? entry.item.labelColor : Theme.topMenuIcon
                elide: Text.ElideRight
            }
            AppText {
                objectName: "entrySubtitle"
                visible: entry.subtitle.length > 0
                Layout.fillWidth: true
                text: entry.subtitle
                size: Sizes.textBody
                color: entry.statusColor !== undefined ? entry.statusColor : Theme.textHint
                elide: Text.ElideRight
            }
        }
        MaterialIcon {
            objectName: "entryCheck"
            visible: entry.selected
            name: "check"
            size: 20
            color: Theme.topMenuIcon
        }
    }
    Component {
        id: statusIcon
        StatusIcon {
            kind: ["dot", "dndOneHour", "dndAllDay", "dnd"][entry.item.statusId]
            isAvatar: false
        }
    }
    Component {
        id: supportIcon
        SvgIcon { width: 24; height: 24; path: "assets/images/popup_menu_icons/support_core.svg"; tint: Theme.topMenuIcon }
    }
    Component {
        id: materialIcon
        MaterialIcon {
            name: entry.item.kind === "logout" ? "logout" : "settings"
            size: 24
            color: entry.item.kind === "logout" ? Theme.error : Theme.topMenuIcon
        }
    }
}
