import QtQuick
import Telvoy.CallHistory
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The Call History tab of the main page, made at its first opening (see the
// tab loaders of CorePage). A row's card and an AI call's page open on the
// main page (its `details` and `aiCallInfo`).
CallHistoryView {
    id: history
    objectName: "historyContent"
    required property MainNavigation navigation
    // The forms opened from the history tell its controller of a saved
    // client, which then renames its calls.
    readonly property ContactFormOpener opener: history.bloc ? history.bloc.opener : null
    onCreateContact: function(clientId, name, number) {
        history.navigation.openCreateContactPage(clientId, name, number, history.opener);
    }
    onAddToExisting: function(number) { history.navigation.openAddToExistingContact(number, history.opener) }
    onEditContact: function(contactId, number) {
        history.navigation.openEditContactPage(String(contactId), number, history.opener);
    }
    onMessage: function(clientId, number) { history.navigation.openSms(clientId, number) }
    onVistrelInfo: function(clientId, number) { history.navigation.openVistrelInfo(clientId, number) }
}
