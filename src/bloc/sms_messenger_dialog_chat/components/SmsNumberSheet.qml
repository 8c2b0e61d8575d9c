import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// "Send SMS from number:": the numbers a new SMS dialog may start from
// ([{alias, integration}]). Choosing one hands it over with the text the
// first message carries, and closes the sheet.
Popup {
    id: sheet
    objectName: "smsNumberSheet"
    property var numbers: []
    property var displayNumber: function(n) { return n }
    property string text: ""
    signal chosen(string alias, string integration, string text)

    function openWith(text) {
        sheet.text = text;
        sheet.open();
    }

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 360
    height: 185
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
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
            text: qsTr("Send SMS from number:")
            size: Sizes.textTitle
        }
        ListView {
            objectName: "smsNumberList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.numbers
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: sheet.numbers.length > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "smsNumberRow" + index
                width: ListView.view.width
                leftPadding: Sizes.spacingL
                onClicked: {
                    sheet.chosen(row.modelData.alias, row.modelData.integration, sheet.text);
                    sheet.close();
                }
                contentItem: RowLayout {
                    spacing: Sizes.spacingM
                    FlagIcon {
                        objectName: "smsNumberFlag"
                        visible: row.modelData.integration !== "turbosms"
                        phone: row.modelData.alias
                    }
                    ColumnLayout {
                        spacing: 0
                        AppText { text: sheet.displayNumber(row.modelData.alias); size: Sizes.textSubtitle }
                        AppText { text: "(" + row.modelData.integration + ")"; size: Sizes.textCaption; color: Theme.textSecondary }
                    }
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: Theme.divider
                    visible: row.index < sheet.numbers.length - 1
                }
            }
        }
    }
}
