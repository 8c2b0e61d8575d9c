import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A full-width bar under a chat's header that asks for one thing: a picture
// and a text on the bar's colour; a tap runs `pressAction`.
ItemDelegate {
    id: bar
    property string picture
    property color fill: Theme.contactRequest
    property color labelColor: Theme.onPrimary
    property bool tintPicture: false
    property var pressAction: null
    implicitHeight: 30
    padding: 0
    onClicked: if (typeof pressAction === "function") pressAction()
    background: Rectangle { color: bar.fill }
    contentItem: Item {
        RowLayout {
            anchors.centerIn: parent
            spacing: Sizes.spacingS
            SvgIcon {
                path: bar.picture
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                tint: bar.tintPicture ? bar.labelColor : "transparent"
            }
            AppText {
                text: bar.text
                size: Sizes.textBody
                spacing: 0.1
                color: bar.labelColor
            }
        }
    }
}
