import QtQuick

// A PlainToolTip made only while it shows, over the item it is declared in.
// A list row has several tooltips; made with the row, their popups would
// cost a row more than its texts, on every row a scrolled list makes.
Loader {
    id: tip
    property string text
    // True while the tooltip should show (its item hovered, typically).
    property bool shown: false
    // The item the tooltip stands over: where it is declared, unless told.
    property Item target: parent
    // How long the pointer rests before it shows, in ms.
    property int delay: 0
    active: tip.shown && tip.text.length > 0
    sourceComponent: PlainToolTip {
        parent: tip.target
        text: tip.text
        delay: tip.delay
        visible: true
    }
}
