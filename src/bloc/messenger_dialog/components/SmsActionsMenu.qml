import QtQuick

// The actions of an SMS chat's menu: the same look as the dialog chat's,
// with entries that wait for the loaded chat.
ActionsMenu {
    id: menu
    objectName: "smsActionsMenu"

    // Values of the SMS chat's actions.
    readonly property int smsVistrelInfo: 0
    readonly property int smsCall: 1
    readonly property int smsCreateContact: 2
    readonly property int smsAddToExisting: 3
    readonly property int smsEditContact: 4
    readonly property int smsTransferDialog: 5

    // The entries ({value, text, icon, enabled}) for the loaded chat or none.
    function buildSms(contactId, hideContactActions, isClosed, hasChat) {
        const out = [{ value: smsCall, text: qsTr("Call"), icon: "call", enabled: true }];
        if (!hideContactActions) {
            if (contactId)
                out.push({ value: smsEditContact, text: qsTr("Edit contact"), icon: "edit", enabled: true });
            else
                out.push({ value: smsCreateContact, text: qsTr("Create contact"), icon: "add_contact", enabled: true },
                         { value: smsAddToExisting, text: qsTr("Add to existing"), icon: "add_to_contact", enabled: true });
        }
        if (!isClosed) {
            out.push({ value: smsVistrelInfo, text: hasChat ? qsTr("Vistrel info") : qsTr("No vistrel info"),
                       icon: "vistrel_info", enabled: hasChat },
                     { value: smsTransferDialog, text: qsTr("Transfer dialog"), icon: "transfer_dialog",
                       enabled: hasChat });
        }
        return out;
    }
}
