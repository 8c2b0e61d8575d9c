import QtQuick
import Telvoy.ContactBook
import Telvoy.Ui

// The "Transfer dialog" sheet with the contact book in its dialog-transfer
// mode. `finished` gives {"toManagerId", "message"} (message null when the
// agent chose himself), or null when the sheet was dismissed. Openers send
// the staff refresh before they open it.
TransferDialogSheet {
    id: picker
    required property ContactBookBloc bloc
    required property ContactBookCalls calls
    property string number: ""
    property string dialogId: ""
    property string assignedManagerId: ""

    objectName: "dialogTransferPicker"
    onAboutToShow: result = null
    content: ContactBookView {
        bloc: picker.bloc
        calls: picker.calls
        isTransferDialog: true
        number: picker.number
        dialogId: picker.dialogId
        assignedManagerId: picker.assignedManagerId
        onTransferDialogChosen: function(transfer) { picker.complete(transfer) }
    }
}
