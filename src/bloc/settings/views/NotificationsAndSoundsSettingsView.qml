import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The audio devices (chosen by the main window) with a microphone test,
// the ringtone's volume and file with a short preview, the call sound cues
// and the push switches.
SettingsPage {
    id: page
    objectName: "notificationsAndSoundsPage"
    readonly property string routeName: "NotificationsAndSoundsSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property NotificationsAndSoundsSettingsBloc bloc: screens.createNotificationsAndSounds(page)

    title: qsTr("Notifications and sounds")

    Connections {
        target: page.bloc
        function onFailed(message) { SnackBars.alert(page, message) }
    }

    component Divider: Rectangle { Layout.fillWidth: true; Layout.topMargin: Sizes.spacingS; Layout.bottomMargin: Sizes.spacingS; height: 1; color: Theme.divider }
    // The devices' names come from the sound server: shown as written.
    component DeviceBox: DropDown {
        id: box
        property bool known: true
        property int selected: -1
        signal picked(int index)
        Layout.fillWidth: true
        enabled: known
        selectedIndex: selected
        displayText: !known ? qsTr("Unknown") : currentIndex < 0 ? "" : currentText
        onActivated: function(index) { box.picked(index) }
        background: Rectangle { radius: Sizes.radiusS; color: "transparent"; border.width: 1; border.color: Theme.border }
    }

    SettingsTitleText { text: qsTr("Devices") }
    SettingsSubTitleText { text: qsTr("Audio input device") }
    DeviceBox {
        objectName: "inputDeviceBox"
        model: page.bloc.inputLabels
        known: page.bloc.inputsKnown
        selected: page.bloc.selectedInput
        onPicked: function(index) { page.bloc.chooseInput(index) }
    }
    MicLevelTest { id: mic }
    RowLayout {
        Layout.fillWidth: true
        spacing: Sizes.spacingM
        Button {
            objectName: "micTestButton"
            highlighted: true
            text: mic.running ? qsTr("Stop microphone test") : qsTr("Test microphone")
            onClicked: mic.toggle()
        }
        RowLayout {
            visible: mic.running
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            Rectangle {
                Layout.fillWidth: true
                height: 8
                radius: Sizes.radiusS
                color: Theme.levelTrack
                Rectangle {
                    objectName: "micLevelBar"
                    width: parent.width * mic.level
                    height: parent.height
                    radius: Sizes.radiusS
                    color: mic.active ? Theme.primary : Theme.mutedIcon
                }
            }
            MaterialIcon { name: mic.active ? "mic" : "mic_off"; size: Sizes.iconXs; color: mic.active ? Theme.primary : Theme.mutedIcon }
        }
    }
    AppText {
        visible: mic.failed
        text: qsTr("Could not access the microphone")
        color: Theme.failureText
        size: Sizes.textCaption
    }
    AppText {
        visible: mic.running
        text: qsTr("Speak into your microphone — the bar should move.")
        size: Sizes.textCaption
    }
    SettingsSubTitleText { text: qsTr("Audio output device") }
    DeviceBox {
        objectName: "outputDeviceBox"
        model: page.bloc.outputLabels
        known: page.bloc.outputsKnown
        selected: page.bloc.selectedOutput
        onPicked: function(index) { page.bloc.chooseOutput(index) }
    }
    Divider {}

    SettingsTitleText { text: qsTr("Volume settings") }
    SettingsSubTitleText { text: qsTr("Ringtone volume") }
    RowLayout {
        Layout.fillWidth: true
        MaterialIcon { name: "notifications"; size: Sizes.iconL; color: Theme.primary }
        Slider {
            id: volume
            objectName: "volumeSlider"
            Layout.fillWidth: true
            from: 0
            to: 100
            stepSize: 10
            snapMode: Slider.SnapAlways
            value: page.bloc.ringtoneVolumeLevel
            onMoved: page.bloc.setVolume(value)
            onPressedChanged: if (!pressed) page.bloc.playRingtone()
            ToolTip.visible: pressed
            ToolTip.text: value.toFixed(1) // own-text: the slider's number
        }
    }
    SettingsSubTitleText { text: qsTr("Ringtone file") }
    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "chooseRingtoneButton"
            highlighted: true
            text: qsTr("Choose file") + " ..."
            onClicked: picker.open()
        }
        AppText {
            objectName: "ringtoneName"
            Layout.fillWidth: true
            text: page.bloc.ringtoneFileName
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        ToolButton {
            objectName: "defaultRingtoneButton"
            visible: page.bloc.ringtoneFileName !== "ringtone.mp3"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("the default ringtone will be used")
            contentItem: MaterialIcon { name: "cancel"; size: Sizes.iconM; color: Theme.mutedIcon }
            onClicked: page.bloc.useDefaultRingtone()
        }
    }
    FileDialog {
        id: picker
        title: qsTr("Ringtone file")
        nameFilters: [qsTr("Audios") + " (*.aac *.midi *.mp3 *.ogg *.wav *.m4a)"]
        onAccepted: page.bloc.uploadRingtone(selectedFile.toString())
        onRejected: page.bloc.uploadRingtone("")
    }
    Divider {}

    SettingsTitleText { text: qsTr("Call sound notifications") }
    SettingsCheckRow {
        objectName: "callSoundBox"
        text: qsTr("Play a sound when the client answers or ends the call")
        value: page.bloc.isCallSoundNotificationEnabled
        onChangedTo: function(value) { page.bloc.setCallSound(value) }
    }
    Divider { Layout.topMargin: Sizes.spacingM }

    SettingsTitleText { text: qsTr("Notifications settings") }
    SettingsSubTitleText { text: qsTr("Messengers"); weight: Font.DemiBold }
    SettingsCheckRow {
        objectName: "messengerPushBox"
        text: qsTr("Enable push notification")
        value: page.bloc.isMessengerPushNotificationEnabled
        onChangedTo: function(value) { page.bloc.setMessengerPush(value) }
    }
    SettingsSubTitleText {
        objectName: "aiVoiceAgentHeading"
        visible: page.bloc.isAiVoiceAgentEnabled
        text: "AI Voice Agent"
        weight: Font.DemiBold
    }
    SettingsCheckRow {
        objectName: "aiVoiceAgentPushBox"
        visible: page.bloc.isAiVoiceAgentEnabled
        text: qsTr("Enable push notification")
        value: page.bloc.isAiVoiceAgentPushNotificationEnabled
        onChangedTo: function(value) { page.bloc.setAiVoiceAgentPush(value) }
    }
}
