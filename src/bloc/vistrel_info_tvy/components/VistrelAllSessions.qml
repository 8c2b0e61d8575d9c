import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// Every visit of the period, newest first as the service sends them; a row
// opens to its summary and its events. The page scrolls, not the list.
ColumnLayout {
    id: block
    objectName: "vistrelAllSessions"
    property var sessions: []
    property int openRow: -1
    signal openPage(string path)
    signal openLink(string url)
    spacing: Sizes.spacingXs

    AppText { text: qsTr("All sessions"); size: Sizes.textSubtitle; weight: Font.DemiBold }
    VistrelNoPeriodData { Layout.fillWidth: true; visible: block.sessions.length === 0 }
    Repeater {
        model: block.sessions
        SliverExpandableTile {
            id: row
            required property var modelData
            required property int index
            objectName: "vistrelSession_" + index
            Layout.fillWidth: true
            isExpanded: block.openRow === index
            tapAction: function() { block.openRow = block.openRow === row.index ? -1 : row.index }
            title: Component {
                RowLayout {
                    spacing: Sizes.spacingXs
                    AppText { Layout.fillWidth: true; Layout.preferredWidth: 4; text: row.modelData.date; size: Sizes.textBody }
                    VistrelPlace {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 5
                        countryIso: row.modelData.countryIso
                        city: row.modelData.city
                    }
                    VistrelPlatformIcons {
                        Layout.preferredWidth: 3
                        Layout.fillWidth: true
                        browser: row.modelData.browser
                        operatingSystem: row.modelData.operatingSystem
                        device: row.modelData.device
                    }
                }
            }
            children_: Component {
                ColumnLayout {
                    spacing: Sizes.spacingS
                    VistrelColumns { Layout.fillWidth: true; values: row.modelData.columns }
                    VistrelSessionList {
                        Layout.fillWidth: true
                        entries: row.modelData.entries
                        onOpenPage: function(path) { block.openPage(path) }
                        onOpenLink: function(url) { block.openLink(url) }
                    }
                }
            }
        }
    }
}
