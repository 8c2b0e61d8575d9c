import QtQuick
import Telvoy.Messenger
import Telvoy.MessengerDialog
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui

// The Messengers tab of the main page, made at its first opening (see the
// tab loaders of CorePage).
Item {
    id: tab
    objectName: "messengersContent"
    required property AppLinks links
    required property MessengerBloc messenger
    required property MessengerDialogScreens messengerDialogs
    required property SmsChatScreens smsChats
    required property MainNavigation navigation
    Loader {
        anchors.fill: parent
        active: tab.messenger !== null
        sourceComponent: MessengerView {
            links: tab.links
            bloc: tab.messenger
            chatScreens: tab.messengerDialogs
            smsChats: tab.smsChats
            navigation: tab.navigation
        }
    }
}
