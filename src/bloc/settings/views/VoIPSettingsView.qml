import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// How calls are connected and handled: call control, the agent's own STUN
// server, TURN use, region and mode, and audio processing. Every value shown
// comes from the page's controller, which lives as long as the page and
// starts loading the TURN regions when it opens.
SettingsPage {
    id: page
    objectName: "voipSettingsPage"
    readonly property string routeName: "VoIPSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property VoIPSettingsBloc bloc: screens.createVoIPSettings(page)
    readonly property var stunDefaults: screens.defaultStunServers
    Component.onCompleted: bloc.loadTurnCountries()

    title: qsTr("VoIP settings")

    function stunErrorText(error) {
        switch (error) {
        case VoIPSettingsBloc.TooShort: return qsTr("STUN server is too short");
        case VoIPSettingsBloc.TooLong: return qsTr("STUN server is too long");
        case VoIPSettingsBloc.WrongFormat: return qsTr("STUN server is wrong format");
        default: return "";
        }
    }

    component SectionTitle: SettingsTitleText { Layout.topMargin: Sizes.spacingM; Layout.fillWidth: true; wrapMode: Text.Wrap }
    component Divider: Rectangle { Layout.fillWidth: true; Layout.topMargin: Sizes.spacingS; implicitHeight: 1; color: Theme.divider }

    // Call control.
    SectionTitle { text: qsTr("Call control") }
    SettingsCheckRow {
        objectName: "declineInboundBox"
        text: qsTr("Reject incoming calls while active conversation")
        value: page.bloc.declineInbound
        onChangedTo: function(value) { page.bloc.setDeclineInbound(value) }
    }
    SettingsCheckRow {
        objectName: "acceptCallbackInDndBox"
        text: qsTr("Accept callbacks in DND status")
        value: page.bloc.acceptCallbackInDnd
        onChangedTo: function(value) { page.bloc.setAcceptCallbackInDnd(value) }
    }
    SettingsNote {
        text: qsTr("Allows receiving calls via API Callback in \"Do Not Disturb\" status. Regular incoming calls will be rejected.")
    }

    // Connection settings.
    SectionTitle { text: qsTr("Connection settings") }
    Loader {
        id: stunLoader
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingXs
        // Made anew when the cloud replaced the settings, with the stored text.
        property int revision: page.bloc.remoteSettingsRevision
        onRevisionChanged: { active = false; active = true; }
        sourceComponent: STUNServerField {
            objectName: "stunServerField"
            initialValue: page.bloc.stunServer
            label: qsTr("STUN server")
            hint: qsTr("Provide custom STUN server like %1").arg(page.stunDefaults.length > 1 ? page.stunDefaults[1] : "stun.example.org:19302")
            maxLength: 253
            errorText: page.bloc.stunError !== VoIPSettingsBloc.None ? page.stunErrorText(page.bloc.stunError) : null
            onChanged: function(text) { page.bloc.editStunServer(text) }
        }
    }
    SettingsNote {
        objectName: "stunNote"
        text: qsTr("The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.")
              .arg(page.stunDefaults.length > 1 ? page.stunDefaults[1] : "")
              .arg(page.stunDefaults.length > 0 ? page.stunDefaults[0] : "")
    }
    WarningButton {
        objectName: "applyStunButton"
        Layout.alignment: Qt.AlignHCenter
        visible: page.bloc.formStatus === VoIPSettingsBloc.Success
        text: qsTr("Apply changes now")
        fontSize: Sizes.textTitle
        pressAction: function() { page.bloc.applyChangesNow() }
    }

    // TURN settings.
    SectionTitle { text: qsTr("TURN settings") }
    RowLayout {
        spacing: Sizes.spacingS
        SettingsCheckRow {
            objectName: "useTurnBox"
            Layout.fillWidth: false
            text: qsTr("Use TURN")
            value: page.bloc.useTurn
            enabled: !page.bloc.isRefreshingTurnCredentials
            onChangedTo: function(value) { page.bloc.setUseTurn(value) }
        }
        BusyIndicator {
            objectName: "turnRefreshIndicator"
            visible: page.bloc.isRefreshingTurnCredentials
            running: visible
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
        }
    }
    ColumnLayout {
        objectName: "turnOptions"
        visible: page.bloc.useTurn
        Layout.fillWidth: true
        spacing: Sizes.spacingXs
        SettingsSubTitleText {
            visible: !page.bloc.useCustomTurnRegion
            text: qsTr("Detect automatically")
        }
        SettingsNote {
            visible: !page.bloc.useCustomTurnRegion
            text: qsTr("The app tests available servers and picks the best connection for you. Works well for most users")
        }
        SettingsCheckRow {
            objectName: "customRegionBox"
            text: qsTr("Select country manually")
            value: page.bloc.useCustomTurnRegion
            onChangedTo: function(value) { page.bloc.setUseCustomTurnRegion(value) }
        }
        BusyIndicator {
            objectName: "regionsLoadingIndicator"
            Layout.alignment: Qt.AlignHCenter
            visible: page.bloc.useCustomTurnRegion && page.bloc.isLoadingCountries
            running: visible
        }
        SettingsSubTitleText {
            visible: regionBox.visible
            text: qsTr("Server selection")
        }
        SettingsDropDown {
            id: regionBox
            objectName: "turnRegionBox"
            Layout.fillWidth: true
            visible: page.bloc.useCustomTurnRegion && !page.bloc.isLoadingCountries && page.bloc.turnCountries.length > 0
            textRole: "name"
            valueRole: "id"
            choices: page.bloc.turnCountries
            current: page.bloc.shownTurnRegionId
            onChosen: function(value) { page.bloc.chooseTurnRegion(value) }
        }
        SettingsSubTitleText { text: qsTr("TURN mode"); Layout.topMargin: Sizes.spacingXs }
        RadioButton {
            objectName: "turnModeAll"
            text: qsTr("All")
            checked: page.bloc.turnMode === VoIPSettingsBloc.All
            onClicked: page.bloc.setTurnMode(VoIPSettingsBloc.All)
        }
        RadioButton {
            objectName: "turnModeRelay"
            text: qsTr("Relay")
            checked: page.bloc.turnMode === VoIPSettingsBloc.Relay
            onClicked: page.bloc.setTurnMode(VoIPSettingsBloc.Relay)
        }
    }
    SettingsNote {
        objectName: "turnNote"
        text: qsTr("TURN server helps establish connections when direct peer-to-peer connection is not possible. \"All\" mode uses TURN as fallback, \"Relay\" mode forces all traffic through TURN server.")
    }
    Divider {}

    // Audio processing.
    SectionTitle { text: qsTr("Audio processing") }
    SettingsCheckRow {
        objectName: "autoGainControlBox"
        text: qsTr("Auto Gain Control")
        value: page.bloc.autoGainControl
        onChangedTo: function(value) { page.bloc.setAutoGainControl(value) }
    }
    SettingsCheckRow {
        objectName: "noiseSuppressionBox"
        text: qsTr("Noise suppression")
        value: page.bloc.noiseSuppression
        onChangedTo: function(value) { page.bloc.setNoiseSuppression(value) }
    }
    SettingsCheckRow {
        objectName: "echoCancellationBox"
        text: qsTr("Echo cancellation")
        value: page.bloc.echoCancellation
        onChangedTo: function(value) { page.bloc.setEchoCancellation(value) }
    }
    SettingsNote {
        text: qsTr("Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.")
    }
    Divider { Layout.bottomMargin: Sizes.spacingL }
}
