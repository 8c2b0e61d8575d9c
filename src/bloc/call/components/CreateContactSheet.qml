import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// The caller's number as a new client, or added to an existing one.
CallSheet {
    id: sheet
    objectName: "createContactSheet"
    property bool selecting: false
    height: Math.min(750, parent ? parent.height : 750)
    // What the client form gets for a new client: the number as a work
    // phone made here, and the web visitor's client id only for a full number.
    function templateArgs() {
        return { crmIntegration: screen.crmIntegration, saveDisabled: true, closesSheetBelow: true,
                 number: screen.number, clientId: screen.smsClientId, projectId: screen.projectId,
                 contactName: QT_TRANSLATE_NOOP("ContactPageField", "work") };
    }
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.leftMargin: Sizes.spacingS
            ToolButton {
                objectName: "createContactBack"
                visible: sheet.selecting
                contentItem: MaterialIcon { name: "arrow_back"; color: Theme.textPrimary }
                onClicked: sheet.selecting = false
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingS
                textFormat: Text.PlainText
                text: sheet.selecting ? qsTr("Select contact") : qsTr("Select action")
                font.pixelSize: Sizes.textSubtitle
                font.weight: Font.DemiBold
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        ItemDelegate {
            objectName: "createNewContactAction"
            visible: !sheet.selecting
            Layout.fillWidth: true
            text: qsTr("Create new contact")
            leftPadding: addIcon.x + addIcon.width + Sizes.spacingM
            PopupMenuIcon { id: addIcon; name: "add_contact"; x: 16; anchors.verticalCenter: parent.verticalCenter }
            onClicked: if (sheet.callView) sheet.callView.createContact(sheet, sheet.templateArgs())
        }
        Rectangle { visible: !sheet.selecting; Layout.fillWidth: true; height: 1; color: Theme.divider }
        ItemDelegate {
            objectName: "addToExistingAction"
            visible: !sheet.selecting
            Layout.fillWidth: true
            text: qsTr("Add to existing")
            leftPadding: addToIcon.x + addToIcon.width + Sizes.spacingM
            PopupMenuIcon { id: addToIcon; name: "add_to_contact"; x: 16; anchors.verticalCenter: parent.verticalCenter }
            onClicked: sheet.selecting = true
        }
        Rectangle { visible: !sheet.selecting; Layout.fillWidth: true; height: 1; color: Theme.divider }
        Rectangle {
            visible: sheet.selecting
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.background
            radius: Sizes.radiusL
            Loader {
                anchors.fill: parent
                // Made once: the search text stays while the sheet is open.
                active: sheet.contactBook !== null && sheet.contactBookCalls !== null
                visible: sheet.selecting
                sourceComponent: ContactBookView {
                    objectName: "addToExistingContactBook"
                    bloc: sheet.contactBook
                    calls: sheet.contactBookCalls
                    isAddToExisting: true
                    number: sheet.screen ? sheet.screen.number : ""
                    onDone: sheet.close()
                    onAddToExistingClient: function(clientId, n) {
                        if (sheet.callView)
                            sheet.callView.addToClient(sheet, clientId, n);
                    }
                }
            }
        }
        Item { visible: !sheet.selecting; Layout.fillHeight: true }
    }
}
