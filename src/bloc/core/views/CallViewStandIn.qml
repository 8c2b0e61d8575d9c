import QtQuick
import QtQuick.Controls
import Telvoy.Core
import Telvoy.Ui

// The page under the route "CallView" until the call screen takes its place:
// the active call's name and a way back to the main page.
Page {
    id: page
    objectName: "callView"
    readonly property string routeName: "CallView"
    property VoIPStateView voipState: null
    property string number: ""
    background: Rectangle { color: Theme.background }
    Column {
        anchors.centerIn: parent
        spacing: 12
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.voipState && page.voipState.activeCall.number !== undefined
                  ? page.voipState.activeCall.number : page.number
            size: 20
        }
        Button {
            objectName: "callViewBack"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Back")
            onClicked: page.StackView.view.pop()
        }
    }
}
