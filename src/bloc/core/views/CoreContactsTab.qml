import QtQuick
import Telvoy.ContactBook
import Telvoy.ContactPage

// The Contact book tab of the main page, made at its first opening (see the
// tab loaders of CorePage).
Item {
    id: tab
    objectName: "contactsContent"
    required property CorePage page
    Loader {
        anchors.fill: parent
        active: tab.page.contactBook !== null && tab.page.contactBookCalls !== null
        sourceComponent: ContactBookTab {
            bloc: tab.page.contactBook
            calls: tab.page.contactBookCalls
            navigation: tab.page.navigation
            opener: tab.page.contactPages ? tab.page.contactPages.contactBookOpener : null
        }
    }
}
