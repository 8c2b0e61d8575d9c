import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// A filled stadium-shaped button in the theme's primary colour.
T.Button {
    id: control
    property var pressAction: null
    property string label
    property real contentPadding: Sizes.spacingM

    text: label
    enabled: typeof pressAction === "function"
    padding: contentPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClicked: if (typeof pressAction === "function") pressAction()

    contentItem: AppText {
        text: control.label
        size: Sizes.textSubtitle
        color: Theme.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: control.enabled ? Theme.primary : Theme.disabledGrey
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.pressOverlay : control.hovered ? Theme.hoverOverlay : "transparent"
        }
    }
}
