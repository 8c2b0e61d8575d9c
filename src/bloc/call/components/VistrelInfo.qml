import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Ui
import Telvoy.VistrelInfoCrm
import Telvoy.VistrelInfoTvy

// The caller's CRM and visitor panels. The number of the first build stays
// the CRM panel's number for the life of the screen. Without the main
// window's insight factory (a screen shown on its own) the sheet shows the
// panels' empty state.
Rectangle {
    id: sheet
    objectName: "vistrelInfo"
    property CallScreen screen: null
    property string openingNumber: ""
    // Fixed at the first build.
    readonly property string panelNumber: initialNumber
    property string initialNumber: ""
    Component.onCompleted: initialNumber = openingNumber !== "" ? openingNumber
                                           : (screen ? screen.number : "")
    // The main window's visitor-insight factory, with the CRM panels' (null:
    // the panels' empty state).
    required property VistrelInfoTVYBlocFactory insight
    // An outside number: more than 5 characters once cleared.
    readonly property bool external: panelNumber.replace(/[^0-9+]/g, "").length > 5
    color: Theme.background
    radius: Sizes.radiusL
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Sizes.spacingM }
        spacing: Sizes.spacingS
        Label {
            text: qsTr("Vistrel")
            font.pixelSize: Sizes.textSubtitle
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        // The CRM panel for numbers longer than an internal one, and the
        // visitor panel always (empty without a client id).
        ColumnLayout {
            id: panels
            objectName: "vistrelPanelsHost"
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            property string number: sheet.panelNumber
            property string clientId: sheet.external && sheet.screen ? sheet.screen.clientId : ""
            Loader {
                Layout.fillWidth: true
                active: sheet.insight !== null && sheet.insight.crmPanels !== null && sheet.external
                visible: active
                sourceComponent: VistrelInfoCRMView {
                    objectName: "callCrmPanel"
                    factory: sheet.insight.crmPanels
                    number: sheet.panelNumber
                    // What the call already knows shows until the lookup
                    // knows better.
                    crmCallData: sheet.screen ? sheet.screen.crmCallData : undefined
                }
            }
            Loader {
                Layout.fillWidth: true
                active: sheet.insight !== null
                visible: active
                sourceComponent: VistrelInfoTVYView {
                    objectName: "callVisitorPanel"
                    factory: sheet.insight
                    clientId: panels.clientId
                    phoneNumber: sheet.panelNumber
                }
            }
            NoDataView {
                Layout.fillWidth: true
                visible: sheet.insight === null
                text: qsTr("No data")
            }
        }
    }
}
