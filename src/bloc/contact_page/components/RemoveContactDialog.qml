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
    padding: Sizes.spacingXl
    background: Rectangle { color: Theme.background; radius: Sizes.radiusL }
    contentItem: ColumnLayout {
        spacing: Sizes.spacingXl
        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Delete contact?")
            size: Sizes.textTitle
        }
        RowLayout {
            spacing: Sizes.spacingL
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
