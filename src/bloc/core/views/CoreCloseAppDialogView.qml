import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// Asks before the window closes: the controller intercepts the window's close
// button and the system's request to end the program. "Yes" ends every call
// and the window closes once none is left (the shell sees to that); "No"
// keeps the window and its calls. It takes no room itself.
Item {
    id: view
    required property CoreBloc core
    width: 0
    height: 0

    function follow() {
        if (view.core && view.core.closeWindows && !view.core.confirmedCloseWindows && !dialog.visible)
            dialog.open();
    }
    Connections {
        target: view.core
        function onStateChanged() { view.follow(); }
    }
    Component.onCompleted: follow()

    Dialog {
        id: dialog
        objectName: "closeAppDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 360, 380)
        modal: true
        // Escape answers "No"; a click beside it does nothing.
        closePolicy: Popup.CloseOnEscape
        onRejected: view.core.cancelClose()
        // The keyboard starts on "Yes"; Return presses the focused button.
        onOpened: yesButton.forceActiveFocus()
        contentItem: ColumnLayout {
            spacing: Sizes.spacingL
            AppText {
                Layout.fillWidth: true
                text: qsTr("Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?")
                size: Sizes.textTitle
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                PrimaryButton {
                    id: yesButton
                    objectName: "closeAppYes"
                    Layout.fillWidth: true
                    minimumWidth: 80
                    fillColor: Theme.callInProgress
                    text: qsTr("Yes")
                    pressAction: function() { view.core.confirmClose(); }
                    Keys.onReturnPressed: activate()
                }
                CancelButton {
                    objectName: "closeAppNo"
                    Layout.fillWidth: true
                    minimumWidth: 80
                    text: qsTr("No")
                    pressAction: function() { dialog.reject(); }
                    Keys.onReturnPressed: activate()
                }
            }
        }
    }
}
