import QtQuick
import Telvoy.Ui

// Adds a row's number to an existing client (the client form opens in
// add-direction mode: the `add` signal).
TileIconButton {
    id: button
    property string number
    property bool crmIntegrationExists: false
    property var client: null
    signal add(string number)
    iconPath: AppIcons.popupMenuIcon("add_to_contact")
    tip: qsTr("Add to existing")
    pressAction: function() { button.add(button.number) }
}
