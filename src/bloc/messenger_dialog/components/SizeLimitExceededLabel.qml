import QtQuick
import Telvoy.Ui

// Told when the latest files held one over the channel's limit.
Item {
    objectName: "sizeLimitExceededLabel"
    implicitHeight: label.implicitHeight
    implicitWidth: icon.width + label.implicitWidth
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, icon.width + label.implicitWidth)
        MaterialIcon {
            id: icon
            name: "error"
            size: 16
            color: Theme.themeError
        }
        AppText {
            id: label
            width: parent.width - icon.width
            text: " " + qsTr("Some files are too large and will not be sent")
            size: Sizes.textBody
            color: Theme.themeError
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
