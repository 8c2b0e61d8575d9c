import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The permission center's page over its controller: the permissions while
// loaded, the error page with its reload, and the manual battery
// instructions each time the controller asks for them.
SettingsPage {
    id: page
    required property PermissionCenterSettingsBloc bloc
    // Whether the instructions dialog was opened and how often (for tests).
    property int instructionsShown: 0

    title: qsTr("Permission center")

    Connections {
        target: page.bloc
        function onManualInstructionsRequested(requestId) {
            page.instructionsShown += 1;
            instructions.open();
        }
    }

    LoadingView {
        objectName: "permissionCenterLoading"
        visible: page.bloc.kind === PermissionCenterSettingsBloc.Loading
        Layout.alignment: Qt.AlignHCenter
    }
    PermissionsControl {
        objectName: "permissionsControl"
        visible: page.bloc.kind === PermissionCenterSettingsBloc.Loaded
        bloc: page.bloc
    }
    ErrorPage {
        objectName: "permissionCenterError"
        visible: page.bloc.kind === PermissionCenterSettingsBloc.Error
        Layout.fillWidth: true
        reloadAction: function() { page.bloc.load() }
    }
    BatteryOptimizationDialog {
        id: instructions
        objectName: "batteryOptimizationDialog"
        parent: Overlay.overlay
        goToSettings: function() { page.bloc.openIgnoreBatteryOptimizationsSettings() }
    }
}
