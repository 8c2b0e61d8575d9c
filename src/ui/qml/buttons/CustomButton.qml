import QtQuick
import QtQuick.Templates as T
import Telvoy.Ui

// The filled rounded button: fill and label colour by role, at least `width` by
// 48, padded by 6 % of the window width left and right inside its fill.
// Without `pressAction` it is drawn disabled.
T.Button {
    id: control
    property var pressAction: null
    property real minimumWidth: 160
    property real fontSize: Sizes.textTitle
    property color fillColor: Theme.primary
    property color labelColor: Theme.onPrimary
    property bool alwaysEnabled: false

    enabled: alwaysEnabled || typeof pressAction === "function"
    leftInset: Sizes.spacingXs; rightInset: Sizes.spacingXs; topInset: Sizes.spacingS; bottomInset: Sizes.spacingS
    leftPadding: leftInset + Sizes.crmBtnPadding
    rightPadding: rightInset + Sizes.crmBtnPadding
    topPadding: topInset + Sizes.spacingS; bottomPadding: bottomInset + Sizes.spacingS
    implicitWidth: Math.max(minimumWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48 + topInset + bottomInset
    focusPolicy: Qt.StrongFocus

    // Runs the action; members that gate presses override it.
    function activate() {
        if (typeof pressAction === "function")
            pressAction();
    }
    onClicked: control.activate()

    contentItem: AppText {
        text: control.text
        size: control.fontSize
        spacing: 0.25
        color: control.enabled ? control.labelColor : Qt.alpha(control.labelColor, 0.6)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        // Round ends: the 30 of the rounded shape exceeds half of the 48 high button.
        radius: height / 2
        color: control.enabled ? control.fillColor : Theme.buttonDisabledFill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.pressOverlay : control.hovered ? Theme.hoverOverlay : "transparent"
        }
        // A one-pixel shadow under the button: the raised look at elevation 1.
        Rectangle {
            z: -1
            y: 1
            width: parent.width
            height: parent.height
            radius: parent.radius
            color: Theme.buttonShadow
            visible: control.enabled
        }
    }
}
