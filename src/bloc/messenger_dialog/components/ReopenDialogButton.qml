import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The bar under an archived dialog's chat: "Write" asks for a first message
// that reopens the dialog (`write()`).
Rectangle {
    id: bar
    objectName: "reopenDialogBar"
    signal write()
    color: Theme.background
    implicitHeight: 40 + 16
    Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: Theme.divider }
    Button {
        objectName: "reopenDialogButton"
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        text: qsTr("Write")
        onClicked: bar.write()
        background: Rectangle { radius: Sizes.radiusS; color: parent.pressed ? Qt.darker(Theme.primary, 1.1) : Theme.primary }
        contentItem: Item {
            RowLayout {
                anchors.centerIn: parent
                spacing: Sizes.spacingS
                MaterialIcon { name: "edit"; size: 18; color: Theme.onPrimary }
                AppText { text: qsTr("Write"); size: Sizes.textBody; color: Theme.onPrimary }
            }
        }
    }
}
