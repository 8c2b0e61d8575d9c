pragma Singleton
import QtQml

// The pages, tabs and sheets that are made by the address of their document
// rather than by their type (LazyComponent, StackView.push, a tab's Loader):
// a type named in a view loads along with that view, an address only when it
// is first opened. Views take the addresses from here, never as strings of
// their own: scripts/check-layers.py reads each use of an entry as an edge
// from the user's module to the page's and fails on one the module graph does
// not allow, and on an entry whose file its module does not have; the shell's
// tests load every entry.
QtObject {
    // The main window's tabs and its own sheets (Telvoy.Core).
    readonly property string messengersTab: "qrc:/qt/qml/Telvoy/Core/CoreMessengersTab.qml"
    readonly property string historyTab: "qrc:/qt/qml/Telvoy/Core/CoreHistoryTab.qml"
    readonly property string clientsOnSiteTab: "qrc:/qt/qml/Telvoy/Core/CoreClientsOnSiteTab.qml"
    readonly property string contactsTab: "qrc:/qt/qml/Telvoy/Core/CoreContactsTab.qml"
    readonly property string customStatusesSheet: "qrc:/qt/qml/Telvoy/Core/CustomStatusesSheet.qml"
    readonly property string noInternetDialog: "qrc:/qt/qml/Telvoy/Core/NoInternetDialog.qml"
    readonly property string updateSheet: "qrc:/qt/qml/Telvoy/Core/UpdateSheet.qml"
    // The pages the main window opens over itself.
    readonly property string callView: "qrc:/qt/qml/Telvoy/CallViewRoute.qml"
    readonly property string callCard: "qrc:/qt/qml/Telvoy/CallCard/CallCardView.qml"
    readonly property string aiCallInfo: "qrc:/qt/qml/Telvoy/AiVoiceAgentCallInfo/AiVoiceAgentCallInfoView.qml"
    readonly property string settingsMenu: "qrc:/qt/qml/Telvoy/Settings/SettingsView.qml"
    readonly property string dialogTransferPicker: "qrc:/qt/qml/Telvoy/ContactBook/DialogTransferPicker.qml"
    // The contact forms and what they open.
    readonly property string contactForm: "qrc:/qt/qml/Telvoy/ContactPageClientAction/ContactPageClientActionView.qml"
    readonly property string employeePage: "qrc:/qt/qml/Telvoy/ContactPage/ContactPageView.qml"
    readonly property string clientPage: "qrc:/qt/qml/Telvoy/ContactPage/ContactPageClientView.qml"
    readonly property string contactPickerSheet: "qrc:/qt/qml/Telvoy/ContactBook/ContactBookSheet.qml"
    readonly property string visitorInsight: "qrc:/qt/qml/Telvoy/VistrelInfoTvy/VistrelInfoView.qml"
    // The chats' pages and sheets.
    readonly property string smsChat: "qrc:/qt/qml/Telvoy/SmsMessengerDialogChat/SMSMessengerDialogChatView.qml"
    readonly property string smsDialogPicker: "qrc:/qt/qml/Telvoy/Ui/elements/SmsDialogPicker.qml"
    readonly property string attachFilePicker: "qrc:/qt/qml/Telvoy/MessengerDialog/AttachFilePicker.qml"
    readonly property string mediaViewer: "qrc:/qt/qml/Telvoy/Ui/media/MediaViewer.qml"
}
