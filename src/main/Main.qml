import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The root of the view tree: one window, three routes ("/" splash, "/login",
// "/core") and the root listener that moves between them.
ApplicationWindow {
    id: window
    visible: false // the window manager shows it once it is sized
    width: 400
    height: 710
    title: "Telvoy"

    readonly property var routes: ({
        "/": splashRoute,
        "/login": loginRoute,
        "/core": coreRoute
    })
    property string currentRoute: "/"

    // The theme follows the settings' mode (system: the desktop's brightness).
    Binding {
        target: Theme
        property: "mode"
        value: windowManager && windowManager.dark ? Theme.Dark : Theme.Light
    }

    Component { id: splashRoute; SplashPage {} }
    Component { id: loginRoute; LoginView {} }
    Component { id: coreRoute; CorePlaceholder {} }

    AppRoot {
        id: appRoot
        anchors.fill: parent
        debugLevel: appDebug ? appDebug.debugLevelCode : DebugLevel.None

        StackView {
            id: navigator
            objectName: "navigator"
            anchors.fill: parent
            initialItem: splashRoute
        }
    }

    // Replacing the whole stack: the route alone remains.
    function replaceStack(route) {
        currentRoute = route;
        navigator.clear(StackView.Immediate);
        navigator.push(routes[route], {}, StackView.Immediate);
    }

    Connections {
        target: rootListener
        function onReplaceStack(route, conflictAlert) {
            window.replaceStack(route);
            if (conflictAlert)
                SnackBars.alert(navigator.currentItem,
                                qsTr("Your SIP account is logged in from another device. If it wasn’t you, contact "),
                                { autoHide: false, linkText: qsTr("support."), link: config ? config.support : "" });
        }
    }

    // A listen-in link waits for the agent to agree.
    Connections {
        target: deepLinking
        function onListenInConfirmationRequested(number) { listenInDialog.number = number; listenInDialog.open(); }
    }
    Dialog {
        id: listenInDialog
        property string number
        anchors.centerIn: parent
        modal: true
        title: qsTr("Listen in to the call?")
        Label { text: listenInDialog.number; wrapMode: Text.Wrap }
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: deepLinking.answerListenIn(true)
        onRejected: deepLinking.answerListenIn(false)
    }
}
