import QtQuick
import Telvoy.Ui

// A shaded box saying the period has nothing of this kind.
Rectangle {
    implicitHeight: label.implicitHeight + 24
    radius: Sizes.radiusM
    color: Theme.panelShade
    AppText {
        id: label
        anchors.centerIn: parent
        text: qsTr("No data found for selected period")
        size: Sizes.textBody
    }
}
