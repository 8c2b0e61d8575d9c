import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Telvoy.Ui

// A round 42 × 42 button showing an icon, with a tooltip above it on hover only.
T.Button {
    id: control
    property var pressAction: null
    property color backgroundColor: Theme.primary
    property string tooltip
    default property alias icon_: holder.data

    implicitWidth: 42
    implicitHeight: 42
    padding: Sizes.spacingXs
    onClicked: if (typeof pressAction === "function") pressAction()

    contentItem: Item { id: holder }
    background: Rectangle {
        radius: width / 2
        color: control.backgroundColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.pressOverlay : control.hovered ? Theme.hoverOverlay : "transparent"
        }
    }
    PlainToolTip {
        parent: control
        visible: control.hovered && control.tooltip.length > 0
        text: control.tooltip
        delay: 500
    }
}
