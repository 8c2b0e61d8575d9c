import QtQuick
import Telvoy.Messenger

// The Messengers tab of the main page, made at its first opening (see the
// tab loaders of CorePage).
Item {
    id: tab
    objectName: "messengersContent"
    required property CorePage page
    Loader {
        anchors.fill: parent
        active: tab.page.messenger !== null
        sourceComponent: MessengerView {
            links: tab.page.links
            bloc: tab.page.messenger
            chatScreens: tab.page.messengerDialogs
            smsChats: tab.page.smsChats
            navigation: tab.page.navigation
        }
    }
}
