import QtQuick
import Telvoy.Ui

// A picture framed by two light-green rings around a filled disc.
Item {
    id: root
    property real size: 100
    default property alias content: disc.data
    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.centerIn: parent
        width: root.size; height: width; radius: width / 2
        color: "transparent"; border.width: 1.5; border.color: Theme.primaryContainer
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.size * 0.86; height: width; radius: width / 2
        color: "transparent"; border.width: 1.5; border.color: Theme.lightGreen
    }
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: root.size * 0.64; height: width; radius: width / 2
        color: Theme.primaryContainer
    }
}
