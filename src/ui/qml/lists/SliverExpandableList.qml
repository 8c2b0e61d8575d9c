import QtQuick
import QtQuick.Controls

// An accordion list: at most one row is open; opening a row closes the open one.
// Each row is made by `rowDelegate` and sees `rowIndex`, `isExpanded` and
// `toggle()` (from its Loader as `parent`-free context properties).
ListView {
    id: list
    property int itemCount: 0
    property Component rowDelegate: null
    property int openIndex: -1

    function toggle(i) {
        openIndex = openIndex === i ? -1 : i;
    }

    model: itemCount
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    delegate: Loader {
        id: row
        required property int index
        readonly property int rowIndex: index
        readonly property bool isExpanded: list.openIndex === index
        function toggle() { list.toggle(index) }
        width: ListView.view ? ListView.view.width : 0
        sourceComponent: list.rowDelegate
    }
}
