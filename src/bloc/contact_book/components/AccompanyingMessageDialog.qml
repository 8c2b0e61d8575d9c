import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// "Accompanying message": the note that goes with a dialog handed to a
// colleague. "Send" is enabled once the field holds any text (blanks count)
// and gives the text as typed; "Cancel" or a tap outside gives nothing.
Dialog {
    id: dialog
    property string managerName
    property string targetKetuId
    signal send(string targetKetuId, string message)

    objectName: "accompanyingMessageDialog"
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 400, 420)
    padding: Sizes.spacingXl
    onOpened: { field.clear(); field.forceActiveFocus() }
    background: Rectangle { color: Theme.dialogBackground; radius: Sizes.radiusM }

    contentItem: ColumnLayout {
        spacing: Sizes.spacingM
        AppText { text: qsTr("Accompanying message"); size: Sizes.textTitle }
        AppText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Accompanying_message_text").replace("{toManagerFio}", dialog.managerName)
            size: Sizes.textBody
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(field.implicitHeight, 3 * 20 + 16)
            TextArea {
                id: field
                objectName: "accompanyingMessageField"
                placeholderText: qsTr("Enter the text")
                wrapMode: TextArea.Wrap
                font.pixelSize: Sizes.font(Sizes.textBody)
                background: Rectangle { radius: Sizes.radiusS; border.width: 1; border.color: Theme.grey; color: "transparent" }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Sizes.spacingS
            PrimaryButtonWithoutBg {
                objectName: "accompanyingMessageSend"
                isEnabled: field.text.length > 0
                text: qsTr("Send")
                pressAction: function() {
                    const message = field.text;
                    dialog.close();
                    dialog.send(dialog.targetKetuId, message);
                }
            }
            CancelButtonWithoutBg {
                objectName: "accompanyingMessageCancel"
                text: qsTr("Cancel")
                pressAction: function() { dialog.close() }
            }
        }
    }
}
