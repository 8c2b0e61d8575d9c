import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The page of "/core" until the main window is built.
Item {
    objectName: "corePage"
    Column {
        anchors.centerIn: parent
        spacing: 16
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Signed in")
            font.pixelSize: 20
        }
        Button {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Log out")
            onClicked: if (typeof signIn !== "undefined" && signIn) signIn.logout()
        }
    }
}
