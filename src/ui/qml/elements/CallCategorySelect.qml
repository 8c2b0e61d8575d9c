import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The categories of a call: the selected ones as coloured chips in a field
// that opens a menu of the project's categories. A category takes its colour
// from its place in the project's list, so it keeps it for as long as the
// list keeps its order; a name the project no longer lists is grey. With the
// menu closed, more than two chips fold into a "+N" chip that opens it.
Item {
    id: select
    property var selectedCategories: []
    property var projectCategories: []
    // Choices are refused (and the chips' delete icons dimmed) while false.
    property bool interactive: true
    signal categoryAdded(string name)
    signal categoryRemoved(string name)

    readonly property bool menuOpen: menu.visible
    readonly property var palette: Theme.categoryPalette
    readonly property color unknownColor: Theme.grey
    readonly property real chipHeight: 32
    // Every project category already chosen (also: none at all).
    readonly property bool nothingToOffer: projectCategories.every(n => selectedCategories.indexOf(n) >= 0)
    readonly property var shownChips: menuOpen || selectedCategories.length <= 2
                                      ? selectedCategories : selectedCategories.slice(0, 2)

    function colorOf(name) {
        const at = projectCategories.indexOf(name);
        return at < 0 ? unknownColor : palette[at % palette.length];
    }
    function toggleMenu() {
        // Visible, not opened: a tap during the opening animation closes it.
        if (menu.visible)
            menu.close();
        else
            menu.open();
    }

    implicitWidth: 320
    implicitHeight: field.height

    Rectangle {
        id: field
        objectName: "categoryField"
        width: parent.width
        height: Math.max(48, Math.min(chipArea.contentHeight, 4 * select.chipHeight + 3 * chips.spacing) + 16)
        radius: Sizes.radiusM
        color: "transparent"
        border.color: menu.visible ? Theme.primary : Theme.border
        border.width: 1

        TapHandler { onTapped: select.toggleMenu() }

        AppText {
            objectName: "categoryHint"
            visible: select.selectedCategories.length === 0
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: Sizes.spacingM
            text: qsTr("Select a call category")
            color: Theme.textHint
        }
        Flickable {
            id: chipArea
            anchors.fill: parent
            anchors.margins: Sizes.spacingS
            // Clear of the drop-down arrow at the right.
            anchors.rightMargin: dropArrow.anchors.rightMargin + dropArrow.width + Sizes.spacingXs
            contentHeight: chips.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Flow {
                id: chips
                width: chipArea.width
                spacing: Sizes.spacingS
                Repeater {
                    model: select.shownChips
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        objectName: "categoryChip_" + modelData
                        height: select.chipHeight
                        width: Math.min(chips.width, chipLabel.implicitWidth + 40)
                        radius: height / 2
                        color: select.colorOf(modelData)
                        AppText {
                            id: chipLabel
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: Sizes.spacingM
                            width: parent.width - 40
                            text: chip.modelData
                            color: Theme.onPrimary
                            elide: Text.ElideRight
                        }
                        MaterialIcon {
                            objectName: "categoryChipDelete_" + chip.modelData
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            anchors.rightMargin: Sizes.spacingS
                            name: "close"
                            size: 16
                            color: Theme.onPrimary
                            opacity: select.interactive ? 1 : 0.5
                            TapHandler {
                                enabled: select.interactive
                                onTapped: select.categoryRemoved(chip.modelData)
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "categoryMoreChip"
                    visible: !select.menuOpen && select.selectedCategories.length > 2
                    height: select.chipHeight
                    width: moreLabel.implicitWidth + 24
                    radius: height / 2
                    color: select.unknownColor
                    AppText {
                        id: moreLabel
                        anchors.centerIn: parent
                        text: "+" + (select.selectedCategories.length - 2)
                        color: Theme.onPrimary
                    }
                    TapHandler { onTapped: menu.open() }
                }
            }
        }
        MaterialIcon {
            id: dropArrow
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: Sizes.spacingS
            name: "arrow_drop_down"
            size: 24
            color: Theme.textHint
            rotation: menu.visible ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 150 } }
        }
    }

    Popup {
        id: menu
        objectName: "categoryMenu"
        y: field.height
        width: field.width
        height: Math.min(list.contentHeight + topPadding + bottomPadding, 216)
        padding: Sizes.spacingXs
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle { color: Theme.background; radius: Sizes.radiusS; border.color: Theme.border }
        contentItem: ListView {
            id: list
            clip: true
            model: select.nothingToOffer ? [""] : select.projectCategories
            boundsBehavior: Flickable.StopAtBounds
            delegate: ItemDelegate {
                id: item
                required property string modelData
                readonly property bool empty: select.nothingToOffer
                readonly property bool chosen: !empty && select.selectedCategories.indexOf(modelData) >= 0
                objectName: empty ? "categoryNoOptions" : "categoryItem_" + modelData
                width: list.width
                height: 40
                enabled: !empty && select.interactive
                background: Rectangle { color: item.chosen ? Theme.primaryContainer : "transparent" }
                contentItem: AppText {
                    text: item.empty ? qsTr("No options available") : item.modelData
                    color: item.chosen ? Theme.darkText : item.empty ? Theme.textHint : Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: item.chosen ? select.categoryRemoved(modelData) : select.categoryAdded(modelData)
            }
        }
    }
}
