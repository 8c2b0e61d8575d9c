import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The events of one visit: page views with their page, calls with their
// parties and call card, other kinds with their time only.
ColumnLayout {
    id: list
    property var entries: []
    signal openPage(string path)
    signal openLink(string url)
    spacing: Sizes.spacingS

    Repeater {
        model: list.entries
        ColumnLayout {
            objectName: "vistrelSessionEntry"
            required property var modelData
            required property int index
            Layout.fillWidth: true
            spacing: Sizes.spacingXs
            ListSeparator { Layout.fillWidth: true; visible: index > 0 }
            RowLayout {
                Layout.fillWidth: true
                AppText { text: modelData.date; size: Sizes.textCaption }
                Item { Layout.fillWidth: true }
                AppText { text: modelData.duration; size: Sizes.textCaption; color: Theme.textHint }
            }
            RowLayout {
                visible: modelData.type === "call"
                Layout.fillWidth: true
                spacing: Sizes.spacingS
                SvgIcon {
                    width: 22; height: 22
                    path: AppIcons.callStatus(modelData.status)
                    HoverHandler { id: statusHover }
                    PlainToolTip {
                        visible: statusHover.hovered && modelData.status.length > 0
                        text: qsTranslate("CallStatus", modelData.status)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Row {
                        spacing: Sizes.spacingXs
                        AppText { text: qsTr("from") + ":"; size: Sizes.textCaption; weight: Font.DemiBold }
                        AppText { text: modelData.caller; size: Sizes.textCaption; color: Theme.textSecondary }
                    }
                    Row {
                        spacing: Sizes.spacingXs
                        AppText { text: qsTr("to:"); size: Sizes.textCaption; weight: Font.DemiBold }
                        AppText { text: modelData.callee; size: Sizes.textCaption; color: Theme.textSecondary }
                    }
                }
                TileIconButton {
                    objectName: "vistrelCallCard"
                    visible: modelData.link.length > 0
                    iconPath: ""
                    tip: qsTr("Call card")
                    pressAction: function() { list.openLink(modelData.link) }
                    MaterialIcon { anchors.centerIn: parent; name: "launch"; size: Sizes.iconM; color: Theme.primary }
                }
            }
            VistrelPageLink {
                visible: modelData.type === "pageview"
                Layout.fillWidth: true
                text: modelData.title
                path: modelData.path
                onOpen: function(path) { list.openPage(path) }
            }
        }
    }
}
