import QtQuick
import Telvoy.Ui

// The autocallback badge and the call's duration. When the width given is
// too small for the badge and the full duration side by side, the duration
// takes its compact form; the pair then scales down to fit.
Item {
    id: root
    required property string duration
    required property string compactDuration
    property real textSize: Sizes.textBody
    property color textColor: Theme.onCall
    // The badge's parts (icon 12 and padding 12, gap 4) and the row's gap.
    readonly property real neededWidth: 12 + 12 + 4 + badge.labelWidth + row.spacing + fullMetrics.advanceWidth
    readonly property bool compact: width < neededWidth
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    TextMetrics {
        id: fullMetrics
        font: durationText.font
        text: root.duration
    }
    Row {
        id: row
        spacing: Sizes.spacingS
        anchors.verticalCenter: parent.verticalCenter
        scale: root.width > 0 && implicitWidth > root.width ? root.width / implicitWidth : 1
        transformOrigin: Item.Left
        AutocallbackBadge { id: badge; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            id: durationText
            objectName: "autocallbackDuration"
            anchors.verticalCenter: parent.verticalCenter
            size: root.textSize
            color: root.textColor
            text: root.compact ? root.compactDuration : root.duration
        }
    }
}
