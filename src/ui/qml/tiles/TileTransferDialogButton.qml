import QtQuick
import Telvoy.Ui

// Hands a messenger dialog to a row's employee: to oneself at once, to another
// employee through the accompanying-message dialog (the `transfer` signal).
TileIconButton {
    id: button
    property var dialogId: null
    property var targetKetuId: null
    property string name
    property bool isDisabled: false
    property bool isSelf: false
    readonly property bool active: !isDisabled && !!dialogId && !!targetKetuId

    signal transferToSelf(string targetKetuId)
    signal transfer(string name, string targetKetuId)

    iconPath: AppIcons.popupMenuIcon("transfer_dialog")
    iconColor: isDisabled ? Theme.disabledGrey : Theme.icon
    enabled: active
    tip: qsTr("Transfer dialog")
    pressAction: function() {
        if (button.isSelf)
            button.transferToSelf(button.targetKetuId);
        else
            button.transfer(button.name, button.targetKetuId);
    }
}
