import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The circular progress indicator, centred.
Item {
    implicitWidth: 68
    implicitHeight: 68
    BusyIndicator {
        anchors.centerIn: parent
        padding: Sizes.spacingS
        running: visible
    }
}
