import QtQuick
import Telvoy.Ui

// One glyph of the Material icon font by its name ("call", "call_end", ...).
Text {
    property string name
    property real size: 24
    text: AppIcons.glyph(name)
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: Theme.icon
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
