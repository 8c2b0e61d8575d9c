import QtQuick
import Telvoy.Ui

// One glyph of the application's icon font TVYIcons by its code point.
Text {
    property int codePoint
    property real size: 24
    text: String.fromCodePoint(codePoint)
    font.family: "TVYIcons"
    font.pixelSize: size
    color: Theme.icon
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
