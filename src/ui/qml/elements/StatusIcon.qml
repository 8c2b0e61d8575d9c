import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// A presence badge. kind: "dot", "speaking", "dnd", "dndAllDay", "dndOneHour";
// `spec` may also be given whole (EmployeeStatusIcon does).
Rectangle {
    id: badge
    property string kind: "dot"
    property bool isAvatar: true
    property bool isOnline: true
    property bool isAutoAnswerEnabled: false
    property var customColor: undefined
    property var spec: Badges.badge(kind, isAvatar, isOnline, isAutoAnswerEnabled, customColor)

    implicitWidth: spec.width
    implicitHeight: spec.height
    width: implicitWidth
    height: implicitHeight
    radius: 10
    color: spec.fill
    border.width: spec.border ? 1 : 0
    border.color: Theme.background

    Row {
        anchors.centerIn: parent
        spacing: badge.spec.glyph.length && badge.spec.label.length ? 2 : 0
        // Scaled down to fit inside a padding of 2.
        scale: Math.min(1, (badge.width - 4) / Math.max(1, implicitWidth), (badge.height - 4) / Math.max(1, implicitHeight))
        MaterialIcon {
            visible: badge.spec.glyph.length > 0
            name: badge.spec.glyph
            size: badge.spec.glyphSize
            color: "#FFFFFFFF"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: badge.spec.label.length > 0
            text: badge.spec.label
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(1, badge.spec.labelSize)
            font.weight: badge.spec.label === "A" ? Font.DemiBold : Font.Normal
            font.letterSpacing: badge.spec.labelSpacing
            lineHeight: 1
            color: "#FFFFFFFF"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
