import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Telvoy.Ui

// The delete key: a press deletes one character at once; held, it deletes
// one more every 75 ms from 400 ms on, until released.
T.AbstractButton {
    id: key
    signal deleteOne()

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: Sizes.buttonSizeDialPad
    implicitHeight: Sizes.buttonSizeDialPad
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Delete symbol")

    ClockTimer {
        id: firstRepeat
        interval: 400
        onTriggered: if (key.visible) repeat.start()
    }
    ClockTimer {
        id: repeat
        interval: 75
        repeat: true
        onTriggered: if (key.visible) key.deleteOne()
    }
    function stopRepeating() {
        firstRepeat.stop();
        repeat.stop();
    }
    onPressed: {
        stopRepeating();
        deleteOne();
        firstRepeat.start();
    }
    onReleased: stopRepeating()
    onCanceled: stopRepeating()
    Component.onDestruction: stopRepeating()

    background: Rectangle {
        anchors.centerIn: parent
        width: Math.min(key.width, key.height)
        height: width
        radius: width / 2
        color: key.pressed ? Theme.dialKeyPress : "transparent"
    }
    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            name: "backspace"
            size: 30
            color: Theme.grey
        }
    }
}
