import QtQuick
import Telvoy.Ui

// Lays the debug marker over its content while the debug level is not None; it
// follows changes of the level at once.
Item {
    id: root
    property int debugLevel: DebugLevel.None
    readonly property bool showsMarker: debugLevel !== DebugLevel.None
    default property alias content: holder.data

    Item { id: holder; anchors.fill: parent }
    Loader {
        anchors.fill: parent
        active: root.showsMarker
        z: 10000
        sourceComponent: Item { DebugModeMarker {} }
    }
}
