import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// What the visitor panel asks the analytics service for (period and
// sessions) and which of its three sections it shows, from its next load on.
SettingsPage {
    id: page
    objectName: "vistrelSettingsPage"
    readonly property string routeName: "VistrelSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property VistrelSettingsBloc bloc: screens.createVistrelSettings(page)

    title: qsTr("Vistrel settings")

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingL
        Layout.bottomMargin: Sizes.spacingL
        spacing: Sizes.spacingXl
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            SettingsSubTitleText { text: qsTr("Term in days") }
            SettingsDropDown {
                objectName: "vistrelPeriodBox"
                Layout.fillWidth: true
                choices: page.bloc.periodChoices
                current: page.bloc.periodInDays
                onChosen: function(value) { page.bloc.choosePeriod(value) }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            SettingsSubTitleText { text: qsTr("Sessions per period") }
            SettingsDropDown {
                objectName: "vistrelSessionsBox"
                Layout.fillWidth: true
                choices: page.bloc.sessionsChoices
                current: page.bloc.sessionsLimit
                onChosen: function(value) { page.bloc.chooseSessions(value) }
            }
        }
    }
    SettingsSubTitleText { text: qsTr("Information to be displayed in Kelvora Vistrel"); Layout.fillWidth: true; wrapMode: Text.Wrap }
    SettingsCheckRow {
        objectName: "generalInfoBox"
        text: qsTr("Section \"Summary\"")
        value: page.bloc.enabledGeneralInfo
        onChangedTo: function(value) { page.bloc.setGeneralInfo(value) }
    }
    SettingsCheckRow {
        objectName: "allSessionsBox"
        text: qsTr("All sessions for period")
        value: page.bloc.enabledAllSessionsForPeriod
        onChangedTo: function(value) { page.bloc.setAllSessions(value) }
    }
    SettingsCheckRow {
        objectName: "topPagesBox"
        text: qsTr("Top 5 pages for period")
        value: page.bloc.enabledTopPagesForPeriod
        onChangedTo: function(value) { page.bloc.setTopPages(value) }
    }
}
