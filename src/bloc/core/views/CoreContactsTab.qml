import QtQuick
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The Contact book tab of the main page, made at its first opening (see the
// tab loaders of CorePage).
Item {
    id: tab
    objectName: "contactsContent"
    required property ContactBookBloc contactBook
    required property ContactBookCalls contactBookCalls
    required property MainNavigation navigation
    // The forms opened from the book show the saved client there.
    required property ContactFormOpener opener
    Loader {
        anchors.fill: parent
        active: tab.contactBook !== null && tab.contactBookCalls !== null
        sourceComponent: ContactBookTab {
            bloc: tab.contactBook
            calls: tab.contactBookCalls
            navigation: tab.navigation
            opener: tab.opener
        }
    }
}
