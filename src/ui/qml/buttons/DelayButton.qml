import QtQuick
import Telvoy.Ui

// A filled button that runs its action at most once per 700 ms: a press locks it,
// runs the action and starts the unlock timer; presses while locked do nothing.
CustomButton {
    id: control
    property int delay: 700
    property bool locked: false
    readonly property alias unlockTimer: unlock

    alwaysEnabled: true
    fontSize: Sizes.textBody

    function activate() {
        if (locked)
            return;
        locked = true;
        if (typeof pressAction === "function")
            pressAction();
        unlock.restart();
    }
    ClockTimer {
        id: unlock
        interval: control.delay
        onTriggered: control.locked = false
    }
    Component.onDestruction: unlock.stop()
}
