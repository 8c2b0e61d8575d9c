import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import QtWebChannel
import Telvoy.Core
import Telvoy.Ui

// The support chat in the program: the messenger's page is loaded, then the
// messenger is started in it for the user. The spinner stays until the
// messenger says it is shown, 8 s at most. The page asks for nothing it gets
// (camera, microphone...); web links the agent clicks that lead elsewhere
// open in the browser, and nothing else leaves the view.
// This file is loaded only when the chat opens, and with it the web view.
Page {
    id: screen
    objectName: "intercomWebViewScreen"
    readonly property string routeName: "IntercomWebViewScreen"
    required property string userId
    required property string userHash
    // The support chat's settings (a SupportChat).
    required property SupportChat chat
    property int visibleFallbackMs: 8000
    property bool isLoading: true
    property bool hasError: false
    property bool isInjected: false
    // Runs of the start script and refused requests, for whoever watches the
    // page.
    property int injections: 0
    property int refusals: 0
    // The agent pressed on the page within the last seconds and no page has
    // left the chat since: a link may open in the browser.
    property bool agentPressed: false
    background: Rectangle { color: Theme.background }

    function hideLoading() { if (screen.isLoading) screen.isLoading = false; }
    function showLoadError() {
        screen.isLoading = false;
        screen.hasError = true;
    }
    // Once per load of the page.
    function inject() {
        if (screen.isInjected)
            return;
        screen.isInjected = true;
        screen.injections += 1;
        view.runJavaScript(screen.chat.bootstrapScript(screen.userId, screen.userHash));
        fallback.restart();
    }
    function retry() {
        screen.hasError = false;
        screen.isLoading = true;
        screen.isInjected = false;
        if (view.url.toString() === screen.chat.robotsUrl)
            view.reload();
        else
            view.url = screen.chat.robotsUrl;
    }
    function close() {
        if (screen.StackView.view)
            screen.StackView.view.pop();
    }

    header: ToolBar {
        background: Rectangle { color: Theme.background }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "supportChatClose"
                Accessible.name: qsTr("Close")
                contentItem: MaterialIcon { name: "close"; size: 24; color: Theme.icon }
                onClicked: screen.close()
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Contact support")
                size: Sizes.textTitle
                color: Theme.textSecondary
            }
        }
    }

    Timer {
        id: fallback
        interval: screen.visibleFallbackMs
        onTriggered: screen.hideLoading()
    }
    QtObject {
        id: bridge
        WebChannel.id: "bridge"
        function onIntercomVisible() { screen.hideLoading(); }
    }
    WebChannel { id: channel; registeredObjects: [bridge] }
    WebEngineProfile {
        id: profile
        storageName: "WebView2"
        offTheRecord: false
        persistentStoragePath: screen.chat.storagePath
        cachePath: screen.chat.storagePath + "/cache"
    }
    WebEngineView {
        id: view
        objectName: "supportChatView"
        anchors.fill: parent
        visible: !screen.hasError
        profile: profile
        webChannel: channel
        url: screen.chat.robotsUrl
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                screen.inject();
            else if (info.status === WebEngineView.LoadFailedStatus)
                screen.showLoadError();
        }
        // Only what the agent clicked leaves the view, and only for the
        // browser. The engine reports a page that sends itself elsewhere by
        // script as a clicked link too: the agent's own press must come first.
        onNavigationRequested: (request) => {
            const url = request.url.toString();
            if (screen.chat.staysInChat(url, request.isMainFrame))
                return;
            request.action = WebEngineNavigationRequest.IgnoreRequest;
            const clicked = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation
                            && request.isMainFrame && screen.agentPressed;
            screen.agentPressed = false;
            if (screen.chat.leavesForBrowser(url, clicked))
                LinkOpener.openWeb(url);
        }
        onNewWindowRequested: (request) => {
            const url = request.requestedUrl.toString();
            if (screen.chat.leavesForBrowser(url, request.userInitiated))
                LinkOpener.openWeb(url);
        }
        onFeaturePermissionRequested: (origin, feature) => {
            view.grantFeaturePermission(origin, feature, false);
            screen.refusals += 1;
            SnackBars.info(screen, qsTr("This feature is not supported"));
        }
    }
    // Above the page, taking nothing from it: sees the agent's presses.
    Item {
        anchors.fill: view
        PointHandler {
            onActiveChanged: if (active) { screen.agentPressed = true; pressExpiry.restart(); }
        }
    }
    Timer {
        id: pressExpiry
        interval: 5000
        onTriggered: screen.agentPressed = false
    }
    ColumnLayout {
        objectName: "supportChatError"
        anchors.centerIn: parent
        visible: screen.hasError
        spacing: Sizes.spacingM
        AppText { Layout.alignment: Qt.AlignHCenter; text: qsTr("Failed to load chat"); size: Sizes.textSubtitle }
        Button {
            objectName: "supportChatRetry"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Retry")
            onClicked: screen.retry()
        }
    }
    BusyIndicator {
        objectName: "supportChatLoading"
        anchors.centerIn: parent
        visible: screen.isLoading && !screen.hasError
        running: visible
    }
}
