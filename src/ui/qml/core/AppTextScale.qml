import QtQuick
import Telvoy.Ui

// Wraps a route: keeps the window size in Sizes, from which every text takes
// its scale (system text size × clamp(width / 400, 0.75, 1)) and the
// width-dependent sizes.
Item {
    id: root
    default property alias content: holder.data
    Item { id: holder; anchors.fill: parent }
    Binding { target: Sizes; property: "displayWidth"; value: root.width; when: root.width > 0 }
    Binding { target: Sizes; property: "displayHeight"; value: root.height; when: root.height > 0 }
}
