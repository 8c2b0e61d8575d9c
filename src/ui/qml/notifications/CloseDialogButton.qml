import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The round check button that closes the messenger dialog shown.
ToolButton {
    id: control
    property var pressAction: null
    implicitWidth: 36
    implicitHeight: 36
    onClicked: if (typeof pressAction === "function") pressAction()
    contentItem: MaterialIcon { name: "check_circle_outline"; size: Sizes.iconM; color: Theme.primary }
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Close dialog")
}
