pragma Singleton
import QtQml

// What an SMS chat page asks of the other screens of the main window. The
// window installs its ways once (the chat module cannot reach those screens
// itself); a page may be handed others. Each is a function:
//   openCallView(number)                      the call screen of a call just placed
//   createContact(clientId, number, opener, onClosed) the contact form for a new client
//   addToExisting(number, opener, onClosed)           the picker that adds the number to a client
//   editContact(contactId, number, opener, onClosed)  the contact form of the found client
//   vistrelInfo(clientId, number)             the visitor-insight page
//   transfer(number, dialogId, managerId, done) the transfer sheet; done({toManagerId, message}) or done(null)
// `opener` is the chat's ContactFormOpener, which the form is opened with;
// `onClosed(result)` runs when that screen is gone: true after a save.
QtObject {
    property var actions: null
}
