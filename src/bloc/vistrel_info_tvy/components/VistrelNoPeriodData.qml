import QtQuick
import Telvoy.Ui

// A shaded box saying the period has nothing of this kind.
Rectangle {
    implicitHeight: label.implicitHeight + 24
    radius: 8
    color: Theme.panelShade
    AppText {
        id: label
        anchors.centerIn: parent
        text: qsTr("No data found for selected period")
        size: 14
    }
}
