import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The sign-in screens over a scripted sign-in controller.
ApplicationWindow {
    id: window
    width: 400
    height: 710
    visible: true

    property alias login: fake
    property alias stack: stack

    function setDark(dark) { Theme.animationDuration = 0; Theme.mode = dark ? Theme.Dark : Theme.Light }

    QtObject {
        id: fake
        property string status: "form"
        property string formStatus: "initial"
        property string error: ""
        property string usernameError: ""
        property string passwordError: ""
        property bool canSubmit: false
        property bool inProgress: formStatus === "inProgress"
        property var accounts: []
        property bool choosingAccount: false
        property var calls: []
        signal stateChanged()
        function record(c) { var l = calls.slice(); l.push(c); calls = l; }
        function changeUsername(t) { record("user:" + t) }
        function changePassword(t) { record("password:" + t) }
        function submit() { record("submit") }
        function reset() { record("reset"); status = "form"; accounts = []; stateChanged() }
        function requestGoogleSignIn() { record("google") }
        function selectSip(id, sip) { record("sip:" + id + ":" + sip); choosingAccount = true }
    }

    AppRoot {
        anchors.fill: parent
        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Qt.createComponent("qrc:/qt/qml/Telvoy/LoginView.qml").createObject(null, { login: fake })
        }
    }
}
