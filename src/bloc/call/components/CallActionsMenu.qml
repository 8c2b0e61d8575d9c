import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Ui

// The buttons that work the call, by its status and type: in conversation
// SMS, transfer, hang-up, mute and pause (listen-in: hang-up and mute only);
// ringing in, pick-up and decline; being set up, hang-up alone.
LinearSurfaceGradient {
    id: menu
    objectName: "callActionsMenu"
    property CallScreen screen: null
    property Item callView: null
    surfaceColor: Theme.background
    implicitHeight: Sizes.buttonSizeDialPad + 48

    readonly property int status: screen ? screen.status : CallScreen.Init
    readonly property bool listenIn: screen !== null && screen.listenIn
    readonly property bool connected: status === CallScreen.Progress
    readonly property bool ringingIn: (status === CallScreen.Init || status === CallScreen.Connecting)
                                      && screen !== null && screen.kind === CallScreen.Incoming

    component IconAction: ToolButton {
        id: action
        property string iconName
        property color iconColor: Theme.textSecondary
        property string tip
        implicitWidth: 48
        implicitHeight: 48
        Accessible.name: tip
        HoverToolTip { text: action.tip; shown: action.hovered }
        contentItem: MaterialIcon { name: action.iconName; color: action.iconColor; size: 28 }
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: Sizes.spacingL }
        spacing: 0
        Item { Layout.fillWidth: true }
        SmsNumber {
            objectName: "smsButton"
            visible: menu.connected && !menu.listenIn
            HoverToolTip { text: qsTr("Send SMS"); shown: parent.hovered }
            pressAction: function() { menu.openSms(); }
        }
        Item { Layout.fillWidth: true; visible: menu.connected && !menu.listenIn }
        IconAction {
            objectName: "transferButton"
            visible: menu.connected && !menu.listenIn
            iconName: "phone_forwarded"
            tip: qsTr("Transfer call")
            onClicked: menu.callView.openTransfer()
        }
        Item { Layout.fillWidth: true; visible: menu.connected && !menu.listenIn }
        AutoAnswerPhoneButton {
            objectName: "pickUpHost"
            visible: menu.ringingIn
            progress: menu.screen ? menu.screen.autoAnswerProgress : undefined
            PickUpPhoneBig {
                objectName: "pickUpButton"
                HoverToolTip { text: qsTr("Pick up call"); shown: parent.hovered }
                Accessible.name: qsTr("Pick up call")
                pressAction: function() { menu.screen.pickUp(); }
            }
        }
        Item { Layout.fillWidth: true; visible: menu.ringingIn }
        PutDownPhoneBig {
            objectName: "hangUpCallButton"
            HoverToolTip { text: qsTr("Hangup call"); shown: parent.hovered }
            Accessible.name: qsTr("Hangup call")
            pressAction: function() { menu.screen.hangUp(); }
        }
        Item { Layout.fillWidth: true; visible: menu.connected }
        IconAction {
            objectName: menu.screen && menu.screen.muted ? "unmuteButton" : "muteButton"
            visible: menu.connected
            iconName: menu.screen && menu.screen.muted ? "mic" : "mic_off"
            iconColor: menu.screen && menu.screen.muted ? Theme.error : Theme.textSecondary
            tip: menu.screen && menu.screen.muted ? qsTr("Unmute") : qsTr("Mute")
            onClicked: menu.screen.muted ? menu.screen.unmute() : menu.screen.mute()
        }
        Item { Layout.fillWidth: true; visible: menu.connected && !menu.listenIn }
        IconAction {
            objectName: menu.screen && menu.screen.held ? "playButton" : "pauseButton"
            visible: menu.connected && !menu.listenIn
            iconName: menu.screen && menu.screen.held ? "play_circle_outline" : "pause_circle_outline"
            iconColor: menu.screen && menu.screen.held ? Theme.error : Theme.textSecondary
            tip: menu.screen && menu.screen.held ? qsTr("Play") : qsTr("Pause")
            onClicked: menu.screen.held ? menu.screen.play() : menu.screen.pause()
        }
        Item { Layout.fillWidth: true }
    }

    function openSms() { screen.openSms(); }
}
