import QtQuick
import Telvoy
import Telvoy.Core
import Telvoy.Ui

// The root of the view tree: one window with the splash drawn at once and the
// navigator of the routes (Shell.qml, with the controls style it needs) made
// in the background right after the first frame. The root listener's
// switches reach the navigator; one that comes before it is ready makes it at
// once. The page itself loads while the stored sign-in is checked, so the
// listener may have moved on before it exists.
Window {
    id: window
    required property RootListener rootListener
    required property SignInScope signIn
    // The drawer's "Contact support".
    required property SupportChat supportChat
    // The process-wide services: the window (its theme), the links that ask
    // the agent first, the debug level and the route history.
    required property AppWindowManager windowManager
    required property AppDeepLinking deepLinking
    required property AppDebug appDebug
    required property RouteHistory routeHistory
    // The stage's links the pages open.
    required property AppLinks links
    // The main window's controllers while "/core" is shown (set by the shell).
    property CoreScope coreScope: null
    visible: false // the window manager shows it once it is sized
    width: 400
    height: 710
    title: "Telvoy"
    color: Theme.canvas

    // The theme follows the settings' mode (system: the desktop's brightness).
    Binding {
        target: Theme
        property: "mode"
        value: window.windowManager.dark ? Theme.Dark : Theme.Light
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
        // Loads the navigator with its required properties: in the
        // background, or at once (`now`), also when a background load is
        // under way (a load forced to finish would lose the properties).
        function load(now) {
            if (item)
                return;
            active = false;
            asynchronous = !now;
            setSource("Shell.qml", { rootListener: window.rootListener, signIn: window.signIn,
                                     supportChat: window.supportChat, deepLinking: window.deepLinking,
                                     appDebug: window.appDebug, routeHistory: window.routeHistory,
                                     links: window.links });
            active = true;
        }
        onLoaded: {
            if (window.pendingPrebuild !== null)
                item.prebuild(window.pendingPrebuild);
            window.pendingPrebuild = null;
        }
    }
    onFirstFrameShownChanged: if (firstFrameShown) shellLoader.load(false)
    Binding {
        when: shellLoader.status === Loader.Ready
        target: shellLoader.item
        property: "coreScope"
        value: window.coreScope
    }
    // The route whose page to make before its switch (null: none).
    property var pendingPrebuild: null

    // The navigator now: made on the spot when it is not ready yet.
    function shell() {
        shellLoader.load(true);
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
        if (rootListener.route !== RootListener.Splash)
            window.shell().replaceStack(rootListener.route);
        else if (rootListener.pendingRoute !== rootListener.route)
            window.pendingPrebuild = rootListener.pendingRoute;
    }

    Connections {
        target: window.rootListener
        function onPresented(prompt, route) {
            switch (prompt) {
            case RootListener.PrepareRoute:
                if (shellLoader.item)
                    shellLoader.item.prebuild(route);
                else
                    window.pendingPrebuild = route;
                break;
            case RootListener.ReplaceStack:
                window.pendingPrebuild = null;
                window.shell().replaceStack(route);
                break;
            case RootListener.SignedInElsewhere:
                window.shell().alertSignedInElsewhere();
                break;
            }
        }
    }

    Connections {
        target: window.deepLinking
        function onListenInConfirmationRequested(number) { window.shell().confirmListenIn(number); }
    }
}
