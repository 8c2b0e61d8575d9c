import QtQuick
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// One call of the call list: who, how long or in which phase, and what the
// agent can do with it from here (switch to it, answer it, transfer the
// active call to it while it is held, end it).
Rectangle {
    id: row
    objectName: "callRow_" + callId
    required property string callId
    required property CallBars bars
    // The bar view that owns the row: it opens the call screen and closes
    // the sheet the row may sit in.
    required property Item owner
    property bool inSheet: false
    readonly property int rev: bars.revision
    readonly property var call: rev >= 0 ? (bars.call(callId)) : (bars.call(callId))
    readonly property bool held: rev >= 0 ? (bars.held(callId)) : (bars.held(callId))
    readonly property bool ringingIn: rev >= 0 ? (bars.rowPhase(callId) === CallBars.Incoming) : (bars.rowPhase(callId) === CallBars.Incoming)
    readonly property color textColor: held ? Theme.callOnHoldText : Theme.callBarText
    readonly property string subtitle: {
        switch (rev >= 0 ? bars.rowPhase(callId) : CallBars.None) {
        case CallBars.Incoming: return qsTr("Incoming call") + " " + bars.durationText(callId);
        case CallBars.Calling: return qsTr("Calling") + " " + bars.durationText(callId);
        case CallBars.Duration: return bars.durationText(callId);
        default: return "";
        }
    }
    width: parent ? parent.width : implicitWidth
    implicitHeight: 60
    color: held ? Theme.callOnHold
         : call.status === CallListModel.Progress ? Theme.callInProgress
         : call.callType === CallListModel.Incoming ? Theme.callConnecting
         : Theme.callInProgress

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Sizes.spacingM
        anchors.rightMargin: Sizes.spacingM
        spacing: Sizes.spacingM
        MouseArea {
            objectName: "callRowSwitch"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onClicked: row.owner.switchToCall(row.callId, row.inSheet)
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                AppText {
                    width: parent.width
                    text: row.rev >= 0 ? (row.bars.callName(row.callId, CallBars.Row)) : (row.bars.callName(row.callId, CallBars.Row))
                    size: Sizes.textSubtitle
                    color: row.textColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader {
                    width: parent.width
                    sourceComponent: row.call.autocallback ? autocallbackLine : (row.subtitle !== "" ? plainLine : null)
                }
            }
        }
        AppText {
            visible: row.held
            text: qsTr("On hold")
            size: Sizes.textCaption
            color: row.textColor
        }
        Loader {
            active: row.held
            visible: active
            sourceComponent: CallBarTransferButton {
                bars: row.bars
                heldCallId: row.callId
                active: row.rev >= 0 ? (row.bars.transferAllowed()) : (row.bars.transferAllowed())
                target: row.rev >= 0 ? (row.owner.transferTarget()) : (row.owner.transferTarget())
                labelColor: row.textColor
            }
        }
        PickUpPhone {
            objectName: "callRowAnswer"
            visible: row.ringingIn
            iconColor: Theme.primary
            pressAction: function() { row.owner.answerFromRow(row.callId, row.inSheet); }
        }
        PutDownPhone {
            objectName: "callRowHangUp"
            pressAction: function() { row.bars.hangUpRow(row.callId); }
        }
    }
    Component {
        id: plainLine
        AppText { text: row.subtitle; size: Sizes.textBody; color: row.textColor }
    }
    Component {
        id: autocallbackLine
        AutocallbackTimer {
            textSize: Sizes.textBody
            textColor: row.textColor
            duration: row.rev >= 0 ? (row.bars.durationText(row.callId)) : (row.bars.durationText(row.callId))
            compactDuration: row.rev >= 0 ? (row.bars.durationText(row.callId, true)) : (row.bars.durationText(row.callId, true))
        }
    }
}
