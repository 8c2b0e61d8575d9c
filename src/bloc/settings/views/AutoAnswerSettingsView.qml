import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The agent's own auto answer: on or off, the ringing before the answer and
// the least pause after the last conversation. The drop-downs stay usable
// while auto answer is off.
SettingsPage {
    id: page
    objectName: "autoAnswerSettingsPage"
    readonly property string routeName: "AutoAnswerSettings"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property AutoAnswerSettingsBloc bloc: screens.createAutoAnswerSettings(page)

    title: qsTr("Auto answer")

    SettingsCheckRow {
        objectName: "autoAnswerEnableBox"
        text: qsTr("Enable")
        value: page.bloc.isEnabled
        onChangedTo: function(value) { page.bloc.setEnabled(value) }
    }
    SettingsSubTitleText { text: qsTr("Auto answer delay in seconds"); Layout.topMargin: Sizes.spacingS }
    SettingsDropDown {
        objectName: "autoAnswerDelayBox"
        Layout.fillWidth: true
        choices: page.bloc.delayChoices
        current: page.bloc.delayInSeconds
        onChosen: function(value) { page.bloc.chooseDelay(value) }
    }
    SettingsSubTitleText {
        objectName: "timeoutBetweenCallsLabel"
        text: qsTr("timeout_between_calls_in_seconds")
        Layout.topMargin: Sizes.spacingS
    }
    SettingsDropDown {
        objectName: "autoAnswerTimeoutBox"
        Layout.fillWidth: true
        choices: page.bloc.timeoutChoices
        current: page.bloc.timeoutBetweenCallsInSeconds
        onChosen: function(value) { page.bloc.chooseTimeoutBetweenCalls(value) }
    }
}
