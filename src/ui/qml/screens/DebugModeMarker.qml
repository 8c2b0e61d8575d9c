import QtQuick
import Telvoy.Ui

// The strip at the bottom of every route while the application runs with debug aids.
Rectangle {
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    implicitHeight: row.implicitHeight + 4
    color: Theme.debugStrip
    Row {
        id: row
        anchors.centerIn: parent
        spacing: Sizes.spacingXs
        MaterialIcon { name: "bug_report"; size: 14; color: Theme.onPrimary; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "DEBUG MODE"
            color: Theme.onPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Sizes.font(Sizes.textMicro)
            font.letterSpacing: 0.5
        }
    }
}
