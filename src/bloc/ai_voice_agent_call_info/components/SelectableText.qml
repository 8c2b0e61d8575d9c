import QtQuick
import Telvoy.Ui

// Plain text in the application's font that the agent can select and copy.
TextEdit {
    property real size: Sizes.textBody
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Sizes.font(size)
    color: Theme.textPrimary
    selectionColor: Theme.textSelection
}
