import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip that shows its text as written. The attached ToolTip reads
// markup (a name holding "<img src=...>" would be fetched and drawn): text
// from a server or a far party goes through this one instead, declared
// inside the item it explains.
ToolTip {
    id: tip
    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}
