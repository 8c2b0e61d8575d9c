import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// Nothing to show: the mascot and a translated text, scrolling when short of space.
Flickable {
    id: root
    property string text
    implicitWidth: 360
    implicitHeight: column.implicitHeight
    contentHeight: Math.max(height, column.implicitHeight)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ColumnLayout {
        id: column
        width: root.width
        y: Math.max(0, (root.height - implicitHeight) / 2)
        spacing: 0
        Mascot {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Sizes.spacingXl
        }
        AppText {
            objectName: "emptyPageText"
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingXl
            text: root.text.length ? qsTr(root.text) : ""
            size: Sizes.textSubtitle
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
