import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Telvoy.Ui

// A flat action of a row's menu: an icon above a small label; the label takes the
// icon colour while the pointer is over it.
T.AbstractButton {
    id: control
    property string iconPath: ""      // popup-menu SVG icon
    property string glyph: ""         // or a Material icon by name
    property real iconSize: 28
    property real glyphSize: iconSize  // a Material glyph drawn smaller in the icon's box
    property string label
    property var pressAction: null

    Layout.fillWidth: true
    Layout.alignment: Qt.AlignTop
    Layout.preferredWidth: 1
    implicitWidth: Math.max(iconBox.width, labelText.implicitWidth)
    implicitHeight: column.implicitHeight
    padding: 0
    hoverEnabled: true
    onClicked: if (typeof pressAction === "function") pressAction()

    contentItem: Column {
        id: column
        spacing: Sizes.spacingXxs
        Item {
            id: iconBox
            width: control.iconSize
            height: width
            anchors.horizontalCenter: parent.horizontalCenter
            SvgIcon {
                visible: control.iconPath.length > 0
                anchors.centerIn: parent
                width: control.iconSize
                height: control.iconSize
                path: control.iconPath
                tint: control.hovered ? Theme.icon : Theme.textHint
            }
            MaterialIcon {
                visible: control.glyph.length > 0
                anchors.centerIn: parent
                name: control.glyph
                size: control.glyphSize
                color: control.hovered ? Theme.icon : Theme.textHint
            }
        }
        AppText {
            id: labelText
            width: control.width
            visible: control.label.length > 0
            text: control.label
            size: Sizes.textCaption
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: control.hovered ? Theme.icon : Theme.textHint
        }
    }
    background: Item {}
}
