import QtQuick
import Telvoy.Ui

// The line between list rows: as high as dividerHeight, indented by sizeTileTitle
// at the start and 16 at the end.
Item {
    implicitWidth: parent ? parent.width : 360
    implicitHeight: Sizes.dividerHeight
    Rectangle {
        x: Sizes.sizeTileTitle
        width: parent.width - Sizes.sizeTileTitle - 16
        height: 1
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.divider
    }
}
