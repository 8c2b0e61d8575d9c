import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The "Transfer dialog" bottom sheet: 60 % of the page height with the contact
// book (given as `content`) in its mode for handing a dialog over. `finished`
// carries the contact book's result, or null when the sheet was dismissed.
Popup {
    id: sheet
    property Component content: null
    property var result: null
    signal finished(var result)

    function complete(value) {
        result = value;
        close();
    }

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 360
    height: parent ? parent.height * 0.6 : 400
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    onClosed: finished(result)
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.parent ? sheet.parent.height - sheet.height : 0; duration: 200; easing.type: Easing.OutCubic } }

    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.background }
    }
    contentItem: ColumnLayout {
        spacing: 0
        AppText {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingL
            text: qsTr("Transfer dialog")
            size: Sizes.textSubtitle
            weight: Font.DemiBold
            color: Theme.textSecondary
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: sheet.content
        }
    }
}
