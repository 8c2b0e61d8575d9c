import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// How many days back and how many of the agent's calls at most the call
// history loads, from its next load on.
SettingsPage {
    id: page
    objectName: "callHistorySettingsPage"
    readonly property string routeName: "CallHistorySettings"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property CallHistorySettingsBloc bloc: screens.createCallHistorySettings(page)

    title: qsTr("Call history settings")

    SettingsSubTitleText { text: qsTr("Days period"); Layout.topMargin: Sizes.spacingL }
    SettingsDropDown {
        objectName: "historyPeriodBox"
        Layout.fillWidth: true
        choices: page.bloc.periodChoices
        current: page.bloc.periodInDays
        onChosen: function(value) { page.bloc.choosePeriod(value) }
    }
    SettingsSubTitleText { text: qsTr("Maximum number of calls per period"); Layout.topMargin: Sizes.spacingS }
    SettingsDropDown {
        objectName: "historyLimitBox"
        Layout.fillWidth: true
        Layout.bottomMargin: Sizes.spacingL
        choices: page.bloc.limitChoices
        current: page.bloc.callsLimit
        onChosen: function(value) { page.bloc.chooseLimit(value) }
    }
}
