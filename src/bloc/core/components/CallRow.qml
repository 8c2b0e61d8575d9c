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
    // The call's roles in CallBars' lists.
    required property string callId
    required property string number
    required property string name
    required property int status
    required property int callType
    required property int phase
    required property int duration
    required property bool held
    required property bool autocallback
    required property CallBars bars
    // The bar view that owns the row: it opens the call screen and closes
    // the sheet the row may sit in.
    required property Item owner
    property bool inSheet: false
    readonly property bool ringingIn: phase === CallBars.Incoming
    readonly property color textColor: held ? Theme.callOnHoldText : Theme.callBarText
    readonly property string subtitle: {
        switch (phase) {
        case CallBars.Incoming: return qsTr("Incoming call") + " " + bars.durationText(duration);
        case CallBars.Calling: return qsTr("Calling") + " " + bars.durationText(duration);
        case CallBars.Duration: return bars.durationText(duration);
        default: return "";
        }
    }
    width: parent ? parent.width : implicitWidth
    implicitHeight: 60
    color: held ? Theme.callOnHold
         : status === CallListModel.Progress ? Theme.callInProgress
         : callType === CallListModel.Incoming ? Theme.callConnecting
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
                    text: row.name
                    size: Sizes.textSubtitle
                    color: row.textColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader {
                    width: parent.width
                    sourceComponent: row.autocallback ? autocallbackLine : (row.subtitle !== "" ? plainLine : null)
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
                active: row.bars.transferAllowed
                target: row.owner.transferTarget()
                labelColor: row.textColor
            }
        }
        PickUpPhone {
            objectName: "callRowAnswer"
            visible: row.ringingIn
            iconColor: Theme.primary
            pressAction: function() { row.owner.answerFromRow(row.callId, row.number, row.inSheet); }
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
            duration: row.bars.durationText(row.duration)
            compactDuration: row.bars.durationText(row.duration, true)
        }
    }
}
