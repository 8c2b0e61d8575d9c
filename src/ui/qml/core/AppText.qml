import QtQuick
import Telvoy.Ui

// Text in the application's font, drawn through the window's text scale.
Text {
    property real size: Sizes.textBody
    property int weight: Font.Normal
    property real spacing: 0
    font.family: Theme.fontFamily
    font.pixelSize: Sizes.font(size)
    font.weight: weight
    font.letterSpacing: spacing
    color: Theme.textPrimary
    textFormat: Text.PlainText
}
