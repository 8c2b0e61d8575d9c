import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The program's drop-down list: a ComboBox whose rows are DropDownRows
// (plain text, theme colours, the chosen one marked), named `rowName` and
// their index ("languageBoxRow_1"). The entry shown as chosen is
// `selectedIndex`: a new model (the list translated again after a language
// switch, devices plugged in or out) moves a bare ComboBox to its first entry
// without a word; this one stays on the chosen entry.
//   DropDown { objectName: "languageBox"; model: names; selectedIndex: chosen; onActivated: ... }
ComboBox {
    id: control
    property int selectedIndex: -1
    property string rowName: objectName.length > 0 ? objectName + "Row_" : "dropDownRow_"

    function shownIndex() { return control.model !== undefined && control.count >= 0 ? control.selectedIndex : -1; }

    currentIndex: shownIndex()
    font.family: Theme.fontFamily
    font.pixelSize: Sizes.font(Sizes.textBody)
    delegate: DropDownRow {
        box: control
        objectName: control.rowName + index
    }
    // A pick shows the chosen entry at once again: the one the owner keeps
    // once it took the pick, the old one when it refused it.
    onActivated: currentIndex = Qt.binding(control.shownIndex)
}
