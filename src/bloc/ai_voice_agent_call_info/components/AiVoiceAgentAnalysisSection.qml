import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.Ui

// The agent's analysis of the call: the hint about its state, for a call
// still in progress the "Refresh data" button, then the summary and the next
// steps. The button rests for 10 s after each tap (the controller drops a
// sooner refresh anyway); the rest ends with the section.
ColumnLayout {
    id: section
    required property AiVoiceAgentCallInfoBloc bloc
    spacing: Sizes.spacingL

    ClockTimer {
        id: rest
        objectName: "aiCallRefreshRest"
        interval: 10000
    }

    SelectableText {
        objectName: "aiCallHint"
        Layout.fillWidth: true
        visible: section.bloc.hintKey !== ""
        text: qsTranslate("AiVoiceAgentCallDetails", section.bloc.hintKey)
        color: section.bloc.failed ? Theme.red : Theme.textHint
    }
    Button {
        id: refreshButton
        objectName: "aiCallRefreshButton"
        Layout.alignment: Qt.AlignHCenter
        visible: section.bloc.inProgress
        enabled: !section.bloc.refreshing && !rest.running
        flat: true
        text: qsTr("Refresh data")
        font.pixelSize: Sizes.font(Sizes.textBody)
        icon.width: 0
        contentItem: RowLayout {
            spacing: Sizes.spacingS
            Item {
                implicitWidth: 20
                implicitHeight: 20
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: !section.bloc.refreshing
                    name: "refresh"
                    size: 20
                    color: refreshButton.enabled ? Theme.primary : Theme.disabledGrey
                }
                BusyIndicator {
                    objectName: "aiCallRefreshSpinner"
                    anchors.fill: parent
                    padding: 0
                    visible: section.bloc.refreshing
                    running: visible
                }
            }
            AppText {
                text: refreshButton.text
                size: Sizes.textBody
                color: refreshButton.enabled ? Theme.brandText : Theme.disabledGrey
            }
        }
        onClicked: {
            rest.restart();
            section.bloc.refresh();
        }
    }
    Box {
        objectName: "aiCallSummary"
        visible: section.bloc.summary !== ""
        title: qsTr("Call summary")
        SelectableText {
            objectName: "aiCallSummaryText"
            Layout.fillWidth: true
            text: section.bloc.summary
        }
    }
    Box {
        objectName: "aiCallNextSteps"
        visible: section.bloc.nextSteps.length > 0
        title: qsTr("Next steps")
        SelectableText {
            objectName: "aiCallNextStepsText"
            Layout.fillWidth: true
            text: section.bloc.nextSteps.map(step => "• " + step).join("\n")
        }
    }

    component Box: Rectangle {
        id: box
        property string title
        default property alias content: boxColumn.data
        Layout.fillWidth: true
        implicitHeight: boxColumn.implicitHeight + 24
        radius: Sizes.radiusM
        color: Theme.card
        border.width: 1
        border.color: Theme.divider
        ColumnLayout {
            id: boxColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: Sizes.spacingS
            AppText {
                Layout.fillWidth: true
                text: box.title
                size: Sizes.textSubtitle
                weight: Font.DemiBold
            }
        }
    }
}
