import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The diagnostic screen of admin-level debug accounts: six tabs of lines
// (build and flags, account, stored settings, devices, permissions) and the
// settings tab with the registration-server override and the log file.
SettingsPage {
    id: page
    objectName: "debugPage"
    readonly property string routeName: "DebugView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property DebugBloc bloc: screens.createDebug(page)

    title: qsTr("Debug")

    component Lines: Column {
        property var lines: []
        Layout.fillWidth: true
        Repeater {
            model: parent.lines
            Column {
                required property string modelData
                width: parent.width
                TextEdit {
                    width: parent.width
                    visible: modelData !== ""
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.WrapAnywhere
                    text: modelData
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Sizes.textNote
                }
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        TabBar {
            id: tabs
            objectName: "debugTabs"
            Layout.fillWidth: true
            Repeater {
                model: ["info", "account_circle", "storage", "headset", "shield", "settings"]
                TabButton {
                    required property string modelData
                    objectName: "debugTab_" + modelData
                    contentItem: MaterialIcon { name: modelData; size: 22; color: Theme.textSecondary }
                }
            }
        }
        ToolButton {
            objectName: "debugRefreshButton"
            contentItem: MaterialIcon { name: "refresh"; size: 22; color: Theme.textSecondary }
            onClicked: page.bloc.reload()
        }
    }
    StackLayout {
        Layout.fillWidth: true
        currentIndex: tabs.currentIndex
        Lines { objectName: "infoLines"; lines: page.bloc.infoLines }
        Lines { objectName: "accountLines"; lines: page.bloc.accountLines }
        Lines { objectName: "storageLines"; lines: page.bloc.storageLines }
        Lines { objectName: "headsetLines"; lines: page.bloc.headsetLines }
        Lines { objectName: "shieldLines"; lines: page.bloc.shieldLines }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            RowLayout {
                Layout.fillWidth: true
                RegistrationServerField {
                    objectName: "registrationServerField"
                    Layout.fillWidth: true
                    initialValue: page.bloc.registrationServer
                    maxLength: 253
                    hint: qsTr("Provide custom registration server")
                    label: qsTr("User registration server") + ": " + page.bloc.accountRegistrationServer
                    errorText: page.bloc.registrationServerError === "" ? null : qsTr(page.bloc.registrationServerError)
                    onChanged: (text) => page.bloc.editRegistrationServer(text)
                }
                Button {
                    objectName: "registrationServerSave"
                    visible: page.bloc.canSave
                    text: qsTr("Save")
                    onClicked: {
                        if (page.core)
                            page.core.saveSettingsToCloud(true);
                        page.screens.reconnectVoIP();
                        page.bloc.reload();
                    }
                }
            }
            // The SIP account's name and password go to the server typed here.
            SettingsNote {
                text: qsTr("The SIP credentials of this account are sent to this server.")
            }
            TextEdit {
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                color: Theme.textPrimary
                text: "Log file: " + page.bloc.logFolder
            }
            Button {
                objectName: "saveLogButton"
                text: "Save log file"
                onClicked: saveDialog.open()
            }
            Button {
                objectName: "eraseLogButton"
                text: "Erase log file"
                onClicked: page.bloc.eraseLog()
            }
            Button {
                objectName: "throwTestExceptionButton"
                text: "Throw test exception"
                onClicked: page.bloc.throwTestException()
            }
        }
    }
    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        selectedFile: "file:///" + page.bloc.suggestedLogName()
        onAccepted: page.bloc.exportLog(selectedFile.toString())
    }
}
