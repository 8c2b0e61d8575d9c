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
        anchors.margins: Sizes.spacingS
        clip: true
        background: Rectangle { color: Theme.card; radius: Sizes.radiusM; border.color: Theme.border }
        TextArea {
            objectName: "licenceText"
            readOnly: true
            wrapMode: Text.Wrap
            text: page.text
            font.family: "monospace"
            font.pixelSize: Sizes.textCaption
            color: Theme.textPrimary
            background: null
        }
    }
}
