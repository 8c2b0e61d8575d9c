import QtQuick
import Telvoy.Ui

// The yellow "Autocallback" label of a call the platform placed back to a
// client who asked for it. The word is the platform's own term, untranslated.
Rectangle {
    id: badge
    readonly property real labelWidth: label.implicitWidth
    radius: Sizes.radiusS
    color: Theme.autocallbackBadge
    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4
    Row {
        id: row
        anchors.centerIn: parent
        spacing: Sizes.spacingXs
        MaterialIcon { name: "autorenew"; size: 12; color: Theme.autocallbackBadgeText; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            id: label
            text: "Autocallback"
            size: Sizes.textTiny
            weight: Font.DemiBold
            color: Theme.autocallbackBadgeText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
