import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The pause between campaign calls, the ring time of a campaign call and
// whether incoming calls are declined while the power dialer runs. The page's
// controller lives as long as the page.
SettingsPage {
    id: page
    objectName: "powerDialerSettingsPage"
    readonly property string routeName: "PowerDialerSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property PowerDialerSettingsBloc bloc: screens.createPowerDialerSettings(page)

    title: qsTr("Power Dialer settings")

    SettingsSubTitleText { text: qsTr("Timeout between calls in seconds"); Layout.topMargin: Sizes.spacingS }
    SettingsDropDown {
        objectName: "timeoutBetweenCallsBox"
        Layout.fillWidth: true
        choices: page.bloc.timeoutChoices
        current: page.bloc.timeoutBetweenCalls
        onChosen: function(value) { page.bloc.chooseTimeoutBetweenCalls(value) }
    }
    SettingsSubTitleText { text: qsTr("Dialing duration in seconds"); Layout.topMargin: Sizes.spacingS }
    SettingsDropDown {
        objectName: "dialingDurationBox"
        Layout.fillWidth: true
        choices: page.bloc.durationChoices
        current: page.bloc.dialingDuration
        onChosen: function(value) { page.bloc.chooseDialingDuration(value) }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingS
        Layout.bottomMargin: Sizes.spacingS
        implicitHeight: 1
        color: Theme.panelShade
    }
    SettingsCheckRow {
        objectName: "isPriorityBox"
        text: qsTr("Reject incoming calls while active Power Dialer")
        value: page.bloc.isPriority
        onChangedTo: function(value) { page.bloc.setPriority(value) }
    }
}
