import QtQuick
import QtQuick.Controls.Material
import Telvoy.Ui

// The frame of every route: the Material theme following Theme (light or dark,
// brand green as primary and accent), on its items and on the popups of its
// window, the window-width text scale, the debug marker while the debug level
// is not None (a strip of its own under the page), and the page's
// message-bar host. The message bars lie above `bottomInset`, the bar the
// shown page keeps at its foot (the main page's tabs), and above the debug
// marker, so that they never hide them.
//   AppRoot { debugLevel: ...; MyPage { anchors.fill: parent } }
Item {
    id: root
    property int debugLevel: DebugLevel.None
    property real bottomInset: 0
    default property alias content: wrapper.content

    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.canvas

    // Popups (drop-down lists, menus, sheets, dialogs, the drawer) take the
    // style's colours from the window they show in, not from the item that
    // opens them: the window follows the theme as well, with the dialogs'
    // background, so that no popup draws light in the dark theme.
    readonly property QtObject windowStyle: root.Window.window ? root.Window.window.Material : null
    Binding { target: root.windowStyle; property: "theme"; value: root.Material.theme }
    Binding { target: root.windowStyle; property: "primary"; value: Theme.primary }
    Binding { target: root.windowStyle; property: "accent"; value: Theme.primary }
    Binding { target: root.windowStyle; property: "background"; value: Theme.dialogBackground }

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
        MessageBarHost { anchors.bottomMargin: root.bottomInset + wrapper.markerHeight }
    }
}
