import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The trailing icon button of a list row: a popup-menu SVG icon at 28.
ToolButton {
    id: control
    property string iconPath
    property color iconColor: Theme.icon
    property string tip: ""
    property bool showTip: true
    property var pressAction: null

    implicitWidth: 40
    implicitHeight: 40
    padding: 6
    onClicked: if (typeof pressAction === "function") pressAction()
    contentItem: SvgIcon {
        path: control.iconPath
        width: 28
        height: 28
        tint: control.iconColor
    }
    HoverToolTip {
        shown: control.showTip && control.hovered
        text: control.tip
    }
}
