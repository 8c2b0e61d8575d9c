import QtQuick
import Telvoy.Ui

// The root of the view tree: one window with the splash drawn at once and the
// navigator of the routes (Shell.qml, with the controls style it needs) made
// in the background right after the first frame. The root listener's
// requests reach the navigator; one that comes before it is ready makes it at
// once. The page itself loads while the stored sign-in is checked, so the
// listener may have moved on before it exists.
Window {
    id: window
    visible: false // the window manager shows it once it is sized
    width: 400
    height: 710
    title: "Telvoy"
    color: Theme.canvas

    // The theme follows the settings' mode (system: the desktop's brightness).
    Binding {
        target: Theme
        property: "mode"
        value: windowManager && windowManager.dark ? Theme.Dark : Theme.Light
    }

    // Work that can wait for the first frame starts after it.
    property bool firstFrameShown: false
    Connections {
        target: window
        enabled: !window.firstFrameShown
        function onFrameSwapped() { window.firstFrameShown = true; }
    }

    // The splash of the first frame, until the navigator shows its own.
    Loader {
        anchors.fill: parent
        active: shellLoader.status !== Loader.Ready
        sourceComponent: SplashPage {}
    }

    Loader {
        id: shellLoader
        anchors.fill: parent
        asynchronous: true
        active: window.firstFrameShown
        source: "Shell.qml"
        onLoaded: {
            if (window.pendingPrebuild.length)
                item.prebuild(window.pendingPrebuild);
            window.pendingPrebuild = "";
        }
    }
    property string pendingPrebuild: ""

    // The navigator now: made on the spot when it is not ready yet.
    function shell() {
        if (!shellLoader.item) {
            shellLoader.active = true;
            shellLoader.asynchronous = false;
        }
        return shellLoader.item;
    }

    // The mascot goes into the image cache (in the background) right after
    // the first frame, so the first screens that show it need not wait for it.
    Loader {
        active: window.firstFrameShown
        sourceComponent: Mascot { objectName: "mascotPreload"; visible: false; asynchronous: true }
    }

    // The root listener may have moved on while this page was loading.
    Component.onCompleted: {
        if (rootListener.route !== "/")
            window.shell().replaceStack(rootListener.route, false);
        else if (rootListener.pendingRoute.length)
            window.pendingPrebuild = rootListener.pendingRoute;
    }

    Connections {
        target: rootListener
        function onRoutePending(route) {
            if (shellLoader.item)
                shellLoader.item.prebuild(route);
            else
                window.pendingPrebuild = route;
        }
        function onReplaceStack(route, conflictAlert) {
            window.pendingPrebuild = "";
            window.shell().replaceStack(route, conflictAlert);
        }
    }

    Connections {
        target: deepLinking
        function onListenInConfirmationRequested(number) { window.shell().confirmListenIn(number); }
    }
}
