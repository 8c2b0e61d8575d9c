import QtQuick
import Telvoy.Ui

// The card of an accordion row: a tappable header (leading, title, subtitle,
// trailing) and the open part, which grows over 300 ms and fades in over the
// last 70 % of that time.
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

    function tap() {
        if (typeof tile.tapAction === "function")
            tile.tapAction();
    }

    // A long list makes a tile per row as it scrolls: the header is plain
    // items positioned by anchors (no control, no layouts), and the open part
    // is made only while open.
    Rectangle {
        id: card
        x: 6
        y: 2
        width: tile.width - 12
        implicitHeight: header.height + openPart.height
        height: implicitHeight
        radius: tile.cornerRadius
        color: tile.isExpanded ? tile.expandedColor : "transparent"
        clip: tile.progress > 0

        Item {
            id: header
            objectName: "tileHeader"
            width: parent.width
            height: Math.max(leadingSlot.height, texts.height, trailingSlot.height) + 2 * Sizes.spacingS
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.onPressAction: tile.tap()
            Keys.onSpacePressed: tile.tap()
            Keys.onReturnPressed: tile.tap()
            Keys.onEnterPressed: tile.tap()

            Rectangle {
                anchors.fill: parent
                radius: tile.cornerRadius
                color: press.pressed ? Theme.hover : "transparent"
            }
            MouseArea {
                id: press
                anchors.fill: parent
                onClicked: {
                    header.forceActiveFocus(Qt.MouseFocusReason);
                    tile.tap();
                }
            }
            Loader {
                id: leadingSlot
                x: Sizes.spacingM
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: tile.leading
                active: tile.leading !== null
                visible: active
            }
            Column {
                id: texts
                x: leadingSlot.active ? leadingSlot.x + leadingSlot.width + Sizes.spacingM : Sizes.spacingM
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, (trailingSlot.active ? trailingSlot.x - Sizes.spacingM : header.width - Sizes.spacingM) - x)
                spacing: Sizes.spacingXs
                Loader { width: parent.width; sourceComponent: tile.title }
                Loader {
                    width: parent.width
                    sourceComponent: tile.subtitle
                    active: tile.subtitle !== null
                    visible: active
                }
            }
            Loader {
                id: trailingSlot
                x: header.width - Sizes.spacingM - width
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: tile.trailing
                active: tile.trailing !== null
            }
        }
        Item {
            id: openPart
            y: header.height
            width: parent.width
            height: (content.implicitHeight + 24) * tile.progress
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
