import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Telvoy.Ui

// An outlined stadium-shaped button filled with the page background; an optional
// SVG picture leads the label.
T.Button {
    id: control
    property var pressAction: null
    property string label
    property real labelSize: Sizes.textBody
    property int labelWeight: Font.Normal
    property color labelColor: Theme.brandText
    property string leading: ""
    property real leadingSize: 18
    property real gap: Sizes.spacingS
    // Space around the content, and space of the button itself.
    property real contentHorizontalPadding: 0
    property real contentVerticalPadding: Sizes.spacingXs
    property real buttonHorizontalPadding: Sizes.spacingM
    property real buttonVerticalPadding: 0

    enabled: typeof pressAction === "function"
    leftPadding: buttonHorizontalPadding + contentHorizontalPadding
    rightPadding: buttonHorizontalPadding + contentHorizontalPadding
    topPadding: buttonVerticalPadding + contentVerticalPadding
    bottomPadding: buttonVerticalPadding + contentVerticalPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
    onClicked: if (typeof pressAction === "function") pressAction()

    contentItem: RowLayout {
        spacing: control.leading.length ? control.gap : 0
        SvgIcon {
            visible: control.leading.length > 0
            path: control.leading
            Layout.preferredHeight: control.leadingSize
            Layout.preferredWidth: control.leadingSize
            tint: control.labelColor
        }
        AppText {
            Layout.fillWidth: true
            text: control.label
            size: control.labelSize
            weight: control.labelWeight
            color: control.labelColor
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.background
        border.width: 1
        border.color: control.enabled ? Theme.primary : Theme.grey
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.pressed ? Theme.outlinedButtonPress : control.hovered ? Theme.outlinedButtonHover : "transparent"
        }
    }
}
