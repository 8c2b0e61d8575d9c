import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The visitor's most visited pages of the period.
ColumnLayout {
    id: block
    objectName: "vistrelTopPages"
    property var pages: []
    signal open(string path)
    spacing: Sizes.spacingS

    AppText { text: qsTr("Top 5 visited pages"); size: Sizes.textSubtitle; weight: Font.DemiBold }
    VistrelNoPeriodData { Layout.fillWidth: true; visible: block.pages.length === 0 }
    Repeater {
        model: block.pages
        ColumnLayout {
            objectName: "vistrelTopPage"
            required property var modelData
            required property int index
            Layout.fillWidth: true
            spacing: Sizes.spacingXs
            ListSeparator { Layout.fillWidth: true; visible: index > 0 }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 8
                    spacing: Sizes.spacingXxs
                    VistrelPageLink {
                        Layout.fillWidth: true
                        text: modelData.title
                        path: modelData.path
                        onOpen: function(path) { block.open(path) }
                    }
                    AppText { text: modelData.date; size: Sizes.textCaption; color: Theme.textHint }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    spacing: Sizes.spacingXxs
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: Sizes.spacingXs
                        MaterialIcon { name: "visibility"; size: Sizes.iconXs; color: Theme.icon }
                        AppText { text: modelData.count; size: Sizes.textCaption }
                    }
                    AppText { Layout.alignment: Qt.AlignRight; text: modelData.duration; size: Sizes.textCaption; color: Theme.textHint }
                }
            }
        }
    }
}
