import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// A page of the public website as a one-line link; a tap asks to open it.
AppText {
    id: link
    property string path
    signal open(string path)
    size: Sizes.textBody
    color: Theme.brandText
    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    font.underline: !hover.hovered
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: link.open(link.path) }
    PlainToolTip {
        visible: hover.hovered && link.path.length > 0
        text: link.path
    }
}
