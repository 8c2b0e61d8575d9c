import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// One mini-CRM client: an accordion row (avatar, name, main contact and the
// mode's trailing button) whose opened part holds its menu buttons.
SliverExpandableTile {
    id: row
    required property int index
    required property var clientId
    required property string name
    required property string mainContact
    required property bool hasPhone
    required property bool hasAnyContact
    required property string firstPhone
    required property string googleClientId
    required property bool isImportedFromPhone
    property Item view // the ContactBookView that holds this
    property bool expandedRow: false

    readonly property bool hasVisitorId: googleClientId.length > 0

    objectName: "clientRow_" + clientId
    width: ListView.view ? ListView.view.width : implicitWidth
    isExpanded: expandedRow
    ListView.onReused: row.settle()
    tapAction: function() { row.view.toggleClient(row.clientId) }
    // Plain items rather than a button control: a list makes one per row.
    leading: Component {
        Item {
            objectName: "clientAvatar"
            implicitWidth: 48
            implicitHeight: 48
            Accessible.role: Accessible.Button
            Accessible.name: row.name
            Avatar { anchors.fill: parent; name: row.name; size: 48; phoneBadge: row.isImportedFromPhone }
            MouseArea {
                anchors.fill: parent
                enabled: !row.view.isAddToExisting
                onClicked: row.view.openClientPage(row.clientId)
            }
        }
    }
    title: Component {
        AppText {
            id: nameText
            text: row.name
            size: Sizes.textSubtitle
            elide: Text.ElideRight
            HoverToolTip {
                shown: nameText.truncated && hover.hovered
                text: row.name
            }
            HoverHandler { id: hover; enabled: nameText.truncated }
        }
    }
    subtitle: row.hasAnyContact ? subtitleC : null
    Component {
        id: subtitleC
        AppText { text: row.mainContact; size: Sizes.textBody; color: Theme.textHint; elide: Text.ElideRight }
    }
    trailing: row.view.isAddToExisting ? addC : callC
    Component {
        id: addC
        TileAddButton {
            objectName: "clientAdd"
            number: row.view.number.length > 0 ? row.view.number : row.mainContact
            crmIntegrationExists: row.view.bloc.crmIntegrationExists
            onAdd: function(n) { row.view.addToExistingClient(row.clientId, n) }
        }
    }
    Component {
        id: callC
        TileCallButton {
            objectName: "clientCall"
            number: row.mainContact
            clientId: row.googleClientId
            isDisabled: !row.hasPhone
            callCount: row.view.calls.callCount
            onCall: function(n, c) { row.view.placeCall(n, c) }
        }
    }
    children_: Component {
        MenuTileChildren {
            TileMenuButton {
                objectName: "clientInfo"
                iconPath: AppIcons.popupMenuIcon("contact_information")
                label: qsTr("Info") + "\n"
                pressAction: function() { row.view.openClientPage(row.clientId) }
            }
            TileMenuButton {
                objectName: "clientEdit"
                visible: !row.view.bloc.crmIntegrationExists
                iconPath: AppIcons.popupMenuIcon("edit")
                label: qsTr("Edit \ncontact")
                pressAction: function() { row.view.editClient(row.clientId, row.mainContact) }
            }
            TileMenuButton {
                objectName: "clientMessage"
                enabled: row.hasPhone
                iconPath: AppIcons.popupMenuIcon("send_message")
                label: qsTr("Message") + "\n"
                pressAction: function() { row.view.openSmsChat(row.googleClientId, row.firstPhone) }
            }
            TileMenuButton {
                objectName: "clientVistrel"
                enabled: row.hasVisitorId
                iconPath: AppIcons.popupMenuIcon("vistrel_info")
                label: row.hasVisitorId ? qsTr("Vistrel\ninfo") : qsTr("Vistrel is\nempty")
                pressAction: function() { row.view.openVistrelInfo(row.googleClientId, row.firstPhone) }
            }
        }
    }
}
