import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.Ui

// "Process call" across the page: green while the call can be processed,
// dimmed green with a spinner while it is being processed, grey for a call
// the agent still works on.
Button {
    id: button
    required property AiVoiceAgentCallInfoBloc bloc
    readonly property bool busy: bloc.processing
    enabled: bloc.canBeProcessed && !busy
    text: qsTr("Process call")
    implicitHeight: 48
    font.pixelSize: Sizes.font(Sizes.textSubtitle)
    contentItem: RowLayout {
        spacing: Sizes.spacingS
        Item { Layout.fillWidth: true }
        Item {
            implicitWidth: 22
            implicitHeight: 22
            MaterialIcon {
                anchors.centerIn: parent
                visible: !button.busy
                name: "check_circle"
                size: 22
                color: Theme.onPrimary
            }
            BusyIndicator {
                objectName: "aiCallProcessSpinner"
                anchors.fill: parent
                padding: 0
                visible: button.busy
                running: visible
            }
        }
        AppText {
            text: button.text
            size: Sizes.textSubtitle
            weight: Font.DemiBold
            color: Theme.onPrimary
        }
        Item { Layout.fillWidth: true }
    }
    background: Rectangle {
        radius: height / 2
        color: button.busy ? Qt.alpha(Theme.brandGreen, 0.5)
             : button.enabled ? Theme.brandGreen : Theme.disabledGrey
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.inkSource
            opacity: button.pressed ? 0.2 : button.hovered ? 0.08 : 0
        }
    }
}
