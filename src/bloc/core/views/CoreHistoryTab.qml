import QtQuick
import Telvoy.CallHistory
import Telvoy.ContactPageClientAction

// The Call History tab of the main page, made at its first opening (see the
// tab loaders of CorePage).
CallHistoryView {
    id: history
    objectName: "historyContent"
    required property CorePage page
    screens: history.page.callHistory
    // The forms opened from the history tell its controller of a saved
    // client, which then renames its calls.
    readonly property ContactFormOpener opener: history.bloc ? history.bloc.opener : null
    onCreateContact: function(clientId, name, number) {
        history.page.navigation.openCreateContactPage(clientId, name, number, history.opener);
    }
    onAddToExisting: function(number) { history.page.navigation.openAddToExistingContact(number, history.opener) }
    onEditContact: function(contactId, number) {
        history.page.navigation.openEditContactPage(String(contactId), number, history.opener);
    }
    onMessage: function(clientId, number) { history.page.navigation.openSms(clientId, number) }
    onVistrelInfo: function(clientId, number) { history.page.navigation.openVistrelInfo(clientId, number) }
    onDetails: function(row) { history.page.openCallCard(row, history) }
    onAiCallInfo: function(row) { history.page.openAiCallInfo(row, history) }
}
