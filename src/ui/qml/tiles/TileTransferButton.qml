import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// Transfers the call in progress to a row's number.
TileIconButton {
    id: button
    property string number
    property bool isEnabled: true
    signal transfer(string number)

    iconPath: AppIcons.popupMenuIcon("transfer_call")
    iconColor: isEnabled ? Theme.icon : Theme.disabledGrey
    enabled: isEnabled
    tip: qsTr("Transfer call")
    pressAction: function() {
        SnackBars.info(button, qsTr("Transfer to ") + button.number);
        button.transfer(button.number);
        for (var p = button; p; p = p.parent) {
            var view = p.StackView.view;
            if (view && view.depth > 1) {
                view.pop();
                return;
            }
        }
    }
}
