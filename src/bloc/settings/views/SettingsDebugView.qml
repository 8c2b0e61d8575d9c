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

    SettingsTitleText { text: qsTr("Log File Management"); Layout.topMargin: Sizes.spacingS }
    RowLayout {
        Layout.fillWidth: true
        spacing: Sizes.spacingM
        Button {
            objectName: "showLogsButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            enabled: !page.bloc.busy
            text: qsTr("Show")
            icon.name: "eye"
            Material.background: Theme.secondaryAction
            Material.foreground: Theme.onPrimary
            onClicked: page.bloc.showLogs()
        }
        Button {
            objectName: "eraseLogsButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            enabled: !page.bloc.busy
            text: qsTr("Erase")
            Material.background: Theme.red
            Material.foreground: Theme.onPrimary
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
