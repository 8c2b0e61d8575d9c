import QtQuick
import QtQuick.Controls
import Telvoy.Core
import Telvoy.Ui

// The call bars: the call in conversation, the call ringing in or being
// placed, the count of waiting calls (which opens the call list) or the one
// other call, stacked in that order. The same view sits on the main page and
// in the call screen's header; it also opens the call screen by itself when
// the engine asks for it and nothing lies over the main page.
Column {
    id: root
    required property VoIPStateView voipState
    // What the bars' buttons act on (none: they only signal, as in tests).
    property CoreCallControls engine: null
    // The page the bars stand on: its `depth` (1 at the main page) and
    // `openCallView(number)` open the call screen.
    property Item navigator: null
    // The main page shows the conversation's bar; the call screen only once
    // its content is scrolled.
    property bool showActiveCallBar: true
    property bool isCallsListOpen: false
    readonly property alias bars: callBars
    readonly property var shown: callBars.revision >= 0 ? (callBars.layout(root.showActiveCallBar)) : (callBars.layout(root.showActiveCallBar))
    readonly property real preferredHeight: shown.height
    width: parent ? parent.width : 360

    CallBars {
        id: callBars
        voipState: root.voipState
        engine: root.engine
        onRevisionChanged: root.followCalls()
    }

    function atFirstRoute() {
        return navigator !== null && navigator.depth <= 1 && !isCallsListOpen && !WindowPopups.anyOpen(root);
    }
    function openCallView(number) {
        if (navigator)
            navigator.openCallView(number);
    }
    function onCallScreen() {
        return navigator !== null && navigator.currentPageName !== undefined && navigator.currentPageName === "CallView";
    }
    function transferTarget() {
        var active = voipState ? voipState.activeCall : null;
        return active && active.number ? active.number : "unknown user";
    }
    function switchToCall(callId, fromSheet) {
        if (isCallsListOpen && fromSheet)
            sheet.close();
        callBars.makeActive(callId);
        if (!onCallScreen())
            openCallView("");
    }
    function answerFromRow(callId, fromSheet) {
        var number = callBars.call(callId).number;
        callBars.accept(callId);
        if (isCallsListOpen && fromSheet)
            sheet.close();
        callBars.makeActive(callId);
        if (!onCallScreen())
            openCallView(number);
    }

    // Every new call state: the list closes once no call is left, and the
    // call screen comes up when it is due.
    function followCalls() {
        if (isCallsListOpen && voipState && voipState.calls.count === 0)
            sheet.close();
        if (callBars.autoRouteDue() && atFirstRoute() && !callBars.autoRoutePending) {
            callBars.autoRoutePending = true;
            Qt.callLater(function() {
                callBars.autoRouteOpened();
                root.openCallView("");
                callBars.autoRoutePending = false;
            });
        }
    }

    CoreCallBarView {
        visible: root.shown.activeBar
        bars: callBars
        owner: root
    }
    Item {
        width: root.width
        height: 60
        visible: root.shown.callingBar
        CoreCallingCallBarView {
            anchors.fill: parent
            bars: callBars
            owner: root
        }
    }
    Rectangle {
        objectName: "waitingCallsBar"
        visible: root.shown.waitingBar
        width: root.width
        height: 60
        color: Theme.callOnHold
        AppText {
            anchors.centerIn: parent
            size: Sizes.textBody
            color: Theme.callOnHoldText
            text: root.shown.waitingCount + " " + qsTr("calls waiting")
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.openCallsList()
        }
    }
    Loader {
        width: root.width
        active: root.shown.singleRow
        visible: active
        sourceComponent: CallRow {
            callId: root.shown.rowCallId
            bars: callBars
            owner: root
        }
    }

    function openCallsList() {
        isCallsListOpen = true;
        sheet.open();
    }
    // The whole call list in a sheet from the bottom of the window; its
    // durations advance with a ticker of their own while it is open.
    Popup {
        id: sheet
        objectName: "callsListSheet"
        parent: Overlay.overlay
        modal: true
        padding: 0
        width: parent ? parent.width : 360
        y: parent ? parent.height - height : 0
        height: sheetColumn.implicitHeight + 20
        onClosed: { ticker.running = false; root.isCallsListOpen = false; }
        onOpened: ticker.running = true
        background: Rectangle { color: Theme.background; radius: Sizes.radiusL }
        property int tick: 0
        ClockTimer {
            id: ticker
            interval: 1000
            repeat: true
            onTriggered: sheet.tick++
        }
        Column {
            id: sheetColumn
            y: 10
            width: sheet.width
            Repeater {
                model: callBars.revision >= 0 && sheet.tick >= 0 && root.isCallsListOpen ? callBars.callIds() : []
                CallRow {
                    required property string modelData
                    callId: modelData
                    bars: callBars
                    owner: root
                    inSheet: true
                }
            }
        }
    }
}
