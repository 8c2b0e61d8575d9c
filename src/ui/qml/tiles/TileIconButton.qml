import QtQuick
import Telvoy.Ui

// The trailing icon button of a list row: a popup-menu SVG icon at 28 on a
// round highlight under the pointer. Plain items rather than a Controls
// button: a long list makes one per row while it scrolls.
Item {
    id: control
    property string iconPath
    property color iconColor: Theme.icon
    property string tip: ""
    property bool showTip: true
    property var pressAction: null
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed

    signal clicked()
    onClicked: if (typeof control.pressAction === "function") control.pressAction()

    implicitWidth: 40
    implicitHeight: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: control.tip
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onSpacePressed: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(control.width, control.height)
        height: width
        radius: width / 2
        color: Theme.hover
        visible: control.enabled && (area.containsMouse || area.pressed || control.activeFocus)
    }
    // The tinted SVG as SvgIcon draws it, as a bare image: an SvgIcon per
    // row doubled what the button cost a scrolled list.
    Image {
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: 28
        height: 28
        visible: control.iconPath.length > 0
        sourceSize.width: Math.ceil(28 * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(28 * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        source: AppIcons.svgSource(control.iconPath, control.iconColor, "transparent", Theme.inkSource)
    }
    // Takes the press, so the row under the button does not see it.
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
    HoverToolTip {
        shown: control.showTip && area.containsMouse
        text: control.tip
    }
}
