import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// The base of the round phone buttons: a circle with an icon; without a press
// action the button is disabled.
T.Button {
    id: control
    property var pressAction: null
    property string iconName: "call"
    property var iconColor: undefined       // default: textPrimary
    property var circleColor: undefined     // default: phoneButtonCircle
    property real iconSize: 24
    property real innerPadding: 0
    property real size: 40
    property color effectiveIconColor: iconColor !== undefined && iconColor !== null ? iconColor : Theme.textPrimary
    readonly property color effectiveCircleColor: circleColor !== undefined && circleColor !== null ? circleColor : Theme.phoneButtonCircle

    enabled: typeof pressAction === "function"
    implicitWidth: size
    implicitHeight: size
    padding: innerPadding
    onClicked: if (typeof pressAction === "function") pressAction()

    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.effectiveIconColor
            opacity: control.enabled ? 1 : 0.4
        }
    }
    background: Rectangle {
        radius: width / 2
        color: control.effectiveCircleColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.phoneButtonPress : control.hovered ? Theme.phoneButtonHover : "transparent"
        }
    }
}
