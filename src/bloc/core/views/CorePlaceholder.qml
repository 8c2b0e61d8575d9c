import QtQuick
import QtQuick.Controls
import Telvoy.Authentication
import Telvoy.Core
import Telvoy.Ui

// The page of "/core" until the main window is built: who is signed in, the
// status and the line, and the way out.
Item {
    id: page
    objectName: "corePage"
    required property AuthenticationBloc authentication
    // None when the main route could not make its controllers.
    required property CoreBloc core
    required property VoIPStateView voipState
    CoreCloseAppDialogView { core: page.core }
    Column {
        anchors.centerIn: parent
        spacing: 16
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Signed in")
            font.pixelSize: 20
        }
        Label {
            objectName: "statusLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.core !== null
            text: page.core ? page.core.statusName : ""
        }
        Label {
            objectName: "lineLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.voipState !== null
            text: page.voipState && page.voipState.registered ? qsTr("Line registered") : qsTr("Line not registered")
        }
        Button {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Log out")
            onClicked: page.authentication.requestLogout()
        }
    }
}
