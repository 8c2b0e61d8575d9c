import QtQuick
import Telvoy.CallHistory
import Telvoy.ContactPage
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
        ContactForms.openCreateContactPage(clientId, name, number, history.opener, true, null);
    }
    onAddToExisting: function(number) { ContactForms.openAddToExistingContact(number, history.opener, null) }
    onEditContact: function(contactId, number) {
        ContactForms.openEditContactPage(String(contactId), number, history.opener, null);
    }
    onMessage: function(clientId, number) { ContactForms.openSms(clientId, number) }
    onVistrelInfo: function(clientId, number) { ContactForms.openVistrelInfo({ "clientId": clientId, "number": number }) }
    onDetails: function(row) { history.page.openCallCard(row, history) }
    onAiCallInfo: function(row) { history.page.openAiCallInfo(row, history) }
}
