import QtQuick
import QtQuick.Controls
import Telvoy
import Telvoy.Core
import Telvoy.Login
import Telvoy.Ui

// The navigator of the three routes ("/" splash, "/login", "/core") in the app
// frame, made behind the first frame. The window (Main.qml) passes the root
// listener's switches on to replaceStack(), prebuild() and
// alertSignedInElsewhere().
AppRoot {
    id: shell
    required property RootListener rootListener
    required property SignInScope signIn
    required property SupportChat supportChat
    // The process-wide services (see Main.qml).
    required property AppDeepLinking deepLinking
    required property AppDebug appDebug
    required property RouteHistory routeHistory
    // The stage's links the pages open.
    required property AppLinks links
    // The main window's controllers while "/core" is shown (null else).
    property CoreScope coreScope: null
    // The main page of a route whose controllers could not be made (or that
    // is being left) shows over none.
    CorePageScope { id: noControllers }
    Accessible.ignored: true
    debugLevel: shell.appDebug.debugLevelCode
    // The debug marker and message bars stay clear of the bar at the foot
    // of the page shown (the main page's tabs).
    bottomInset: {
        const shown = navigator.currentItem;
        return shown && shown.footer && shown.footer.visible ? shown.footer.height : 0;
    }

    // The route the window is on, for the history.
    property int currentRoute: RootListener.Splash

    function routePage(route) {
        switch (route) {
        case RootListener.Login: return loginRoute;
        case RootListener.Core: return coreRoute;
        default: return splashRoute;
        }
    }
    Component { id: splashRoute; SplashPage {} }
    // The login screen's controller lives as long as its page.
    Component { id: loginRoute; LoginView { id: loginPage; links: shell.links; bloc: shell.signIn.createLoginController(loginPage) } }
    Component {
        id: coreRoute
        CorePage {
            links: shell.links
            authentication: shell.signIn.authentication
            support: shell.supportChat
            debugLevel: shell.debugLevel
            scope: shell.coreScope ?? noControllers
            // The call screen, opened over the main page.
            callViewPage: Pages.callView
            callViewProperties: ({ shell: shell, scope: shell.coreScope })
        }
    }
    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: splashRoute
        // The route history follows every push and pop, also of pages
        // pushed by the pages themselves (named by their `routeName`).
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
        prebuilt = { route: route, incubator: routePage(route).incubateObject(prebuiltHolder, {}, Qt.Asynchronous) };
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
        if (replacing)
            return;
        var names = [];
        // A page pushed over the route reports the `routeName` it carries
        // (the call screen's "CallView", the settings pages), else "".
        for (var i = 0; i < navigator.depth; ++i) {
            var page = i === 0 ? null : navigator.get(i);
            names.push(i === 0 ? shell.rootListener.routeName(shell.currentRoute)
                               : (page && page.routeName ? String(page.routeName) : ""));
        }
        shell.routeHistory.setRoutes(names);
    }

    // Replacing the whole stack: the route alone remains. Pages the stack did
    // not make itself (prebuilt ones) are destroyed here once they leave it.
    property var ownedPages: []
    function replaceStack(route) {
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
            navigator.push(routePage(route), {}, StackView.Immediate);
        }
        replacing = false;
        reportRoutes();
    }
    // The SIP account is used on another device: an alert over the page
    // shown, until closed.
    function alertSignedInElsewhere() {
        SnackBars.alert(navigator.currentItem,
                        qsTr("Your SIP account is logged in from another device. If it wasn’t you, contact "),
                        { autoHide: false, linkText: qsTr("support."), link: shell.links.support });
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
        // The keyboard goes to the question: Escape answers "No".
        focus: true
        title: qsTr("Listen in to the call?")
        Label { objectName: "listenInNumber"; textFormat: Text.PlainText; text: listenInDialog.number; wrapMode: Text.Wrap }
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: shell.deepLinking.answerListenIn(true)
        onRejected: shell.deepLinking.answerListenIn(false)
    }
}
