import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The page of a navigation entry that has no content yet.
Item {
    implicitWidth: 360
    implicitHeight: column.implicitHeight
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 0
        Mascot {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Sizes.spacingXl
        }
        AppText {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingXl
            text: qsTr("Coming soon")
            size: Sizes.textSubtitle
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
