import QtQuick
import QtQuick.Controls
import Telvoy.Core
import Telvoy.Ui

// Joins the active call with this held call. A press locks the button for
// 700 ms so that a double click sends one transfer.
Column {
    id: root
    objectName: "callBarTransferButton"
    property bool active: false
    required property string heldCallId
    // Whom the agent is put through to, as shown in the confirmation.
    required property string target
    required property CallBars bars
    property color labelColor: Theme.callBarText
    property bool pressed: false
    readonly property bool usable: active && !pressed
    spacing: 0
    ToolButton {
        id: button
        objectName: "transferIconButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30
        height: 30
        padding: 0
        enabled: root.usable
        contentItem: MaterialIcon {
            name: "alt_route"
            size: 24
            color: root.usable ? root.labelColor : Theme.grey
        }
        onClicked: root.press()
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Transfer")
        size: Sizes.textCaption
        color: root.labelColor
    }
    function press() {
        if (!usable)
            return;
        pressed = true;
        // The message names the platform's transfer, kept in English.
        SnackBars.info(root, qsTr("Transfer to ") + bars.prettyNumber(target));
        bars.transfer(heldCallId);
        lock.restart();
    }
    ClockTimer {
        id: lock
        interval: 700
        onTriggered: root.pressed = false
    }
}
