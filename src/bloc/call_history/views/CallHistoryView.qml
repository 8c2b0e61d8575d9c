import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui
import Telvoy.CallHistory

// The call history: the agent's own calls, the project's missed calls with
// their filter, and, for projects with the AI voice agent, its calls; each
// grouped by day, newest first. The screen makes its own controller and
// closes it when it goes. Navigation to other screens (call card, contact
// form, pickers, AI call page) leaves through the signals below.
Item {
    id: view
    objectName: "callHistoryView"
    // Makes the controller; a test may give `bloc` instead.
    property CallHistoryScreens screens: null
    property CallHistoryBloc bloc: null

    // A row's "Details": {uniqueId, callerNumber, clientId, clientName, contactId, status}.
    signal details(callHistoryRow row)
    // An AI voice agent row's "Info", the same fields.
    signal aiCallInfo(callHistoryRow row)
    signal createContact(string clientId, string name, string number)
    signal addToExisting(string number)
    signal message(string clientId, string number)
    signal editContact(var contactId, string number)
    signal vistrelInfo(string clientId, string number)

    readonly property int callCount: screens ? screens.callCount : 0

    Component.onCompleted: if (!bloc && screens) bloc = screens.create(view)

    function dial(number, clientId) { if (screens) screens.dial(number, clientId) }

    Connections {
        target: view.bloc
        function onPresented(message) { Qt.callLater(function() { SnackBars.alert(view, message) }) }
    }

    LoadingView {
        objectName: "callHistoryLoading"
        anchors.centerIn: parent
        visible: !view.bloc || view.bloc.status === CallHistoryBloc.Loading
    }
    ErrorPage {
        objectName: "callHistoryError"
        anchors.fill: parent
        visible: view.bloc !== null && view.bloc.status === CallHistoryBloc.Error
        reloadAction: function() { view.bloc.load() }
    }

    ColumnLayout {
        id: layout
        anchors.fill: parent
        spacing: 0
        visible: view.bloc !== null && view.bloc.status === CallHistoryBloc.Loaded
        TabBar {
            id: tabs
            objectName: "callHistoryTabs"
            Layout.fillWidth: true
            implicitHeight: 30
            background: Item {}
            Repeater {
                model: view.bloc && view.bloc.voiceBotEnabled ? 3 : 2
                TabButton {
                    required property int index
                    objectName: "callHistoryTab" + index
                    implicitHeight: 30
                    text: index === 0 ? qsTr("All calls") : index === 1 ? qsTr("Missed calls") : "AI Voice Agent"
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: parent.text
                        font.pixelSize: Sizes.textBody
                        font.letterSpacing: 0.25
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: tabs.currentIndex === index ? Theme.brandText : Theme.tabLabel
                    }
                    background: Rectangle {
                        color: "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            color: Theme.primary
                            visible: tabs.currentIndex === index
                        }
                    }
                }
            }
        }
        // Reports the shown tab to the controller: once when the tabs first
        // show, then at every change.
        Item {
            id: tracker
            property int reported: -1
            function report() {
                if (!view.bloc || !layout.visible || tabs.currentIndex === reported)
                    return;
                reported = tabs.currentIndex;
                view.bloc.tabChanged(reported);
            }
            Connections {
                target: tabs
                function onCurrentIndexChanged() { tracker.report() }
            }
            Connections {
                target: layout
                function onVisibleChanged() { Qt.callLater(tracker.report) }
            }
            Component.onCompleted: Qt.callLater(report)
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            // All calls.
            Item {
                ProgressBar {
                    objectName: "myRefreshBar"
                    width: parent.width
                    z: 1
                    indeterminate: true
                    visible: view.bloc !== null && view.bloc.isRefreshing
                }
                EmptyPage {
                    objectName: "myCallsEmpty"
                    anchors.fill: parent
                    visible: view.bloc !== null && view.bloc.myCalls.callCount === 0
                    text: qsTr("This call list is empty. Make or receive first call.")
                }
                CallHistoryList {
                    objectName: "myCallsList"
                    anchors.fill: parent
                    visible: view.bloc !== null && view.bloc.myCalls.callCount > 0
                    entries: view.bloc ? view.bloc.myCalls : null
                    callCount: view.callCount
                    crmIntegrationExists: view.bloc ? view.bloc.crmIntegrationExists : false
                    onCall: function(number, clientId) { view.dial(number, clientId) }
                    onDetails: function(row) { view.details(row) }
                    onCreateContact: function(c, n, num) { view.createContact(c, n, num) }
                    onAddToExisting: function(num) { view.addToExisting(num) }
                    onMessage: function(c, num) { view.message(c, num) }
                    onEditContact: function(id, num) { view.editContact(id, num) }
                    onVistrelInfo: function(c, num) { view.vistrelInfo(c, num) }
                }
            }
            // Missed calls.
            ColumnLayout {
                spacing: Sizes.spacingXs
                DropDown {
                    id: filter
                    objectName: "missedCallsFilter"
                    Layout.leftMargin: Sizes.spacingM
                    Layout.topMargin: Sizes.spacingS
                    implicitHeight: 32
                    Layout.preferredWidth: 200
                    model: [qsTr("All missed"), qsTr("My calls only")]
                    contentItem: Text {
                        leftPadding: Sizes.spacingM
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: filter.displayText
                        font.pixelSize: Sizes.textBody
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                    selectedIndex: view.bloc ? view.bloc.missedCallsFilter : 0
                    background: Rectangle { radius: height / 2; border.color: Theme.border; color: "transparent" }
                    onActivated: function(index) { view.bloc.changeMissedCallsFilter(index) }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    readonly property bool loading: view.bloc !== null && view.bloc.isMissedCallsLoading
                    readonly property bool failed: view.bloc !== null && view.bloc.hasMissedCallsError
                    ProgressBar {
                        objectName: "missedRefreshBar"
                        width: parent.width
                        z: 1
                        indeterminate: true
                        visible: view.bloc !== null && view.bloc.isRefreshing && !parent.loading
                    }
                    LoadingView {
                        objectName: "missedCallsLoading"
                        anchors.centerIn: parent
                        visible: parent.loading
                    }
                    ErrorPage {
                        objectName: "missedCallsError"
                        anchors.fill: parent
                        visible: !parent.loading && parent.failed
                        reloadAction: function() { view.bloc.load() }
                    }
                    EmptyPage {
                        objectName: "missedCallsEmpty"
                        anchors.fill: parent
                        visible: !parent.loading && !parent.failed && view.bloc !== null && view.bloc.missedCalls.callCount === 0
                        text: qsTr("You do not have any missed call that would be ignored. Your employees are working great :)")
                    }
                    CallHistoryList {
                        objectName: "missedCallsList"
                        anchors.fill: parent
                        visible: !parent.loading && !parent.failed && view.bloc !== null && view.bloc.missedCalls.callCount > 0
                        entries: view.bloc ? view.bloc.missedCalls : null
                        callCount: view.callCount
                        crmIntegrationExists: view.bloc ? view.bloc.crmIntegrationExists : false
                        onCall: function(number, clientId) { view.dial(number, clientId) }
                        onDetails: function(row) { view.details(row) }
                        onCreateContact: function(c, n, num) { view.createContact(c, n, num) }
                        onAddToExisting: function(num) { view.addToExisting(num) }
                        onMessage: function(c, num) { view.message(c, num) }
                        onEditContact: function(id, num) { view.editContact(id, num) }
                        onVistrelInfo: function(c, num) { view.vistrelInfo(c, num) }
                    }
                }
            }
            // The AI voice agent's calls.
            Item {
                readonly property bool loading: view.bloc !== null && view.bloc.isAiLoading
                readonly property bool failed: view.bloc !== null && view.bloc.hasAiError
                ProgressBar {
                    objectName: "aiLoadingBar"
                    width: parent.width
                    indeterminate: true
                    visible: parent.loading
                }
                ErrorPage {
                    objectName: "aiCallsError"
                    anchors.fill: parent
                    visible: !parent.loading && parent.failed
                    reloadAction: function() { view.bloc.refreshAiVoiceAgent() }
                }
                EmptyPage {
                    objectName: "aiCallsEmpty"
                    anchors.fill: parent
                    visible: !parent.loading && !parent.failed && view.bloc !== null && view.bloc.aiCalls.callCount === 0
                    text: qsTr("There are no calls analyzed by AI Voice Agent yet")
                }
                CallHistoryList {
                    objectName: "aiCallsList"
                    anchors.fill: parent
                    visible: !parent.loading && !parent.failed && view.bloc !== null && view.bloc.aiCalls.callCount > 0
                    aiVoiceAgent: true
                    entries: view.bloc ? view.bloc.aiCalls : null
                    callCount: view.callCount
                    crmIntegrationExists: view.bloc ? view.bloc.crmIntegrationExists : false
                    hasMore: view.bloc !== null && view.bloc.aiHasMore
                    loadingMore: view.bloc !== null && view.bloc.isAiLoadingMore
                    onLoadMore: view.bloc.loadMoreAiVoiceAgent()
                    onCall: function(number, clientId) { view.dial(number, clientId) }
                    onInfo: function(row) { view.aiCallInfo(row) }
                    onCreateContact: function(c, n, num) { view.createContact(c, n, num) }
                    onAddToExisting: function(num) { view.addToExisting(num) }
                    onMessage: function(c, num) { view.message(c, num) }
                    onEditContact: function(id, num) { view.editContact(id, num) }
                    onVistrelInfo: function(c, num) { view.vistrelInfo(c, num) }
                }
            }
        }
    }
}
