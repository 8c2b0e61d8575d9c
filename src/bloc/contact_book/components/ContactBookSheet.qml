import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// A bottom sheet that hosts the contact book in one picker mode, over the
// opener's controllers: "Transfer call" and "New call" (with a dial-pad
// button) for the call screen, "Select contact" to add a number to a client.
// 60 % of the window high; it closes when the picker chose, by a tap on the
// barrier or by Escape. Each opening starts with an empty search field.
Popup {
    id: sheet
    enum Mode { TransferCall, NewCall, AddToExisting }
    required property ContactBookBloc bloc
    required property ContactBookCalls calls
    property int mode: ContactBookSheet.NewCall
    property string number: ""
    property ContactFormOpener callerBloc: null

    signal dialpadRequested()
    signal addToExistingClient(var clientId, string number)
    signal openEmployeePage(string staffId, bool isSelf)

    objectName: "contactBookSheet"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: parent ? parent.width : 360
    height: parent ? parent.height * 0.6 : 400
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.background }
    }
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingM
            AppText {
                Layout.fillWidth: true
                text: sheet.mode === ContactBookSheet.TransferCall ? qsTr("Transfer call") + ":"
                      : sheet.mode === ContactBookSheet.NewCall ? qsTr("New call") + ":" : qsTr("Select contact")
                size: Sizes.textSubtitle
                weight: Font.DemiBold
            }
            ToolButton {
                objectName: "sheetDialpad"
                visible: sheet.mode !== ContactBookSheet.AddToExisting
                contentItem: MaterialIcon { name: "dialpad"; size: 24; color: Theme.icon }
                onClicked: sheet.dialpadRequested()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        Loader {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A new view (and so an empty search field) for every opening.
            active: sheet.visible
            sourceComponent: ContactBookView {
                bloc: sheet.bloc
                calls: sheet.calls
                isTransferCall: sheet.mode === ContactBookSheet.TransferCall
                isNewCall: sheet.mode === ContactBookSheet.NewCall
                isAddToExisting: sheet.mode === ContactBookSheet.AddToExisting
                number: sheet.number
                callerBloc: sheet.callerBloc
                onDone: sheet.close()
                onAddToExistingClient: function(id, n) { sheet.addToExistingClient(id, n) }
                onOpenEmployeePage: function(id, self) { sheet.openEmployeePage(id, self) }
            }
        }
    }
}
