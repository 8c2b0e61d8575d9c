import QtQuick
import Telvoy.Ui

// The card of an accordion row: a tappable header and the open part, which
// grows over 300 ms and fades in over the last 70 % of that time. The items
// declared inside a tile stand in its header, placed by their user, who sets
// `headerContentHeight`; the open part is made only while open. A long list
// makes a tile per row as it scrolls: the header is plain items (no control,
// no layouts, no loaders of its own).
Item {
    id: tile
    default property alias headerItems: header.data
    property real headerContentHeight: 0
    property Component children_: null
    property bool isExpanded: false
    property var tapAction: null
    property color expandedColor: Theme.hover
    property real cornerRadius: Sizes.radiusM
    property real progress: isExpanded ? 1 : 0
    // The fade runs over the last 70 % of the opening, from 0.3 on.
    readonly property real fade: Math.max(0, Math.min(1, (progress - 0.3) / 0.7))

    Behavior on progress {
        enabled: tile.ready
        NumberAnimation { id: progressAnimation; duration: 300; easing.type: Easing.InOutCubic }
    }
    property bool ready: false
    Component.onCompleted: ready = true
    // A list that uses its rows again calls this when a row shows another
    // entry: the tile stands open or closed as its new entry is, at once.
    function settle() { progressAnimation.complete(); }

    implicitWidth: 360
    implicitHeight: card.implicitHeight + 4
    height: implicitHeight

    function tap() {
        if (typeof tile.tapAction === "function")
            tile.tapAction();
    }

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
            height: tile.headerContentHeight + 2 * Sizes.spacingS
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
