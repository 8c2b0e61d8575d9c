import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The action row of an open list row: no wider than 450, each child a flexible
// share, equal space between, aligned at the top.
Item {
    id: root
    default property alias children_: row.data
    implicitHeight: row.implicitHeight
    implicitWidth: 450
    RowLayout {
        id: row
        width: Math.min(root.width, 450)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Sizes.spacingXs
    }
}
