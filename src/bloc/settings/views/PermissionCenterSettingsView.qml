import QtQuick
import Telvoy.Settings

// The permission center as a page of its own: it makes its controller,
// which loads at once and again whenever the application comes back to the
// front. Leaving it runs the back action it was opened with.
SystemSettingsViewWidget {
    id: page
    objectName: "permissionCenterPage"
    readonly property string routeName: "PermissionCenterSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    bloc: screens.createPermissionCenterSettings(page)
}
