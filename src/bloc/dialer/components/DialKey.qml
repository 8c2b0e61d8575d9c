import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Telvoy.Ui

// One round key of the dial pad: a character with the letters under it, or
// the picture of the SMS or call key. A press held for half a second is a
// long press: it runs `longPressAction` when given, else the tap action, and
// the release then does nothing more.
T.AbstractButton {
    id: key
    property string character: ""
    property string letters: ""
    // "sms", "call" or "" (a character key).
    property string kind: ""
    property color fill: Theme.dialKey
    property var longPressAction: null
    property string tip: ""
    signal tapped()

    property bool longPressed: false
    readonly property real diameter: Math.min(width, height)

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: Sizes.buttonSizeDialPad
    implicitHeight: Sizes.buttonSizeDialPad
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.text: tip // own-text: the keys' own hints

    ClockTimer {
        id: holdTimer
        interval: 500
        onTriggered: {
            key.longPressed = true;
            if (typeof key.longPressAction === "function")
                key.longPressAction();
            else
                key.tapped();
        }
    }
    onPressed: {
        longPressed = false;
        holdTimer.restart();
    }
    onCanceled: holdTimer.stop()
    onReleased: holdTimer.stop()
    onClicked: if (!longPressed) tapped()

    background: Rectangle {
        anchors.centerIn: parent
        width: key.diameter
        height: key.diameter
        radius: width / 2
        color: key.pressed ? Theme.dialKeyPress : key.fill
    }
    contentItem: Item {
        Column {
            visible: key.kind === ""
            anchors.centerIn: parent
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                // The app's font has no full-width asterisk: the plain one
                // is drawn.
                text: key.character
                size: Sizes.textDisplayL
            }
            AppText {
                visible: key.letters.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                text: key.letters
                size: Sizes.textTiny
            }
        }
        MaterialIcon {
            visible: key.kind === "call"
            anchors.centerIn: parent
            name: "call"
            size: 30
            color: Theme.onPrimary
        }
        SvgIcon {
            visible: key.kind === "sms"
            anchors.centerIn: parent
            width: 30
            height: 30
            path: "assets/images/smsIcon.svg"
            ink: Theme.navigationIcon
        }
    }
}
