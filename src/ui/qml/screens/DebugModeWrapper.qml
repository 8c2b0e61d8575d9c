import QtQuick
import Telvoy.Ui

// Shows the debug marker at the foot while the debug level is not None; it
// follows changes of the level at once. The marker takes a strip of its own
// under the content, which ends above it: it hides no tab, row or button.
Item {
    id: root
    property int debugLevel: DebugLevel.None
    readonly property bool showsMarker: debugLevel !== DebugLevel.None
    // The height the marker takes (0 while it does not show).
    readonly property real markerHeight: showsMarker && marker.item ? marker.item.markerHeight : 0
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
        anchors.bottomMargin: root.markerHeight
    }
    Loader {
        id: marker
        anchors.fill: parent
        active: root.showsMarker
        z: 10000
        sourceComponent: Item {
            readonly property real markerHeight: strip.height
            DebugModeMarker { id: strip }
        }
    }
}
