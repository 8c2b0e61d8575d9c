import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The navigator of the three routes ("/" splash, "/login", "/core") in the app
// frame, made behind the first frame. The window (Main.qml) passes the root
// listener's requests on to replaceStack() and prebuild().
AppRoot {
    id: shell
    Accessible.ignored: true
    debugLevel: appDebug ? appDebug.debugLevelCode : DebugLevel.None

    // The route the window is on, for the history.
    property string currentRoute: "/"

    readonly property var routes: ({
        "/": splashRoute,
        "/login": loginRoute,
        "/core": coreRoute
    })
    Component { id: splashRoute; SplashPage {} }
    Component { id: loginRoute; LoginView {} }
    Component { id: coreRoute; CorePlaceholder {} }

    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: splashRoute
        // The route history follows every push and pop, also of pages
        // pushed by the pages themselves (they carry no route name).
        onDepthChanged: shell.reportRoutes()
        Component.onCompleted: shell.reportRoutes()
    }

    // The page of a route that is due after a delay is made in the background
    // meanwhile (the login screen while the splash waits out its second), so
    // the switch shows it at once.
    Item { id: prebuiltHolder; visible: false }
    property var prebuilt: null // { route, incubator }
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
            inc.onStatusChanged = function(status) { if (status === Component.Ready) shell.discard(inc.object); };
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
            names.push(i === 0 ? shell.currentRoute : "");
        routeHistory.setRoutes(names);
    }

    // Replacing the whole stack: the route alone remains. Pages the stack did
    // not make itself (prebuilt ones) are destroyed here once they leave it.
    property var ownedPages: []
    function replaceStack(route, conflictAlert) {
        currentRoute = route;
        replacing = true;
        var leaving = ownedPages;
        ownedPages = [];
        navigator.clear(StackView.Immediate);
        for (var i = 0; i < leaving.length; ++i)
            shell.discard(leaving[i]);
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
        if (conflictAlert)
            SnackBars.alert(navigator.currentItem,
                            qsTr("Your SIP account is logged in from another device. If it wasn’t you, contact "),
                            { autoHide: false, linkText: qsTr("support."), link: config ? config.support : "" });
    }

    // A listen-in link waits for the agent to agree.
    function confirmListenIn(number) {
        listenInDialog.number = number;
        listenInDialog.open();
    }
    Dialog {
        id: listenInDialog
        objectName: "listenInDialog"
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
