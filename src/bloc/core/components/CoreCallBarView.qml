import QtQuick
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The call in conversation: who, how long, and the hang-up button.
Rectangle {
    id: bar
    objectName: "activeCallBar"
    // The active call's roles in CallBars' lists.
    required property string callId
    required property string name
    required property int status
    required property int callType
    required property int duration
    required property bool autocallback
    required property CallBars bars
    required property Item owner
    implicitHeight: 60
    width: parent ? parent.width : implicitWidth
    color: Theme.callInProgress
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
                text: bar.name
                size: Sizes.textSubtitle
                color: Theme.onCall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                sourceComponent: bar.autocallback && bar.status === CallListModel.Progress ? autocallbackLine : plainLine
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
                var line = bar.status === CallListModel.Progress ? bar.bars.durationText(bar.duration)
                                                                 : qsTr("Calling") + "...";
                if (bar.callType === CallListModel.ListenIn)
                    line += " · " + qsTr("Spy call");
                return line;
            }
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
