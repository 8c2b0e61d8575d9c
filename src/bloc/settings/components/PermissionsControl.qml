import QtQuick
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The three permissions the workstation needs, each marked while missing,
// and the button that asks the system for them.
ColumnLayout {
    id: control
    required property PermissionCenterSettingsBloc bloc

    spacing: 0
    Layout.fillWidth: true

    PermissionStatusView {
        objectName: "recordAudioPermission"
        title: qsTr("Allow recording audio")
        subtitle: qsTr("Access to the microphone during calls")
        granted: control.bloc.recordAudioAllowed
    }
    PermissionStatusView {
        objectName: "notificationsPermission"
        title: qsTr("Notification sending")
        subtitle: qsTr("Receive notifications in the app")
        granted: control.bloc.notificationsAllowed
    }
    PermissionStatusView {
        objectName: "contactsPermission"
        title: qsTr("Access to contacts")
        subtitle: qsTr("Access to phone contacts book")
        granted: control.bloc.contactsAllowed
    }
    PrimaryDelayButton {
        objectName: "allowPermissionsButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Sizes.spacingL
        text: qsTr("Allow permissions")
        fillColor: Theme.primary
        labelColor: Theme.onPrimary
        minimumWidth: 160
        fontSize: Sizes.textSubtitle
        pressAction: function() { control.bloc.requestPermissions() }
    }
}
