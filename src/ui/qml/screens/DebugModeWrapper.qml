import QtQuick
import Telvoy.Ui

// Lays the debug marker over its content while the debug level is not None, at
// `bottomInset` above the foot; it follows changes of the level at once.
Item {
    id: root
    property int debugLevel: DebugLevel.None
    property real bottomInset: 0
    readonly property bool showsMarker: debugLevel !== DebugLevel.None
    // The height the marker takes (0 while it does not show).
    readonly property real markerHeight: showsMarker && marker.item ? marker.item.markerHeight : 0
    default property alias content: holder.data

    Item { id: holder; anchors.fill: parent }
    Loader {
        id: marker
        anchors.fill: parent
        anchors.bottomMargin: root.bottomInset
        active: root.showsMarker
        z: 10000
        sourceComponent: Item {
            readonly property real markerHeight: strip.height
            DebugModeMarker { id: strip }
        }
    }
}
