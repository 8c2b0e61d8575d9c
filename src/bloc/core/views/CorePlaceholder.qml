import QtQuick
import QtQuick.Controls
import Telvoy.Authentication
import Telvoy.CallHistory
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.Core
import Telvoy.Dialer
import Telvoy.PowerDialer
import Telvoy.Settings
import Telvoy.Ui

// The page of "/core" until the main window is built: the status and the
// line, the way out, the contact book, and the power-dialer panel over the
// dial pad (the main page's Dialer tab), and the settings menu of the call
// pages behind the gear in the corner (or Ctrl+,), where the drawer will
// open it. The log-out button comes first in the keyboard's tab chain, as
// the page's first control; the gear stays out of the chain.
Item {
    id: page
    objectName: "corePage"
    required property AuthenticationBloc authentication
    // None when the main route could not make its controllers.
    required property CoreBloc core
    required property VoIPStateView voipState
    CoreCloseAppDialogView { core: page.core }
    // The contact pages and the contact form go onto the main stack.
    function installContactForms() {
        if (page.scope && page.contactBook && page.contactBookCalls && page.StackView.view)
            ContactForms.install(page.StackView.view, page.scope.contactPages, page.contactBook, page.contactBookCalls);
    }
    Component.onCompleted: Qt.callLater(page.installContactForms)
    onContactBookChanged: page.installContactForms()
    onContactBookCallsChanged: page.installContactForms()
    // The main window's controllers (null until the scope is made).
    readonly property var scope: typeof coreScope !== "undefined" ? coreScope : null

    // The call screen is not built yet: the panel's request to open it is
    // where it will push "CallView".
    function openCallView(number) { console.info("CallView requested for", number); }
    readonly property int depth: StackView.view ? StackView.view.depth : 1

    // The contact book of the main window (null until the scope is made).
    property ContactBookBloc contactBook: null
    property ContactBookCalls contactBookCalls: null
    Column {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Signed in")
            font.pixelSize: 20
        }
        Label {
            objectName: "statusLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.core !== null
            text: page.core ? page.core.statusName : ""
        }
        Label {
            objectName: "lineLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.voipState !== null
            text: page.voipState && page.voipState.registered ? qsTr("Line registered") : qsTr("Line not registered")
        }
        Button {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Log out")
            onClicked: page.authentication.requestLogout()
        }
        Button {
            objectName: "tabHistory"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.scope !== null
            text: qsTr("History")
            onClicked: page.StackView.view.push(historyPage)
        }
        Button {
            objectName: "contactsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.contactBook !== null && page.contactBookCalls !== null
            text: qsTr("Contacts")
            onClicked: page.StackView.view.push(contactsPage)
        }
        Loader {
            width: parent.width
            active: page.scope !== null
            sourceComponent: PowerDialerView {
                bloc: page.scope.powerDialer
                navigator: page
            }
        }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: page.scope !== null
            sourceComponent: DialerView { bloc: page.scope.dialer }
        }
        // Until the call history's rows offer it: a number to add to a
        // client through the "Select contact" picker.
        Row {
            objectName: "addToExistingRow"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            visible: page.scope !== null && page.contactBook !== null
            TextField {
                id: addNumber
                objectName: "addToExistingNumber"
                width: 180
                placeholderText: qsTr("Enter phone number")
            }
            Button {
                objectName: "addToExistingButton"
                text: qsTr("Add to existing")
                enabled: addNumber.text.length > 0
                onClicked: ContactForms.openAddToExistingContact(addNumber.text, page.scope.contactPages.engineOpener, null)
            }
        }
    }
    function openSettings() {
        if (page.core && page.scope && page.scope.settings && page.StackView.view)
            page.StackView.view.push(settingsMenu, { core: page.core, screens: page.scope.settings });
    }
    ToolButton {
        objectName: "settingsButton"
        anchors.top: parent.top
        anchors.right: parent.right
        visible: page.core !== null && page.scope !== null
        focusPolicy: Qt.ClickFocus
        Accessible.name: qsTr("Settings")
        contentItem: MaterialIcon { name: "settings"; size: 24; color: Theme.textSecondary }
        onClicked: page.openSettings()
    }
    Shortcut {
        sequence: "Ctrl+,"
        enabled: page.StackView.status === StackView.Active
        onActivated: page.openSettings()
    }
    Component { id: settingsMenu; SettingsView {} }
    // The offered update until the new-version banner and the update sheet
    // are built: what is offered and the one action that fits the download's
    // state, at the foot of the page.
    Column {
        objectName: "updateBar"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        visible: page.core !== null && page.core.newVersion !== CoreBloc.None
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.core && page.core.updateDownloadError ? qsTr("Update failed!")
                  : page.core && page.core.updateDownloading ? qsTr("Downloading update…")
                  : qsTr("New version available")
        }
        ProgressBar {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.core !== null && page.core.updateDownloading
            value: page.core ? page.core.updateDownloadProgress : 0
        }
        Button {
            objectName: "updateActionButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: !page.core ? ""
                  : page.core.updateDownloadError ? qsTr("Try again")
                  : page.core.updateDownloading ? qsTr("Cancel")
                  : page.core.updateDownloadedFilePath !== "" ? qsTr("Install and restart")
                  : qsTr("Download")
            onClicked: {
                if (page.core.updateDownloadError)
                    page.core.startUpdateDownload()
                else if (page.core.updateDownloading)
                    page.core.cancelUpdateDownload()
                else if (page.core.updateDownloadedFilePath !== "")
                    page.core.installUpdate()
                else
                    page.core.startUpdateDownload()
            }
        }
    }
    Component {
        id: contactsPage
        Page {
            objectName: "contactsPage"
            background: Rectangle { color: Theme.background }
            ContactBookTab {
                anchors.fill: parent
                bloc: page.contactBook
                calls: page.contactBookCalls
            }
        }
    }
    // The call history until the main page's tab holds it; its rows open the
    // contact form, the picker and the SMS opener.
    Component {
        id: historyPage
        Page {
            objectName: "historyPage"
            background: Rectangle { color: Theme.background }
            CallHistoryView {
                id: history
                anchors.fill: parent
                screens: page.scope ? page.scope.callHistory : null
                // A saved client renames its calls.
                function refreshAfter(result) {
                    if (result === true && history.bloc)
                        history.bloc.refreshWithContactBook();
                }
                onCreateContact: function(clientId, name, number) {
                    ContactForms.openCreateContactPage(clientId, name, number, null, true, history.refreshAfter);
                }
                onAddToExisting: function(number) { ContactForms.openAddToExistingContact(number, null, history.refreshAfter) }
                onEditContact: function(contactId, number) {
                    ContactForms.openEditContactPage(String(contactId), number, null, history.refreshAfter);
                }
                onMessage: function(clientId, number) { ContactForms.openSms(clientId, number) }
                onVistrelInfo: function(clientId, number) { ContactForms.openVistrelInfo({ "clientId": clientId, "number": number }) }
                // The call card and the AI call page come with their own screens.
                onDetails: function(row) { console.info("CallCardView requested for", row.uniqueId) }
                onAiCallInfo: function(row) { console.info("AiVoiceAgentCallInfoView requested for", row.uniqueId) }
            }
        }
    }
}
