import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// A one-line link: underlined until the pointer is over it; the tooltip shows the
// address; a tap opens it through the link allow-list, and a link that cannot be
// opened shows "Could not launch " followed by the address.
AppText {
    id: root
    property string url
    property real fontSize: Sizes.textBody
    property bool hovered: hover.hovered

    size: fontSize
    color: Theme.brandText
    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    font.underline: !hovered

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: {
            if (!LinkOpener.open(root.url))
                SnackBars.alert(root, qsTr("Could not launch ") + root.url);
        }
    }
    PlainToolTip {
        visible: root.hovered && root.url.length > 0
        text: root.url
    }
}
