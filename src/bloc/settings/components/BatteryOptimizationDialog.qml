import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// How to exempt the application from battery optimisation by hand, where
// the system offers no request for it. "Go to Settings" closes the dialog
// and runs `goToSettings`.
Dialog {
    id: dialog
    property var goToSettings: null

    modal: true
    padding: Sizes.spacingXl
    anchors.centerIn: parent ? Overlay.overlay : undefined
    width: Math.min(parent ? parent.width - 48 : 340, 360)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    background: Rectangle { radius: Sizes.radiusXl; color: Theme.dialogBackground }

    component InstructionStep: RowLayout {
        property int number
        property string text
        Layout.fillWidth: true
        spacing: Sizes.spacingS
        AppText {
            Layout.alignment: Qt.AlignTop
            text: parent.number + "."
            size: Sizes.textBody
            weight: Font.DemiBold
        }
        AppText {
            Layout.fillWidth: true
            text: parent.text
            size: Sizes.textBody
            wrapMode: Text.Wrap
        }
    }

    contentItem: Flickable {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        contentWidth: width
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Sizes.spacingM
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                radius: width / 2
                color: Theme.primaryContainer
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "battery_full"
                    size: 32
                    color: Theme.primary
                }
            }
            AppText {
                objectName: "batteryDialogTitle"
                Layout.fillWidth: true
                text: qsTr("Turn on manually in phone settings")
                size: Sizes.textTitle
                weight: Font.DemiBold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Your phone doesn't let apps turn this on automatically. To keep receiving calls in the background:")
                size: Sizes.textBody
                wrapMode: Text.Wrap
            }
            InstructionStep { number: 1; text: qsTr("Open your phone's Settings app") }
            InstructionStep { number: 2; text: qsTr("Find Battery (or a similarly named section)") }
            InstructionStep { number: 3; text: qsTr("Add Telvoy to the list of apps without battery restrictions") }
            CapsuleButton {
                objectName: "batteryGoToSettingsButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Sizes.spacingS
                label: qsTr("Go to Settings")
                pressAction: function() {
                    dialog.close();
                    if (typeof dialog.goToSettings === "function")
                        dialog.goToSettings();
                }
            }
        }
    }
}
