import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// Removes one waiting file: a round light button whose bin turns red under
// the pointer.
AbstractButton {
    id: button
    property var pressAction: null
    hoverEnabled: true
    implicitWidth: 32
    implicitHeight: 32
    onClicked: if (typeof pressAction === "function") pressAction()
    background: Rectangle {
        radius: width / 2
        color: Theme.onCall
        opacity: 0.5
    }
    contentItem: MaterialIcon {
        name: "delete_forever"
        size: 20
        color: button.hovered ? Theme.themeError : Theme.icon
        opacity: 0.5
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
