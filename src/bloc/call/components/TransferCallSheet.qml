import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// Transfer of the active call to a colleague, a department or a number: the
// contact book in its transfer mode, and a dial pad for a number.
CallSheet {
    id: sheet
    objectName: "transferSheet"
    // The pad opened from here transfers.
    readonly property bool transfers: true
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.leftMargin: Sizes.spacingL
            Layout.rightMargin: Sizes.spacingS
            Label {
                Layout.fillWidth: true
                text: qsTr("Transfer call") + ":"
                font.pixelSize: Sizes.textSubtitle
                font.weight: Font.DemiBold
            }
            DialpadButton {
                objectName: "transferDialpadButton"
                size: 24
                circleColor: "transparent"
                pressAction: function() { if (sheet.callView) sheet.callView.openDialer(sheet); }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.background
            radius: Sizes.radiusL
            Loader {
                anchors.fill: parent
                active: sheet.contactBook !== null && sheet.contactBookCalls !== null
                sourceComponent: ContactBookView {
                    objectName: "transferContactBook"
                    bloc: sheet.contactBook
                    calls: sheet.contactBookCalls
                    isTransferCall: true
                    searchText: ""
                    onDone: sheet.close()
                    onOpenEmployeePage: function(staffId, isSelf) {
                        if (sheet.callView)
                            sheet.callView.openEmployee(sheet, staffId, isSelf);
                    }
                }
            }
        }
    }
}
