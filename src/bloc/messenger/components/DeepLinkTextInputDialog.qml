import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.Ui

// Asks for the first message of a dialog opened from a link (or reopened):
// Open is enabled only with a text that is not blank, and submits it trimmed.
Dialog {
    id: dlg
    objectName: "deepLinkTextInputDialog"
    property MessengerBloc bloc
    property string dialogId
    property string externalClientId
    // A function of the text; without one the link's dialog is started.
    property var onSubmit: null
    readonly property string text: field.text.trim()
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    header: ColumnLayout {
        spacing: Sizes.spacingXs
        Label {
            Layout.margins: Sizes.spacingL
            Layout.bottomMargin: 0
            text: qsTr("Enter message text")
            font.pixelSize: Sizes.textHeadline
        }
        Label {
            Layout.leftMargin: Sizes.spacingL
            Layout.rightMargin: Sizes.spacingL
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Enter the text that will be sent when opening the dialog")
            font.pixelSize: Sizes.textNote
            color: Theme.textSecondary
        }
    }
    contentItem: ScrollView {
        implicitHeight: Math.min(field.implicitHeight, 6 * 22 + 16)
        TextArea {
            id: field
            objectName: "deepLinkTextField"
            placeholderText: qsTr("Enter the text")
            wrapMode: TextArea.Wrap
            focus: true
        }
    }
    onOpened: field.forceActiveFocus()
    footer: RowLayout {
        spacing: Sizes.spacingS
        Item { Layout.fillWidth: true }
        Button {
            objectName: "deepLinkOpenButton"
            text: qsTr("Open")
            highlighted: true
            enabled: dlg.text !== ""
            onClicked: {
                const t = dlg.text;
                dlg.close();
                if (dlg.onSubmit)
                    dlg.onSubmit(t);
                else
                    dlg.bloc.createDialogFromDeepLink(dlg.dialogId, dlg.externalClientId, t);
            }
        }
        Button {
            objectName: "deepLinkCancelButton"
            text: qsTr("Cancel")
            flat: true
            palette.buttonText: Theme.error
            onClicked: dlg.close()
        }
        Item { width: 8 }
    }
}
