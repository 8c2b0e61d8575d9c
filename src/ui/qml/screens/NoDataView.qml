import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// No data: the mascot that does not know and a text shown as given.
Item {
    id: root
    property string text
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 20
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 20
        spacing: 0
        Mascot {
            picture: "mascot_doesnt_know"
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: Sizes.spacingL
        }
        AppText {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingL
            text: root.text
            size: Sizes.textBody
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
