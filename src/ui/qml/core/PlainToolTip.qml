import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip that shows its text as written. The attached ToolTip reads
// markup (a name holding "<img src=...>" would be fetched and drawn): text
// from a server or a far party goes through this one instead, declared
// inside the item it explains. An opaque box that shows at once: a tooltip
// fading in would leave its words faint over whatever lies behind it.
ToolTip {
    id: tip
    enter: null
    exit: null
    background: Rectangle {
        implicitHeight: tip.Material.tooltipHeight
        color: Theme.toolTipFill
        radius: Sizes.radiusS
    }
    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: Theme.onToolTip
    }
}
