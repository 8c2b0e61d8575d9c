import QtQml

// The dialog list as its chats reach it: reopening an archived dialog with
// a first message, closing a dialog, handing one on to another manager. The
// list's controller lives in a module above the chats'; the screen that
// opens a chat makes one over it, and a test makes its own and follows the
// requests.
QtObject {
    signal reopenRequested(var dialogId, var text)
    signal closeRequested(var dialogId)
    signal transferRequested(var dialogId, var toManagerId, var message)

    function reopenArchivedDialog(dialogId, text) { reopenRequested(dialogId, text); }
    function closeDialog(dialogId) { closeRequested(dialogId); }
    function transferDialog(dialogId, toManagerId, message) { transferRequested(dialogId, toManagerId, message); }
}
