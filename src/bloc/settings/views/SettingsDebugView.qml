import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The log file of a user-level debug account: its folder in the file
// manager, or its erasure after a confirmation.
SettingsPage {
    id: page
    objectName: "settingsDebugPage"
    readonly property string routeName: "SettingsDebugView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property SettingsDebugBloc bloc: screens.createSettingsDebug(page)

    title: qsTr("Debug")

    Connections {
        target: page.bloc
        function onMessage(text, error) {
            // "Log file location: " with its path finds no translation and
            // shows as it is.
            if (error)
                SnackBars.alert(page, qsTr(text));
            else
                SnackBars.info(page, qsTr(text) + "\n");
        }
    }

    // A button with its icon from the program's icon font (drawn on any
    // desktop), a small spinner in its place while the log is busy.
    component LogButton: Button {
        id: button
        property string iconName
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        enabled: !page.bloc.busy
        Material.foreground: Theme.onPrimary
        contentItem: Item {
            implicitWidth: row.implicitWidth
            implicitHeight: row.implicitHeight
            Row {
                id: row
                anchors.centerIn: parent
                spacing: Sizes.spacingS
                Item {
                    width: Sizes.iconS
                    height: Sizes.iconS
                    anchors.verticalCenter: parent.verticalCenter
                    MaterialIcon {
                        visible: !page.bloc.busy
                        name: button.iconName
                        size: Sizes.iconS
                        color: Theme.onPrimary
                    }
                    BusyIndicator {
                        anchors.fill: parent
                        visible: page.bloc.busy
                        running: visible
                        padding: 0
                        Material.accent: Theme.onPrimary
                    }
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.text
                    weight: Font.DemiBold
                    color: Theme.onPrimary
                }
            }
        }
    }

    SettingsTitleText { text: qsTr("Log File Management"); Layout.topMargin: Sizes.spacingS }
    RowLayout {
        Layout.fillWidth: true
        spacing: Sizes.spacingM
        LogButton {
            objectName: "showLogsButton"
            text: qsTr("Show")
            iconName: "visibility"
            Material.background: Theme.secondaryAction
            onClicked: page.bloc.showLogs()
        }
        LogButton {
            objectName: "eraseLogsButton"
            text: qsTr("Erase")
            iconName: "delete"
            Material.background: Theme.red
            onClicked: confirm.open()
        }
    }
    Dialog {
        id: confirm
        objectName: "eraseConfirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Confirm Erase")
        width: Math.min(parent ? parent.width - 48 : 320, 340)
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Are you sure you want to erase the log file? This action cannot be undone.")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "eraseCancelButton"
                text: qsTr("Cancel")
                flat: true
                onClicked: confirm.close()
            }
            Button {
                objectName: "eraseConfirmButton"
                text: qsTr("Erase")
                flat: true
                onClicked: {
                    page.bloc.eraseLogs();
                    confirm.close();
                }
            }
        }
    }
}
