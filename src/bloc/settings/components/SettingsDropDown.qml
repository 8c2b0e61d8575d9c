import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// A drop-down list in a box outlined in the border colour, corners of 4, no
// underline. `choices` are texts, or maps named by `textRole` and carrying
// `valueRole`; it shows `current` (also a value that is none of the
// choices) and reports a pick through `chosen`.
DropDown {
    id: box
    property var choices: []
    property var current
    signal chosen(var value)

    model: choices
    implicitHeight: 44
    // Found again in every new list (the same choices translated again).
    selectedIndex: model !== undefined && count >= 0 ? indexOfValue(current) : -1
    displayText: currentIndex < 0 && current !== undefined && current !== null ? String(current) : currentText
    background: Rectangle {
        radius: Sizes.radiusS
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
    onActivated: function(index) {
        const value = valueAt(index);
        if (value !== undefined && value !== null && value !== "")
            box.chosen(value);
    }
}
