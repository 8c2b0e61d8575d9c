import QtQuick
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The call in conversation: who, how long, and the hang-up button.
Rectangle {
    id: bar
    objectName: "activeCallBar"
    required property CallBars bars
    required property Item owner
    readonly property int rev: bars.revision
    readonly property var call: rev >= 0 ? (bars.voipState ? bars.voipState.activeCall : ({})) : (bars.voipState ? bars.voipState.activeCall : ({}))
    readonly property string callId: call.callId !== undefined ? call.callId : ""
    readonly property bool shownCall: callId !== "" && call.status !== CallListModel.Init && !call.finished
    implicitHeight: 60
    width: parent ? parent.width : implicitWidth
    color: Theme.callInProgress
    visible: shownCall
    MouseArea {
        anchors.fill: parent
        onClicked: if (bar.owner.atFirstRoute()) bar.owner.openCallView("")
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Sizes.spacingM
        anchors.rightMargin: Sizes.spacingM
        spacing: Sizes.spacingM
        Column {
            Layout.fillWidth: true
            AppText {
                objectName: "activeCallName"
                width: Math.min(implicitWidth, bar.width * 0.6)
                text: bar.rev >= 0 ? (bar.bars.callName(bar.callId, CallBars.ActiveBar)) : (bar.bars.callName(bar.callId, CallBars.ActiveBar))
                size: Sizes.textSubtitle
                color: Theme.onCall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                sourceComponent: bar.call.autocallback && bar.call.status === CallListModel.Progress ? autocallbackLine : plainLine
            }
        }
        PutDownPhone {
            objectName: "activeCallHangUp"
            pressAction: function() { bar.bars.end(bar.callId); }
        }
    }
    Component {
        id: plainLine
        AppText {
            objectName: "activeCallDuration"
            size: Sizes.textBody
            color: Theme.onCall
            text: {
                var line = "";
                if (bar.rev < 0)
                    return line;
                line = bar.call.status === CallListModel.Progress ? bar.bars.durationText(bar.callId)
                                                                      : qsTr("Calling") + "...";
                if (bar.call.callType === CallListModel.ListenIn)
                    line += " · " + qsTr("Spy call");
                return line;
            }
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
