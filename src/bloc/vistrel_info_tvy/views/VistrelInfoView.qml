import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui
import Telvoy.VistrelInfoTvy
import Telvoy.VistrelInfoCrm

// The visitor-insight page: the CRM panel of the visitor's number (when one
// is known) above the visitor panel.
SimplePage {
    id: page
    objectName: "vistrelInfoPage"
    readonly property string routeName: "VistrelInfoView"
    title: QT_TRANSLATE_NOOP("SimplePage", "Vistrel info")

    required property VistrelInfoTVYBlocFactory factory
    property string clientId
    property string number
    property string contactId
    property string leadId
    property string externalId

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: Sizes.spacingL
            Loader {
                Layout.fillWidth: true
                active: page.number.length > 0 && page.factory.crmPanels !== null
                visible: active
                sourceComponent: VistrelInfoCRMView {
                    objectName: "vistrelCrmPanel"
                    factory: page.factory.crmPanels
                    number: page.number
                    contactId: page.contactId
                    leadId: page.leadId
                    externalId: page.externalId
                }
            }
            VistrelInfoTVYView {
                Layout.fillWidth: true
                factory: page.factory
                clientId: page.clientId
                phoneNumber: page.number
            }
        }
    }
}
