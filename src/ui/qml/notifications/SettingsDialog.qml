import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A dialog that sends the agent to the settings: the gears picture, a message
// and a settings button.
Dialog {
    id: dialog
    property string buttonText
    property string message
    property var buttonAction: null

    modal: true
    padding: Sizes.spacingXl
    // A step more above, for the close button in the corner.
    topPadding: padding + Sizes.spacingS
    anchors.centerIn: parent ? Overlay.overlay : undefined
    width: Math.min(parent ? parent.width - 48 : 320, 340)
    background: Rectangle { radius: Sizes.radiusS; color: Theme.dialogBackground }

    contentItem: Item {
        implicitHeight: column.implicitHeight
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Sizes.spacingL
            SvgIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
                path: "assets/images/settings/settings_gears.svg"
            }
            AppText {
                Layout.fillWidth: true
                text: dialog.message
                size: Sizes.textSubtitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            SettingsButton {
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
