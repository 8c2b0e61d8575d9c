import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// A small white round button of the power-dialer panel.
T.Button {
    id: control
    property var pressAction: null
    property string iconName: "play_arrow"
    property real iconSize: 18
    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    onClicked: if (typeof pressAction === "function") pressAction()
    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: Theme.powerDialerIcon
        }
    }
    background: Rectangle {
        radius: width / 2
        color: Theme.powerDialerFill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.powerDialerPress : "transparent"
        }
    }
}
