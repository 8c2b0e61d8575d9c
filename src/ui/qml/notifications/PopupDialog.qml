import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A dialog built around one button: a picture, a message and a capsule button.
// The button's callback decides whether the dialog closes; the close icon closes
// it without a result.
Dialog {
    id: dialog
    property Component picture: null
    property string buttonText
    property string message
    property var buttonAction: null

    modal: true
    padding: Sizes.spacingXl
    // A step more above, for the close button in the corner.
    topPadding: padding + Sizes.spacingS
    anchors.centerIn: parent ? Overlay.overlay : undefined
    width: Math.min(parent ? parent.width - 48 : 320, 340)
    background: Rectangle { radius: Sizes.radiusXl; color: Theme.dialogBackground }

    contentItem: Item {
        implicitHeight: column.implicitHeight
        implicitWidth: column.implicitWidth
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Sizes.spacingL
            Loader {
                Layout.alignment: Qt.AlignHCenter
                sourceComponent: dialog.picture
                active: dialog.picture !== null
                visible: active
            }
            AppText {
                Layout.fillWidth: true
                text: dialog.message
                size: Sizes.textSubtitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            CapsuleButton {
                Layout.alignment: Qt.AlignHCenter
                label: dialog.buttonText
                pressAction: dialog.buttonAction
            }
        }
        DialogCloseButton {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: -dialog.rightPadding + Sizes.spacingXs
            anchors.topMargin: -dialog.topPadding + Sizes.spacingXs
            onClicked: dialog.reject()
        }
    }
}
