import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The sheet the attach button opens: where the files come from. `chosen`
// carries "files" or "templates"; a dismissed sheet chooses nothing.
Popup {
    id: sheet
    objectName: "attachSourceSheet"
    signal chosen(string source)

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 360
    height: 80
    x: 0
    y: parent ? parent.height - height : 0
    padding: Sizes.spacingS
    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.parent ? sheet.parent.height - sheet.height : 0; duration: 200; easing.type: Easing.OutCubic }
    }
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.background }
    }

    component SourceButton: AbstractButton {
        id: button
        property string source
        property int glyph
        property string caption
        hoverEnabled: true
        Layout.fillHeight: true
        Layout.preferredWidth: 96
        onClicked: {
            sheet.close();
            sheet.chosen(source);
        }
        contentItem: Column {
            spacing: Sizes.spacingXs
            TvyIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                codePoint: button.glyph
                size: 28
                color: button.hovered ? Theme.primary : Theme.textSecondary
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.caption
                size: Sizes.textNote
                color: Theme.grey
            }
        }
        background: null
    }

    contentItem: RowLayout {
        spacing: 0
        Item { Layout.fillWidth: true }
        SourceButton {
            objectName: "attachSource_files"
            source: "files"
            glyph: 0xE810
            caption: qsTr("file")
        }
        Item { Layout.fillWidth: true }
        SourceButton {
            objectName: "attachSource_templates"
            source: "templates"
            glyph: 0xE80E
            caption: qsTr("Templates")
        }
        Item { Layout.fillWidth: true }
    }
}
