import QtQuick
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The one call ringing in or being placed: answer (incoming only, ringed by
// the auto-answer countdown) and decline. It follows the countdown's ticks,
// which the other bars skip.
Rectangle {
    id: bar
    objectName: "callingCallBar"
    required property CallBars bars
    required property Item owner
    readonly property int rev: bars.revision
    readonly property var voip: bars.voipState
    readonly property string callId: rev >= 0 ? (bars.callingCallId()) : (bars.callingCallId())
    readonly property var call: rev >= 0 ? (bars.call(callId)) : (bars.call(callId))
    readonly property bool settingUp: call.status === CallListModel.Init || call.status === CallListModel.Connecting
    readonly property bool incoming: call.callType === CallListModel.Incoming
    implicitHeight: 60
    width: parent ? parent.width : implicitWidth
    color: !settingUp ? "transparent" : incoming ? Theme.callConnecting : Theme.callInProgress
    MouseArea {
        anchors.fill: parent
        enabled: bar.settingUp
        onClicked: {
            bar.bars.makeActive(bar.callId);
            if (bar.owner.atFirstRoute())
                bar.owner.openCallView(bar.call.number);
        }
    }
    RowLayout {
        visible: bar.settingUp
        anchors.fill: parent
        anchors.leftMargin: Sizes.spacingM
        anchors.rightMargin: Sizes.spacingM
        spacing: Sizes.spacingM
        Column {
            Layout.fillWidth: true
            AppText {
                objectName: "callingCallName"
                width: Math.min(implicitWidth, bar.width * 0.6)
                text: bar.rev >= 0 ? (bar.bars.callName(bar.callId, CallBars.CallingBar)) : (bar.bars.callName(bar.callId, CallBars.CallingBar))
                size: Sizes.textSubtitle
                color: Theme.onCall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                sourceComponent: bar.call.autocallback ? autocallbackLine : plainLine
            }
        }
        AutoAnswerPhoneButton {
            visible: bar.incoming
            progress: bar.voip && bar.voip.autoAnswerCallId === bar.callId && bar.callId !== ""
                      ? bar.voip.autoAnswerProgress : undefined
            PickUpPhone {
                objectName: "callingAnswer"
                iconColor: Theme.primary
                pressAction: function() {
                    var number = bar.call.number;
                    bar.bars.makeActive(bar.callId);
                    bar.bars.accept(bar.callId);
                    if (bar.owner.atFirstRoute())
                        bar.owner.openCallView(number);
                }
            }
        }
        PutDownPhone {
            objectName: "callingDecline"
            pressAction: function() { bar.bars.decline(bar.callId); }
        }
    }
    Component {
        id: plainLine
        AppText {
            objectName: "callingCallStatus"
            size: Sizes.textBody
            color: Theme.onCall
            elide: Text.ElideRight
            text: bar.rev >= 0 ? ((bar.incoming ? qsTr("Incoming call") : qsTr("Calling")) + " " + bar.bars.durationText(bar.callId)) : ((bar.incoming ? qsTr("Incoming call") : qsTr("Calling")) + " " + bar.bars.durationText(bar.callId))
        }
    }
    Component {
        id: autocallbackLine
        AutocallbackTimer {
            width: bar.width * 0.6
            duration: bar.rev >= 0 ? (bar.bars.durationText(bar.callId)) : (bar.bars.durationText(bar.callId))
            compactDuration: bar.rev >= 0 ? (bar.bars.durationText(bar.callId, true)) : (bar.bars.durationText(bar.callId, true))
        }
    }
}
