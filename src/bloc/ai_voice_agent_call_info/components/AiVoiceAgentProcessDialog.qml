import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.Ui

// Why the call is processed: one of the set reasons, or the agent's own text
// under "Other" (the text field is open only then; another reason empties
// it). "Process call" closes the dialog and gives what is sent: the reason's
// code or the text, trimmed. "Cancel" gives nothing.
Dialog {
    id: dialog
    required property AiVoiceAgentCallInfoBloc bloc
    signal chosen(string reason)

    // In the controller's Reason order.
    readonly property var labels: [qsTr("Failed to contact"), qsTr("Contacted the client using another channel"),
                                   qsTr("The client called back from another number"), qsTr("Other")]
    readonly property int reason: reasons.selectedIndex
    readonly property bool other: reason === AiVoiceAgentCallInfoBloc.Other
    // "" while nothing can be sent.
    readonly property string reasonText: dialog.bloc.reasonTextFor(reason, field.text)

    function openFresh() {
        reasons.selectedIndex = AiVoiceAgentCallInfoBloc.FailedToContact;
        field.clear();
        open();
    }
    function choose(index) {
        reasons.selectedIndex = index;
        if (!dialog.other)
            field.clear();
    }
    function submit() {
        const reason = dialog.reasonText;
        if (reason === "")
            return;
        dialog.close();
        dialog.chosen(reason);
    }

    objectName: "aiCallProcessDialog"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 440)
    padding: Sizes.spacingXl
    background: Rectangle { color: Theme.dialogBackground; radius: Sizes.radiusM }

    contentItem: ColumnLayout {
        spacing: Sizes.spacingM
        AppText { text: qsTr("Process call"); size: Sizes.textHeadline; weight: Font.DemiBold }
        AppText { text: qsTr("Select the reason"); size: Sizes.textBody; color: Theme.textSecondary }
        DropDown {
            id: reasons
            objectName: "aiCallReasons"
            // Each reason's row is named by its index, to be found on the screen.
            rowName: "aiCallReason_"
            Layout.fillWidth: true
            model: dialog.labels
            onActivated: function(index) { dialog.choose(index) }
        }
        ScrollView {
            Layout.fillWidth: true
            // Up to six lines, then it scrolls.
            Layout.preferredHeight: Math.min(field.implicitHeight, 6 * field.font.pixelSize * 1.4 + 16)
            TextArea {
                id: field
                objectName: "aiCallReasonText"
                enabled: dialog.other
                placeholderText: qsTr("Enter the text")
                wrapMode: TextArea.Wrap
                font.pixelSize: Sizes.font(Sizes.textBody)
                color: Theme.textPrimary
                leftPadding: Sizes.spacingS
                rightPadding: Sizes.spacingS
                background: Rectangle {
                    radius: Sizes.radiusS
                    border.width: 1
                    border.color: field.enabled ? Theme.grey : Theme.divider
                    color: "transparent"
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            Button {
                objectName: "aiCallProcessConfirm"
                Layout.fillWidth: true
                flat: true
                enabled: dialog.reasonText !== ""
                implicitHeight: 48
                text: qsTr("Process call")
                contentItem: AppText {
                    text: parent.text.toUpperCase()
                    weight: Font.DemiBold
                    color: parent.enabled ? Theme.brandText : Theme.grey
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: dialog.submit()
            }
            Button {
                objectName: "aiCallProcessCancel"
                Layout.fillWidth: true
                flat: true
                implicitHeight: 48
                text: qsTr("Cancel")
                contentItem: AppText {
                    text: parent.text.toUpperCase()
                    weight: Font.DemiBold
                    color: Theme.themeError
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: dialog.close()
            }
        }
    }
}
