import QtQuick
import QtQuick.Controls
import Telvoy.Authentication
import Telvoy.ContactBook
import Telvoy.Ui

// The page of "/core" until the main window is built.
Item {
    id: page
    objectName: "corePage"
    required property AuthenticationBloc authentication
    // The contact book of the main window (null until the scope is made).
    property ContactBookBloc contactBook: null
    property ContactBookCalls contactBookCalls: null
    Column {
        anchors.centerIn: parent
        spacing: 16
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Signed in")
            font.pixelSize: 20
        }
        Button {
            objectName: "contactsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.contactBook !== null && page.contactBookCalls !== null
            text: qsTr("Contacts")
            onClicked: page.StackView.view.push(contactsPage)
        }
        Button {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Log out")
            onClicked: page.authentication.requestLogout()
        }
    }
    Component {
        id: contactsPage
        Page {
            objectName: "contactsPage"
            background: Rectangle { color: Theme.background }
            ContactBookView {
                anchors.fill: parent
                bloc: page.contactBook
                calls: page.contactBookCalls
                isMainPage: true
            }
        }
    }
}
