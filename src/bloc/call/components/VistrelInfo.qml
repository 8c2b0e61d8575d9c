import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Ui

// The caller's CRM and visitor panels. The number of the first build stays
// the CRM panel's number for the life of the screen. Until the panels of
// the caller lookup are placed here, the sheet shows their empty state.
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
    color: Theme.background
    radius: 10
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 8
        Label {
            text: qsTr("Vistrel")
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        // The CRM panel (full numbers only) and the visitor panel stand here.
        Item {
            objectName: "vistrelPanelsHost"
            Layout.fillWidth: true
            implicitHeight: empty.implicitHeight
            property string number: sheet.panelNumber
            property string clientId: sheet.screen ? sheet.screen.smsClientId : ""
            NoDataView {
                id: empty
                width: parent.width
                text: qsTr("No data")
            }
        }
    }
}
