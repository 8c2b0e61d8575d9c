import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// A small round button with the SMS picture.
T.Button {
    id: control
    property var pressAction: null
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    onClicked: if (typeof pressAction === "function") pressAction()
    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            width: 35
            height: 35
            path: "assets/images/smsIcon.svg"
            ink: Theme.navigationIcon
        }
    }
    background: Rectangle {
        radius: width / 2
        color: control.pressed ? Theme.hover : Theme.background
    }
}
