import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The disk space the messenger's cached media take, and their removal after
// a confirmation. Every opening reads the size anew.
SettingsPage {
    id: page
    objectName: "mediaSettingsPage"
    readonly property string routeName: "MediaSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property MediaSettingsBloc bloc: screens.createMediaSettings(page)

    title: qsTr("Media settings")

    LoadingView {
        objectName: "mediaLoading"
        visible: page.bloc.kind === MediaSettingsBloc.Loading
        Layout.alignment: Qt.AlignHCenter
    }
    AppText {
        objectName: "cacheSizeLine"
        visible: page.bloc.kind === MediaSettingsBloc.Loaded
        Layout.topMargin: Sizes.spacingL
        Layout.fillWidth: true
        textFormat: Text.StyledText // own-text: our bold around the size we formatted
        size: Sizes.textBody
        text: page.bloc.readableSize === "" ? qsTr("No cached files")
              : qsTr("Cache size") + ": <b>" + page.bloc.readableSize + "</b>"
    }
    SettingsButton {
        objectName: "clearCacheButton"
        visible: page.bloc.kind === MediaSettingsBloc.Loaded
        Layout.topMargin: Sizes.spacingXl
        Layout.alignment: Qt.AlignHCenter
        label: qsTr("Clear cache")
        pressAction: page.bloc.canClear ? function() { confirm.open() } : null
    }
    ErrorPage {
        objectName: "mediaError"
        visible: page.bloc.kind === MediaSettingsBloc.Error
        Layout.fillWidth: true
        reloadAction: function() { page.bloc.load() }
    }
    PopupDialog {
        id: confirm
        objectName: "clearCacheDialog"
        parent: Overlay.overlay
        picture: Component {
            SvgIcon { width: 120; height: 120; path: "assets/images/settings/settings_gears.svg" }
        }
        message: qsTr("Temporary data will be deleted. This will not affect your personal files or settings")
        buttonText: qsTr("Clear cache")
        buttonAction: function() {
            page.bloc.clearCache();
            confirm.close();
        }
    }
}
