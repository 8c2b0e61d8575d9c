import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// Visitor-insight values in two equal columns; each cell is tinted by its
// section title. `leftEntries` and `rightEntries` are ordered maps of a title to a value.
RowLayout {
    id: root
    property var leftEntries: ({})
    property var rightEntries: ({})
    spacing: 0

    function entries(map) {
        return Object.keys(map || {}).map(function(k) { return { title: k, value: String(map[k]) }; });
    }

    component Cell: Rectangle {
        id: cell
        property string title
        property string value
        Layout.fillWidth: true
        Layout.bottomMargin: Sizes.spacingS
        implicitHeight: inner.implicitHeight + 16
        radius: Sizes.radiusS
        color: { Theme.darkness; return Theme.vistrelSection(title); }
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: Sizes.spacingS
            spacing: 0
            AppText {
                Layout.fillWidth: true
                Layout.topMargin: Sizes.spacingS
                Layout.bottomMargin: Sizes.spacingS
                text: qsTr(cell.title)
                size: Sizes.textCaption
                spacing: 0.44
                wrapMode: Text.Wrap
            }
            AppText {
                Layout.fillWidth: true
                Layout.bottomMargin: Sizes.spacingS
                text: cell.value
                size: Sizes.textSubtitle
                weight: Font.DemiBold
                spacing: 0.44
                wrapMode: Text.Wrap
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 5
        Layout.rightMargin: Sizes.spacingXs
        Layout.alignment: Qt.AlignTop
        spacing: 0
        Repeater {
            model: root.entries(root.leftEntries)
            Cell { title: modelData.title; value: modelData.value }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 5
        Layout.leftMargin: Sizes.spacingXs
        Layout.alignment: Qt.AlignTop
        spacing: 0
        Repeater {
            model: root.entries(root.rightEntries)
            Cell { title: modelData.title; value: modelData.value }
        }
    }
}
