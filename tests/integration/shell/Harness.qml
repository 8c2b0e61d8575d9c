import QtQuick
import QtQuick.Controls
import Telvoy.Login
import Telvoy.Ui

// The sign-in screens over a sign-in controller of the test's.
ApplicationWindow {
    id: window
    width: 400
    height: 710
    visible: true

    required property LoginBloc bloc
    required property AppLinks links
    property alias stack: stack

    function setDark(dark) { Theme.animationDuration = 0; Theme.mode = dark ? Theme.Dark : Theme.Light }

    Component { id: loginPage; LoginView {} }

    AppRoot {
        anchors.fill: parent
        StackView {
            id: stack
            anchors.fill: parent
            initialItem: loginPage.createObject(null, { bloc: window.bloc, links: window.links })
        }
    }
}
