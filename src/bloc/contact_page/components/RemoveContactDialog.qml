import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// "Delete contact?" with "Yes" and "No"; "Yes" runs `confirmAction`.
Dialog {
    id: dialog
    objectName: "removeContactDialog"
    property var confirmAction: null

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 24
    background: Rectangle { color: Theme.background; radius: 12 }
    contentItem: ColumnLayout {
        spacing: 24
        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Delete contact?")
            size: 18
        }
        RowLayout {
            spacing: 16
            PrimaryButton {
                objectName: "removeYes"
                text: qsTr("Yes")
                pressAction: function() {
                    dialog.close();
                    if (typeof dialog.confirmAction === "function")
                        dialog.confirmAction();
                }
            }
            CancelButton {
                objectName: "removeNo"
                text: qsTr("No")
                pressAction: function() { dialog.close() }
            }
        }
    }
}
