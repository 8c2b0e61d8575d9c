import QtQuick
import QtQuick.Controls.Material
import Telvoy.Ui

// The frame of every route: the Material theme following Theme (light or dark,
// brand green as primary and accent), the window-width text scale, the debug
// marker while the debug level is not None, and the page's message-bar host.
//   AppRoot { debugLevel: ...; MyPage { anchors.fill: parent } }
Item {
    id: root
    property int debugLevel: DebugLevel.None
    default property alias content: wrapper.content

    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.canvas

    AppTextScale {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: Theme.canvas
            // A tap outside a field takes the focus away from it.
            TapHandler { onTapped: root.forceActiveFocus() }
        }
        DebugModeWrapper {
            id: wrapper
            anchors.fill: parent
            debugLevel: root.debugLevel
        }
        MessageBarHost {}
    }
}
