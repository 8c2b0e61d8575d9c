import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// A text-only button: the label in its enabled or disabled colour; the press
// action is attached only while enabled.
T.Button {
    id: control
    property var pressAction: null
    property bool isEnabled: true
    property color enabledColor: Theme.brandText
    property color disabledColor: Theme.grey

    enabled: isEnabled
    leftInset: Sizes.spacingXs; rightInset: Sizes.spacingXs; topInset: Sizes.spacingS; bottomInset: Sizes.spacingS
    leftPadding: Sizes.spacingXs; rightPadding: Sizes.spacingXs
    topPadding: topInset + Sizes.spacingS; bottomPadding: bottomInset + Sizes.spacingS
    implicitWidth: Math.max(160 + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48 + topInset + bottomInset

    onClicked: if (isEnabled && typeof pressAction === "function") pressAction()

    contentItem: AppText {
        text: control.text
        size: Sizes.textBody
        spacing: 0.25
        color: control.isEnabled ? control.enabledColor : control.disabledColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: height / 2
        color: control.pressed ? Qt.alpha(control.enabledColor, 0.12)
             : control.hovered ? Qt.alpha(control.enabledColor, 0.06)
             : "transparent"
    }
}
