import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// A presence badge. kind: "dot", "speaking", "dnd", "dndAllDay", "dndOneHour";
// `look` may also be given whole (EmployeeStatusIcon does).
Rectangle {
    id: badge
    property string kind: "dot"
    property bool isAvatar: true
    property bool isOnline: true
    property bool isAutoAnswerEnabled: false
    property var customColor: undefined
    property var look: Badges.badge(kind, isAvatar, isOnline, isAutoAnswerEnabled, customColor)

    implicitWidth: look.width
    implicitHeight: look.height
    width: implicitWidth
    height: implicitHeight
    radius: Sizes.radiusL
    color: look.fill
    border.width: look.border ? 1 : 0
    border.color: Theme.background

    Row {
        anchors.centerIn: parent
        spacing: badge.look.glyph.length && badge.look.label.length ? Sizes.spacingXxs : 0
        // Scaled down to fit inside a padding of 2.
        scale: Math.min(1, (badge.width - 4) / Math.max(1, implicitWidth), (badge.height - 4) / Math.max(1, implicitHeight))
        MaterialIcon {
            visible: badge.look.glyph.length > 0
            name: badge.look.glyph
            size: badge.look.glyphSize
            color: Theme.wordsOn(badge.look.fill)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: badge.look.label.length > 0
            textFormat: Text.PlainText
            text: badge.look.label
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(1, badge.look.labelSize)
            font.weight: badge.look.label === "A" ? Font.DemiBold : Font.Normal
            font.letterSpacing: badge.look.labelSpacing
            lineHeight: 1
            color: Theme.wordsOn(badge.look.fill)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
