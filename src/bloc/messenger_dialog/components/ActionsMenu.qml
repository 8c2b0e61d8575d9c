import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The "more" menu of a dialog chat: the client and dialog actions the chat's
// phone, the dialog's state and the agent's CRM switches allow, in a fixed
// order. `chosen(value)` gives the action's value.
Menu {
    id: menu
    objectName: "dialogActionsMenu"
    signal chosen(int value)
    property var entries: []

    // Values of the actions, as the screen handles them.
    readonly property int vistrelInfo: 0
    readonly property int createContact: 1
    readonly property int addToExisting: 2
    readonly property int editContact: 3
    readonly property int call: 4
    readonly property int sendToCrm: 5
    readonly property int transferDialog: 6

    // The entries ({value, text, icon}) for a chat: `user` holds the CRM
    // switches (crmIntegrationEnabled, crmIntegrationExists,
    // disableRequestContactsDataToCRM).
    function build(contactId, isClosed, phone, isAnonymousWebChat, user) {
        const hasPhone = !!phone && phone.length > 0;
        const noCrm = !user.crmIntegrationEnabled && !user.crmIntegrationExists;
        const all = [
            { value: call, text: qsTr("Call"), icon: "call" },
            { value: editContact, text: qsTr("Edit contact"), icon: "edit" },
            { value: createContact, text: qsTr("Create contact"), icon: "add_contact" },
            { value: addToExisting, text: qsTr("Add to existing"), icon: "add_to_contact" },
            { value: vistrelInfo, text: qsTr("Vistrel info"), icon: "vistrel_info" },
            { value: sendToCrm, text: qsTr("Send client data to CRM"), icon: "sendToCRM" },
            { value: transferDialog, text: qsTr("Transfer dialog"), icon: "transfer_dialog" }
        ];
        return all.filter(function(a) {
            if (a.value === vistrelInfo || a.value === transferDialog)
                return !isClosed;
            if (a.value === call)
                return hasPhone;
            if (a.value === editContact)
                return hasPhone && noCrm && !!contactId;
            if (a.value === createContact || a.value === addToExisting)
                return hasPhone && noCrm && !contactId;
            if (a.value === sendToCrm)
                return !hasPhone && user.disableRequestContactsDataToCRM !== true && !isAnonymousWebChat
                       && user.crmIntegrationEnabled === true && user.crmIntegrationExists === true;
            return false;
        });
    }

    Repeater {
        model: menu.entries
        MenuItem {
            required property var modelData
            objectName: "dialogAction_" + modelData.icon
            implicitHeight: 48
            enabled: modelData.enabled !== false
            text: modelData.text // own-text: the entries' translated names
            icon.source: AppIcons.popupMenuIcon(modelData.icon)
            icon.color: Theme.textPrimary
            icon.width: 20
            icon.height: 20
            spacing: Sizes.spacingL
            font.pixelSize: Sizes.textBody
            onTriggered: menu.chosen(modelData.value)
        }
    }
}
