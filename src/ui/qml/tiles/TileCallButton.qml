import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// Calls a row's number. A SIP name is dialled as it is, a number in its cleaned
// form; with 5 calls in the call table it only shows the alert. The "Call"
// tooltip appears 2 s after the button is shown.
TileIconButton {
    id: button
    property string number
    property string clientId: ""
    property bool isDisabled: false
    property bool popAfterCall: false
    property int callCount: 0         // calls in the call engine's table
    property bool tooltipReady: false

    signal call(string number, string clientId)

    iconPath: AppIcons.popupMenuIcon("call")
    iconColor: isDisabled ? Theme.disabledGrey : Theme.icon
    enabled: !isDisabled
    tip: qsTr("Call")
    showTip: tooltipReady
    pressAction: function() {
        if (button.callCount >= 5) {
            SnackBars.alert(button, qsTr("You have reached maximum active calls"));
            return;
        }
        button.call(UiText.dialTarget(button.number), button.clientId);
        if (button.popAfterCall)
            button.popPage();
    }
    function popPage() {
        for (var p = button; p; p = p.parent) {
            var view = p.StackView.view;
            if (view && view.depth > 1) {
                view.pop();
                return;
            }
        }
    }
    // One timer for all the buttons: a list makes them a row at a time.
    Component.onCompleted: ShownDelay.raise(button, "tooltipReady", 2000)
}
