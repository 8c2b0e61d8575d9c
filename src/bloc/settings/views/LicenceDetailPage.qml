import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// One package's licence text in a scrolling card, its name in the top bar.
SimplePage {
    id: page
    objectName: "licenceDetailPage"
    property string text: ""

    ScrollView {
        anchors.fill: parent
        anchors.margins: 8
        clip: true
        background: Rectangle { color: Theme.card; radius: 8; border.color: Theme.border }
        TextArea {
            objectName: "licenceText"
            readOnly: true
            wrapMode: Text.Wrap
            text: page.text
            font.family: "monospace"
            font.pixelSize: 12
            color: Theme.textPrimary
            background: null
        }
    }
}
