import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// A second call while the call goes on: the contact book in its new-call
// mode, and a dial pad for a number.
CallSheet {
    id: sheet
    objectName: "newCallSheet"
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Sizes.spacingL
            Layout.rightMargin: Sizes.spacingS
            Label {
                Layout.fillWidth: true
                text: qsTr("New call") + ":"
                font.pixelSize: Sizes.textSubtitle
                font.weight: Font.DemiBold
            }
            DialpadButton {
                objectName: "newCallDialpadButton"
                size: 24
                circleColor: "transparent"
                pressAction: function() { if (sheet.callView) sheet.callView.openDialer(sheet); }
            }
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: sheet.contactBook !== null && sheet.contactBookCalls !== null
            sourceComponent: ContactBookView {
                objectName: "newCallContactBook"
                bloc: sheet.contactBook
                calls: sheet.contactBookCalls
                isNewCall: true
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
