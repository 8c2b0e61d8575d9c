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
    // The calling call's roles in CallBars' lists.
    required property string callId
    required property string number
    required property string name
    required property int status
    required property int callType
    required property int duration
    required property bool autocallback
    required property CallBars bars
    required property Item owner
    readonly property var voip: bars.voipState
    readonly property bool settingUp: status === CallListModel.Init || status === CallListModel.Connecting
    readonly property bool incoming: callType === CallListModel.Incoming
    implicitHeight: 60
    width: parent ? parent.width : implicitWidth
    color: !settingUp ? "transparent" : incoming ? Theme.callConnecting : Theme.callInProgress
    // Makes the call the active one (and answers it), then opens the call
    // screen. The engine may take the call out of the calling list on the
    // way, which ends this bar: what comes after reads only what was taken
    // before.
    function answerOrOpen(answer) {
        var bars = bar.bars, owner = bar.owner, id = bar.callId, number = bar.number;
        bars.makeActive(id);
        if (answer)
            bars.accept(id);
        if (owner.atFirstRoute())
            owner.openCallView(number);
    }
    MouseArea {
        anchors.fill: parent
        enabled: bar.settingUp
        onClicked: bar.answerOrOpen(false)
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
                text: bar.name
                size: Sizes.textSubtitle
                color: Theme.onCall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                sourceComponent: bar.autocallback ? autocallbackLine : plainLine
            }
        }
        AutoAnswerPhoneButton {
            visible: bar.incoming
            progress: bar.voip && bar.voip.autoAnswerCallId === bar.callId && bar.callId !== ""
                      ? bar.voip.autoAnswerProgress : undefined
            PickUpPhone {
                objectName: "callingAnswer"
                iconColor: Theme.primary
                pressAction: function() { bar.answerOrOpen(true); }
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
            text: (bar.incoming ? qsTr("Incoming call") : qsTr("Calling")) + " " + bar.bars.durationText(bar.duration)
        }
    }
    Component {
        id: autocallbackLine
        AutocallbackTimer {
            width: bar.width * 0.6
            duration: bar.bars.durationText(bar.duration)
            compactDuration: bar.bars.durationText(bar.duration, true)
        }
    }
}
