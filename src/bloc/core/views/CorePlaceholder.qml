import QtQuick
import QtQuick.Controls
import Telvoy.Authentication
import Telvoy.Ui

// The page of "/core" until the main window is built.
Item {
    id: page
    objectName: "corePage"
    required property AuthenticationBloc authentication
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
            onClicked: page.authentication.requestLogout()
        }
    }
}
