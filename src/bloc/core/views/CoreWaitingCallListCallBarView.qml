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
    readonly property real preferredHeight: callBars.height
    width: parent ? parent.width : 360

    CallBars {
        id: callBars
        voipState: root.voipState
        engine: root.engine
        showActiveCallBar: root.showActiveCallBar
        onCallsChanged: root.followCalls()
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
    function answerFromRow(callId, number, fromSheet) {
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

    // Each bar is the delegate of its list in CallBars, made while the list
    // holds its call.
    Repeater {
        model: callBars.activeCall
        CoreCallBarView {
            bars: callBars
            owner: root
        }
    }
    Repeater {
        model: callBars.callingCall
        CoreCallingCallBarView {
            width: root.width
            height: 60
            bars: callBars
            owner: root
        }
    }
    Rectangle {
        objectName: "waitingCallsBar"
        visible: callBars.waitingBar
        width: root.width
        height: 60
        color: Theme.callOnHold
        AppText {
            anchors.centerIn: parent
            size: Sizes.textBody
            color: Theme.callOnHoldText
            text: callBars.waitingCount + " " + qsTr("calls waiting")
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.openCallsList()
        }
    }
    Repeater {
        model: callBars.rowCall
        CallRow {
            width: root.width
            bars: callBars
            owner: root
        }
    }

    function openCallsList() {
        isCallsListOpen = true;
        sheet.open();
    }
    // The whole call list in a sheet from the bottom of the window.
    Popup {
        id: sheet
        objectName: "callsListSheet"
        parent: Overlay.overlay
        modal: true
        padding: 0
        width: parent ? parent.width : 360
        y: parent ? parent.height - height : 0
        height: sheetColumn.implicitHeight + 20
        onClosed: root.isCallsListOpen = false
        background: Rectangle { color: Theme.background; radius: Sizes.radiusL }
        Column {
            id: sheetColumn
            y: 10
            width: sheet.width
            Repeater {
                model: root.isCallsListOpen ? callBars.calls : null
                CallRow {
                    bars: callBars
                    owner: root
                    inSheet: true
                }
            }
        }
    }
}
