import QtQuick
import Telvoy.Ui

// The trailing button of a row, picked from the call engine's state: transfer
// the call, hand over a dialog, or call.
Loader {
    id: root
    property string number
    property bool isTransfer: false
    property bool popAfterCall: false
    property bool isTransferDialog: false
    property bool isSelf: false
    property bool isDisabled: false
    property var dialogId: null
    property var ketuId: null
    property string name
    property var currentManagerKetuId: null
    property bool callInProgress: false   // the active call exists and is in progress
    property int callCount: 0

    signal call(string number, string clientId)
    signal transfer(string number)
    signal transferDialog(string name, string targetKetuId)
    signal transferDialogToSelf(string targetKetuId)

    sourceComponent: isTransfer ? transferButton : isTransferDialog ? dialogButton : callButton

    Component {
        id: transferButton
        TileTransferButton {
            number: root.number
            isEnabled: root.callInProgress && !root.isDisabled
            onTransfer: function(n) { root.transfer(n) }
        }
    }
    Component {
        id: dialogButton
        TileTransferDialogButton {
            objectName: "transferDialogButton"
            dialogId: root.dialogId
            targetKetuId: root.ketuId
            name: root.name
            isSelf: root.isSelf
            isDisabled: !!root.ketuId && root.ketuId === root.currentManagerKetuId
            onTransfer: function(n, k) { root.transferDialog(n, k) }
            onTransferToSelf: function(k) { root.transferDialogToSelf(k) }
        }
    }
    Component {
        id: callButton
        TileCallButton {
            number: root.number
            popAfterCall: root.popAfterCall
            isDisabled: root.isDisabled
            callCount: root.callCount
            onCall: function(n, c) { root.call(n, c) }
        }
    }
}
