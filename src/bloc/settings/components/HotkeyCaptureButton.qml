import QtQuick
import QtQuick.Controls
import Telvoy.Settings
import Telvoy.Ui

// The last key of a hotkey: a click starts listening, the next key down is
// judged (modifiers pass on, a key outside A-Z and 0-9 or the other
// hotkey's key shakes the control and keeps listening, any other ends the
// listening and is taken). Losing the focus ends listening too.
AbstractButton {
    id: control
    required property HotkeysSettingsBloc bloc
    property int keyCode
    property int otherKeyCode
    property bool listening: false
    signal keyChosen(int code)
    signal invalidKey()
    signal duplicateKey()

    focusPolicy: Qt.ClickFocus
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 40
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Click to edit")
    onClicked: {
        listening = true;
        forceActiveFocus();
    }
    onActiveFocusChanged: if (!activeFocus) listening = false
    onKeyCodeChanged: if (listening) { listening = false; focus = false; }

    function shake() {
        shaker.restart();
    }

    Keys.onPressed: function(event) {
        if (!control.listening || event.isAutoRepeat) {
            event.accepted = false;
            return;
        }
        const usage = control.bloc.keyUsage(event.nativeScanCode, event.key);
        const verdict = control.bloc.judgeKey(usage, control.bloc.isModifier(event.key), control.otherKeyCode);
        if (verdict === HotkeysSettingsBloc.Ignored) {
            event.accepted = false;
            return;
        }
        event.accepted = true;
        if (verdict === HotkeysSettingsBloc.Invalid) {
            control.shake();
            control.invalidKey();
        } else if (verdict === HotkeysSettingsBloc.Duplicate) {
            control.shake();
            control.duplicateKey();
        } else {
            control.listening = false;
            control.focus = false;
            control.keyChosen(usage);
        }
    }

    transform: Translate { id: offset; x: 0 }
    SequentialAnimation {
        id: shaker
        // 500 ms through 0, 10, -10, 10, -10, 0 with weights 1:2:2:2:1.
        NumberAnimation { target: offset; property: "x"; from: 0; to: 10; duration: 62 }
        NumberAnimation { target: offset; property: "x"; from: 10; to: -10; duration: 125 }
        NumberAnimation { target: offset; property: "x"; from: -10; to: 10; duration: 125 }
        NumberAnimation { target: offset; property: "x"; from: 10; to: -10; duration: 125 }
        NumberAnimation { target: offset; property: "x"; from: -10; to: 0; duration: 63 }
    }

    background: Rectangle {
        radius: Sizes.radiusS
        color: "transparent"
        border.width: control.listening ? 2 : 1
        border.color: control.listening ? Theme.primary : Theme.border
    }
    contentItem: AppText {
        id: label
        objectName: "hotkeyLabel"
        text: control.listening ? "Ctrl+Shift+..." : "Ctrl+Shift+" + control.bloc.keyLabel(control.keyCode)
        weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
