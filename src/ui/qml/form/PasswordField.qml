import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The password field: hidden text with an eye button that shows or hides it.
OutlinedField {
    id: root
    property bool obscured: true
    property var fieldSubmitted: null      // function(text), on "done"

    leadingGlyph: "lock"
    echoMode: obscured ? TextInput.Password : TextInput.Normal
    onSubmitted: function(t) { if (typeof fieldSubmitted === "function") fieldSubmitted(t) }
    trailing: [
        ToolButton {
            anchors.fill: parent
            background: Item {}
            contentItem: MaterialIcon {
                name: root.obscured ? "visibility" : "visibility_off"
                size: 22
                color: Theme.textHint
            }
            onClicked: root.obscured = !root.obscured
        }
    ]
}
