import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Authentication
import Telvoy.Core
import Telvoy.Dialer
import Telvoy.Ui

// The strip at the top of the main page: the state banners (no connection
// to the telephony servers, a new version, audio devices that do not work),
// the controllers' one-shot messages as message bars, and the numbers of dial
// links, which it puts into the dial pad for the agent to call.
Item {
    id: root
    // The main window's controller and the dial links the strip hands to
    // the dial pad (its number is every pad's).
    required property CoreBloc core
    property VoIPStateView voipState: null
    required property CoreDialLinks dialLinks
    required property DialerBloc dialer
    // The sign-in controller and the call engine's controls, read by their
    // messages for the agent.
    required property AuthenticationBloc authentication
    required property CoreCallControls callEngine
    // The main page: `popToMainPage()` closes the pages above it,
    // `showDialerTab()` shows the dial pad.
    property Item host: null
    // The agent pressed "Update" on the new-version banner.
    signal updateRequested(int severity)
    // The agent tapped the banner of a microphone the program cannot use:
    // the permission center is to open.
    signal permissionsRequested()

    width: parent ? parent.width : 360
    implicitHeight: Math.max(connectionBanner.shownHeight, versionBanner.shownHeight, audioBanner.shownHeight)
    height: implicitHeight
    clip: true

    readonly property bool connectionLost: (voipState !== null && voipState.transport === VoIPStateView.Disconnected)
                                           || (core !== null && !core.realtime.internetAvailable)
    readonly property bool newVersionShown: core !== null && !core.update.downloading
                                            && core.update.filePath === "" && core.update.severity !== CoreBloc.None
    readonly property bool audioBroken: core !== null && core.audio.accessError

    // A banner fades in within 100 ms and out within 2 s; it keeps its
    // place while it fades out.
    component Fading: Item {
        id: fading
        property bool shown: false
        readonly property real shownHeight: opacity > 0 ? implicitHeight : 0
        width: root.width
        opacity: 0
        visible: opacity > 0
        Component.onCompleted: opacity = shown ? 1 : 0
        onShownChanged: {
            fade.stop();
            fade.duration = shown ? 100 : 2000;
            fade.to = shown ? 1 : 0;
            fade.start();
        }
        NumberAnimation { id: fade; target: fading; property: "opacity" }
    }

    Fading {
        id: connectionBanner
        objectName: "connectionBanner"
        shown: root.connectionLost
        implicitHeight: connectionTop.implicitHeight
        TopNotification {
            id: connectionTop
            width: parent.width
            text: qsTr("Unable to establish connection with PBX servers")
            iconName: "phonelink_off"
            backgroundColor: Theme.connectionLostBar
        }
    }
    Fading {
        id: versionBanner
        objectName: "versionBanner"
        shown: root.newVersionShown
        implicitHeight: versionRow.implicitHeight + 16
        readonly property color severityColor: !root.core ? "transparent"
            : root.core.update.severity === CoreBloc.Minor ? Theme.updateMinor
            : root.core.update.severity === CoreBloc.Major ? Theme.updateMajor : Theme.updateCritical
        Rectangle {
            anchors.fill: parent
            color: versionBanner.severityColor
        }
        RowLayout {
            id: versionRow
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 24
            spacing: Sizes.spacingS
            MaterialIcon { name: "cloud_download_outlined"; size: 18; color: Theme.onPrimary }
            AppText {
                Layout.fillWidth: true
                text: qsTr("New app version available")
                size: Sizes.textBody
                color: Theme.onPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AbstractButton {
                objectName: "versionUpdateButton"
                contentItem: AppText {
                    text: qsTr("Update")
                    size: Sizes.textBody
                    color: Theme.onPrimary
                    font.underline: true
                }
                onClicked: root.updateRequested(root.core.update.severity)
            }
        }
    }
    Fading {
        id: audioBanner
        objectName: "audioBanner"
        shown: root.audioBroken
        implicitHeight: audioTop.implicitHeight
        TopNotification {
            id: audioTop
            width: parent.width
            text: qsTr("The speakers or microphone are not detected or are not working")
            iconName: "mic_off_rounded"
            backgroundColor: Theme.audioFailureBar
        }
        // The microphone is what the workstation lacks: the tap leads to
        // the permission center.
        ItemDelegate {
            objectName: "audioBannerTap"
            anchors.fill: parent
            background: null
            onClicked: root.permissionsRequested()
        }
    }

    // ---- Message bars of the controllers' one-shot events

    function disableDnd() {
        if (core)
            core.status.disableDnd();
    }
    Connections {
        target: root.authentication
        function onPresented(prompt, text) {
            if (text.length === 0)
                return;
            SnackBars.alert(root, text, {
                showCloseIcon: false,
                action: { label: qsTr("Retry"), color: Theme.snackBarText, callback: function() { root.authentication.refreshUser(); } }
            });
        }
    }
    Connections {
        target: root.core
        function onPresented(prompt, text) {
            switch (prompt) {
            case CoreBloc.HotkeyAction:
                SnackBars.info(root, text);
                break;
            case CoreBloc.CustomStatusError:
                SnackBars.alert(root, qsTr("Your custom status no longer exists, you are switched to \"Do Not Disturb\""), {
                    showCloseIcon: true,
                    action: { label: qsTr("Disable"), color: Theme.snackBarText, callback: root.disableDnd }
                });
                break;
            case CoreBloc.SelectAudioDeviceError:
                SnackBars.alert(root, qsTr("An error occurred while changing one of the audio devices"));
                break;
            case CoreBloc.SettingsSaved:
                SnackBars.info(root, qsTr("Settings saved successfully"));
                break;
            case CoreBloc.SettingsSaveFailed:
                SnackBars.alert(root, qsTr("Oops! Something went wrong while saving the settings"));
                break;
            }
        }
        function onStatusPresented(kind) {
            // Only the unlimited do-not-disturb and a custom status ask for
            // the bar: the timed ones end by themselves.
            if (kind !== CoreBloc.Dnd && kind !== CoreBloc.Custom)
                return;
            SnackBars.alert(root, qsTr("You are in Do Not Disturb mode"), {
                showCloseIcon: true,
                action: { label: qsTr("Disable"), color: Theme.snackBarText, callback: root.disableDnd }
            });
        }
    }
    Connections {
        target: root.callEngine
        function onErrorPresented(error) {
            if (error === CoreCallControls.ConnectToSpy)
                SnackBars.alert(root, qsTr("Failed to connect to the dialog, please try again"));
            else if (error === CoreCallControls.SpyCallExists)
                SnackBars.alert(root, qsTr("Finish the call before starting to listen to a new one"));
            else if (error === CoreCallControls.TransferFailed)
                SnackBars.alert(root, qsTr("The call could not be transferred, it stays with you"));
            else if (error === CoreCallControls.CallsLostWithLink)
                SnackBars.alert(root, qsTr("The connection with PBX servers was lost, the call was ended"));
        }
    }

    // ---- Dial links
    //
    // A link only fills the dial pad: a number that comes from outside the
    // program is called when the agent presses Call, never by itself.

    Connections {
        target: root.dialLinks
        function onNumberArrived(number) {
            if (number.length === 0)
                return;
            // Taken now, so that the check after the first frame finds none.
            root.dialLinks.consumePending();
            Qt.callLater(root.prefill, number);
        }
    }
    Component.onCompleted: Qt.callLater(function() {
        if (!root.dialLinks)
            return;
        var pending = root.dialLinks.consumePending();
        if (pending.length > 0)
            Qt.callLater(root.prefill, pending);
    })
    function prefill(number) {
        if (!dialLinks)
            return;
        dialLinks.showWindow();
        if (host && host.popToMainPage)
            host.popToMainPage();
        WindowPopups.closeAll(root);
        if (host && host.showDialerTab)
            host.showDialerTab();
        if (dialer)
            dialer.changeNumber(number);
        dialLinks.clearPending();
    }
}
