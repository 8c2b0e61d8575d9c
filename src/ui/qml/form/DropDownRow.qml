import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// One entry of a drop-down's list (every ComboBox of the program draws its
// rows with this, see DropDown): the entry's text as it is written, never
// read as markup (a TURN region's name comes from the backend, a device's
// from the sound server), in the theme's text colour on the list's
// background; the chosen entry in bold with a check mark.
ItemDelegate {
    id: row
    required property int index
    // The drop-down whose list this row is in.
    property ComboBox box
    readonly property bool current: box !== null && box.currentIndex === index
    width: ListView.view ? ListView.view.width : implicitWidth
    // The text role of the box's model (or the entry itself), read again
    // with the model.
    text: box !== null && box.model !== undefined && box.count > index ? box.textAt(index) : ""
    highlighted: box !== null && box.highlightedIndex === index
    hoverEnabled: box === null || box.hoverEnabled
    leftPadding: Sizes.spacingL
    rightPadding: Sizes.spacingM
    background: Rectangle {
        color: row.highlighted || row.hovered ? Theme.hover : "transparent"
    }
    contentItem: RowLayout {
        spacing: Sizes.spacingS
        AppText {
            objectName: "dropDownRowText"
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            size: Sizes.textBody
            weight: row.current ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
        MaterialIcon {
            objectName: "dropDownCurrentMark"
            visible: row.current
            name: "check"
            size: Sizes.iconXs
            color: Theme.primary
        }
    }
}
