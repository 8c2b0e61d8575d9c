import QtQuick
import Telvoy.Ui

// A server-address field of the settings: starts with `initialValue`, text of 14.
OutlinedField {
    property string initialValue
    textSize: Sizes.textBody
    input.wrapMode: TextInput.NoWrap
    Component.onCompleted: text = initialValue
}
