import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Telvoy.Ui

// The card of an accordion row: a tappable header (leading, title, subtitle,
// trailing), a divider and the open part, which grows over 300 ms and fades in
// over the last 70 % of that time.
Item {
    id: tile
    property Component leading: null
    property Component title: null
    property Component subtitle: null
    property Component trailing: null
    property Component children_: null
    property bool isExpanded: false
    property var tapAction: null
    property color expandedColor: Theme.hover
    property real cornerRadius: 8
    property real progress: isExpanded ? 1 : 0
    // The fade runs over the last 70 % of the opening, from 0.3 on.
    readonly property real fade: Math.max(0, Math.min(1, (progress - 0.3) / 0.7))

    Behavior on progress {
        enabled: tile.ready
        NumberAnimation { duration: 300; easing.type: Easing.InOutCubic }
    }
    property bool ready: false
    Component.onCompleted: ready = true

    implicitWidth: 360
    implicitHeight: card.implicitHeight + 4
    height: implicitHeight

    Rectangle {
        id: card
        x: 6
        y: 2
        width: tile.width - 12
        implicitHeight: column.implicitHeight
        height: implicitHeight
        radius: tile.cornerRadius
        color: tile.isExpanded ? tile.expandedColor : "transparent"
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            ItemDelegate {
                id: header
                Layout.fillWidth: true
                padding: Sizes.spacingM
                onClicked: if (typeof tile.tapAction === "function") tile.tapAction()
                background: Rectangle {
                    color: header.pressed ? Theme.hover : "transparent"
                    radius: tile.cornerRadius
                }
                contentItem: RowLayout {
                    spacing: 0
                    Loader {
                        sourceComponent: tile.leading
                        active: tile.leading !== null
                        visible: active
                        Layout.rightMargin: Sizes.spacingM
                        Layout.alignment: Qt.AlignVCenter
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Sizes.spacingXs
                        Loader { Layout.fillWidth: true; sourceComponent: tile.title }
                        Loader {
                            Layout.fillWidth: true
                            sourceComponent: tile.subtitle
                            active: tile.subtitle !== null
                            visible: active
                        }
                    }
                    Loader {
                        sourceComponent: tile.trailing
                        active: tile.trailing !== null
                        Layout.leftMargin: Sizes.spacingM
                        Layout.alignment: Qt.AlignVCenter
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
            Item {
                id: openPart
                Layout.fillWidth: true
                Layout.preferredHeight: (content.implicitHeight + 24) * tile.progress
                clip: true
                visible: tile.progress > 0
                opacity: tile.fade
                Loader {
                    id: content
                    x: 12
                    y: 12
                    width: parent.width - 24
                    sourceComponent: tile.children_
                    active: tile.progress > 0 || tile.isExpanded
                }
            }
        }
    }
}
