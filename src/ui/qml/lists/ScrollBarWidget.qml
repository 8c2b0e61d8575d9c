import QtQuick
import QtQuick.Controls

// A scroll view with a visible scroll bar.
ScrollView {
    id: view
    ScrollBar.vertical.policy: ScrollBar.AsNeeded
    ScrollBar.vertical.interactive: true
    clip: true
}
