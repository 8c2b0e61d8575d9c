import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The contact actions of an open row for a number. Navigation belongs to the
// list's feature: each action is a signal; Copy is done here.
MenuTileChildren {
    id: tile
    property var contactId: null          // mini-CRM contact id, null when none
    property string clientId: ""
    property string name: ""
    property string phoneNumber: ""
    property bool crmIntegrationExists: false
    property bool hasDetails: false

    signal details()
    signal createContact()
    signal addToExisting()
    signal message()
    signal edit()
    signal vistrelInfo()

    readonly property bool hasContact: contactId !== null && contactId !== undefined
    readonly property bool hasClient: clientId.length > 0

    function copyNumber() {
        UiText.copyToClipboard(phoneNumber);
        SnackBars.info(tile, qsTr("Number copied to clipboard"));
    }

    TileMenuButton {
        objectName: "tileDetailsButton"
        visible: tile.hasDetails
        glyph: "info_outline"; glyphSize: 21
        label: qsTr("Details") + "\n"
        pressAction: function() { tile.details() }
    }
    TileMenuButton {
        visible: !tile.crmIntegrationExists && !tile.hasContact
        iconPath: AppIcons.popupMenuIcon("add_contact")
        label: qsTr("Create new\ncontact")
        pressAction: function() { tile.createContact() }
    }
    TileMenuButton {
        objectName: "tileAddToExisting"
        visible: !tile.crmIntegrationExists && !tile.hasContact
        iconPath: AppIcons.popupMenuIcon("add_to_contact")
        label: qsTr("Add to\nexisting")
        pressAction: function() { tile.addToExisting() }
    }
    TileMenuButton {
        visible: !tile.crmIntegrationExists && tile.hasContact
        iconPath: AppIcons.popupMenuIcon("edit")
        label: qsTr("Edit") + "\n"
        pressAction: function() { tile.edit() }
    }
    TileMenuButton {
        iconPath: AppIcons.popupMenuIcon("send_message")
        label: qsTr("Message") + "\n"
        pressAction: function() { tile.message() }
    }
    TileMenuButton {
        objectName: "menuTileVistrelInfo"
        visible: (tile.crmIntegrationExists || tile.hasContact) && tile.hasClient
        iconPath: AppIcons.popupMenuIcon("vistrel_info")
        label: qsTr("Vistrel\ninfo")
        pressAction: function() { tile.vistrelInfo() }
    }
    TileMenuButton {
        visible: tile.crmIntegrationExists || tile.hasContact
        iconPath: AppIcons.popupMenuIcon("copy")
        label: qsTr("Copy") + "\n"
        pressAction: function() { tile.copyNumber() }
    }
    TileMenuButton {
        id: moreButton
        visible: !tile.crmIntegrationExists && !tile.hasContact
        glyph: "more_vert"
        label: ""
        pressAction: function() { moreMenu.popup(moreButton, 0, moreButton.height) }
        Menu {
            id: moreMenu
            component MoreItem: MenuItem {
                id: item
                property string iconPath
                implicitHeight: 48
                contentItem: Row {
                    spacing: Sizes.spacingM
                    leftPadding: Sizes.spacingM
                    SvgIcon {
                        width: 28; height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        path: item.iconPath
                        tint: Theme.textHint
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.text
                        size: Sizes.textBody
                    }
                }
            }
            MoreItem {
                visible: tile.hasClient
                height: visible ? implicitHeight : 0
                text: qsTr("Vistrel info")
                iconPath: AppIcons.popupMenuIcon("vistrel_info")
                onTriggered: tile.vistrelInfo()
            }
            MoreItem {
                text: qsTr("Copy")
                iconPath: AppIcons.popupMenuIcon("copy")
                onTriggered: tile.copyNumber()
            }
        }
    }
}
