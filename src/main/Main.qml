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

    // Work that can wait for the first frame starts after it.
    property bool firstFrameShown: false
    Connections {
        target: window
        enabled: !window.firstFrameShown
        function onFrameSwapped() { window.firstFrameShown = true; }
    }
    onFirstFrameShownChanged: if (pendingPrebuild.length) { prebuild(pendingPrebuild); pendingPrebuild = ""; }

    // The mascot goes into the image cache (in the background) right after
    // the first frame, so the first screens that show it need not wait for it.
    Loader {
        active: window.firstFrameShown
        sourceComponent: Mascot { objectName: "mascotPreload"; visible: false; asynchronous: true }
    }

    Component { id: splashRoute; SplashPage {} }
    Component { id: loginRoute; LoginView {} }
    Component { id: coreRoute; CorePlaceholder {} }

    AppRoot {
        id: appRoot
        anchors.fill: parent
        Accessible.ignored: true
        debugLevel: appDebug ? appDebug.debugLevelCode : DebugLevel.None

        StackView {
            id: navigator
            objectName: "navigator"
            anchors.fill: parent
            initialItem: splashRoute
            // The route history follows every push and pop, also of pages
            // pushed by the pages themselves (they carry no route name).
            onDepthChanged: window.reportRoutes()
            Component.onCompleted: window.reportRoutes()
        }
    }

    // The page of a route that is due after a delay is made in the background
    // meanwhile (the login screen while the splash waits out its second), so
    // the switch shows it at once.
    Item { id: prebuiltHolder; visible: false }
    property var prebuilt: null // { route, incubator }
    property string pendingPrebuild: ""
    function prebuild(route) {
        if (prebuilt && prebuilt.route === route)
            return;
        dropPrebuilt();
        prebuilt = { route: route, incubator: routes[route].incubateObject(prebuiltHolder, {}, Qt.Asynchronous) };
    }
    function dropPrebuilt() {
        if (!prebuilt)
            return;
        var inc = prebuilt.incubator;
        prebuilt = null;
        if (inc.status === Component.Ready)
            discard(inc.object);
        else if (inc.status === Component.Loading)
            inc.onStatusChanged = function(status) { if (status === Component.Ready) window.discard(inc.object); };
    }
    // Out of the scene at once, deleted with the deferred deletions.
    function discard(page) {
        page.visible = false;
        page.parent = null;
        page.destroy();
    }

    property bool replacing: false
    function reportRoutes() {
        if (replacing || typeof routeHistory === "undefined" || !routeHistory)
            return;
        var names = [];
        for (var i = 0; i < navigator.depth; ++i)
            names.push(i === 0 ? window.currentRoute : "");
        routeHistory.setRoutes(names);
    }

    // Replacing the whole stack: the route alone remains. Pages the stack did
    // not make itself (prebuilt ones) are destroyed here once they leave it.
    property var ownedPages: []
    function replaceStack(route) {
        currentRoute = route;
        pendingPrebuild = "";
        replacing = true;
        var leaving = ownedPages;
        ownedPages = [];
        navigator.clear(StackView.Immediate);
        for (var i = 0; i < leaving.length; ++i)
            window.discard(leaving[i]);
        if (prebuilt && prebuilt.route === route && prebuilt.incubator.status === Component.Loading)
            prebuilt.incubator.forceCompletion();
        if (prebuilt && prebuilt.route === route && prebuilt.incubator.status === Component.Ready) {
            var page = prebuilt.incubator.object;
            prebuilt = null;
            ownedPages = [page];
            navigator.push(page, {}, StackView.Immediate);
        } else {
            dropPrebuilt();
            navigator.push(routes[route], {}, StackView.Immediate);
        }
        replacing = false;
        reportRoutes();
    }

    Connections {
        target: rootListener
        function onRoutePending(route) {
            if (window.firstFrameShown)
                window.prebuild(route);
            else
                window.pendingPrebuild = route;
        }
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
