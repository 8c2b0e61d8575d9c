import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The page of "/core" until the main window is built.
Item {
    objectName: "corePage"
    Label {
        anchors.centerIn: parent
        text: qsTr("Signed in")
        font.pixelSize: 20
    }
}
