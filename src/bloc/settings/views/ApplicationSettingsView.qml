import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// How the window behaves and looks: on top of other windows, the call
// screen for a ringing call, the interface language and the theme. A new
// language is stored first, then the main window applies the settings and
// switches the texts at once.
SettingsPage {
    id: page
    objectName: "applicationSettingsPage"
    readonly property string routeName: "ApplicationSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property ApplicationSettingsBloc bloc: screens.createApplicationSettings(page)
    readonly property bool systemMode: bloc.themeMode === ApplicationSettingsBloc.System

    title: qsTr("Application settings")

    function languageName(code) {
        switch (code) {
        case "en": return qsTr("English");
        case "uk": return qsTr("Ukrainian");
        case "bg": return qsTr("Bulgarian");
        case "ru": return qsTr("Russian");
        case "pl": return qsTr("Polish");
        }
        return code;
    }

    Connections {
        target: page.bloc
        function onLangStored() {
            if (page.core)
                page.core.applyAppSettings();
        }
    }

    SettingsTitleText { text: qsTr("Application window settings") }
    SettingsCheckRow {
        objectName: "alwaysOnTopBox"
        text: qsTr("Always on top")
        value: page.bloc.alwaysOnTop
        onChangedTo: function(value) { page.bloc.setAlwaysOnTop(value) }
    }
    SettingsCheckRow {
        objectName: "expandCallViewBox"
        text: qsTr("Expand call screen on incoming call")
        value: page.bloc.expandCallView
        onChangedTo: function(value) { page.bloc.setExpandCallView(value) }
    }
    SettingsSubTitleText { text: qsTr("Language"); Layout.topMargin: Sizes.spacingS }
    SettingsDropDown {
        objectName: "languageBox"
        Layout.fillWidth: true
        textRole: "name"
        valueRole: "code"
        choices: page.bloc.languages.map(function(l) { return { code: l.code, name: page.languageName(l.code) }; })
        current: page.bloc.lang
        onChosen: function(value) { page.bloc.chooseLang(value) }
    }
    SettingsTitleText { text: qsTr("Appearance"); Layout.topMargin: Sizes.spacingL }
    SettingsCheckRow {
        objectName: "systemThemeBox"
        text: qsTr("Use system settings")
        value: page.systemMode
        onChangedTo: function(value) {
            if (value)
                page.bloc.chooseThemeMode(ApplicationSettingsBloc.System);
            else
                page.bloc.leaveSystemTheme(page.screens.systemIsDark());
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Sizes.spacingL
        opacity: page.systemMode ? 0.38 : 1
        ThemePreviewCard {
            objectName: "lightThemeCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: qsTr("Light theme")
            dark: false
            selected: page.bloc.themeMode === ApplicationSettingsBloc.Light
            enabled: !page.systemMode
            onPicked: page.bloc.chooseThemeMode(ApplicationSettingsBloc.Light)
        }
        ThemePreviewCard {
            objectName: "darkThemeCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: qsTr("Dark theme")
            dark: true
            selected: page.bloc.themeMode === ApplicationSettingsBloc.Dark
            enabled: !page.systemMode
            onPicked: page.bloc.chooseThemeMode(ApplicationSettingsBloc.Dark)
        }
    }
}
