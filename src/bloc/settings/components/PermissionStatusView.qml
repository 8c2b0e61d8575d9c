import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// One permission: what it is for, and a mark at the end while it is not
// granted. A divider follows the row.
ColumnLayout {
    id: row
    property string title
    property string subtitle
    property bool granted: false

    spacing: 0
    Layout.fillWidth: true

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingM
        Layout.bottomMargin: Sizes.spacingM
        spacing: Sizes.spacingM
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingXs
            SettingsTitleText {
                Layout.fillWidth: true
                text: row.title
                wrapMode: Text.Wrap
            }
            SettingsSubTitleText {
                Layout.fillWidth: true
                text: row.subtitle
                wrapMode: Text.Wrap
            }
        }
        MaterialIcon {
            objectName: "permissionMissingMark"
            visible: !row.granted
            name: "error_outline"
            size: 24
            color: Theme.error
        }
        MaterialIcon {
            objectName: "permissionGrantedMark"
            visible: row.granted
            name: "check_circle_outline"
            size: 24
            color: Theme.primary
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.divider
    }
}
