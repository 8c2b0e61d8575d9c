import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.CallCard
import Telvoy.Ui

// The call's details as the reports service keeps them, one row each.
Flickable {
    id: tab
    required property CallCardBloc bloc
    // The page's formatting of types and durations.
    required property var formatDuration
    required property var callTypeLabel

    readonly property var d: bloc.details
    readonly property var rows: [
        { key: "callType", label: qsTr("Call type"), icon: "phone", strong: true,
          value: tab.callTypeLabel(d.callType || "") },
        { key: "uniqueId", label: qsTr("ID"), icon: "info_outline", strong: false, value: d.uniqueId || "" },
        { key: "status", label: qsTr("Status"), icon: "check_circle_outline", strong: true,
          value: qsTranslate("CallStatus", d.disposition || "") },
        { key: "manager", label: qsTr("Employee"), icon: "person", strong: false,
          value: d.manager ? d.manager : qsTr("without answer") },
        { key: "connectedWith", label: qsTr("Connected to"), icon: "call_made", strong: false,
          value: d.connectedWith ? d.connectedWith : "—" },
        { key: "duration", label: qsTr("Duration"), icon: "access_time", strong: false,
          value: tab.formatDuration(d.duration || 0) },
        { key: "billsec", label: qsTr("Conversation"), icon: "graphic_eq", strong: false,
          value: tab.formatDuration(d.billsec || 0) },
        { key: "waitingTime", label: qsTr("Waiting"), icon: "pause_circle_outline", strong: false,
          value: tab.formatDuration(d.waitingTime || 0) }
    ]

    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Column {
        id: column
        width: tab.width
        Repeater {
            model: tab.rows
            delegate: Item {
                id: row
                required property var modelData
                objectName: "detail_" + modelData.key
                readonly property string value: modelData.value
                width: column.width
                height: Math.max(48, valueText.implicitHeight + 24)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Sizes.spacingL
                    anchors.rightMargin: Sizes.spacingL
                    spacing: Sizes.spacingM
                    MaterialIcon { name: row.modelData.icon; size: 20 * Math.max(1, Sizes.textScale); color: Theme.textHint }
                    AppText { text: row.modelData.label; color: Theme.textSecondary }
                    TextEdit {
                        id: valueText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        text: row.modelData.value
                        color: Theme.textPrimary
                        font.pixelSize: Sizes.textBody * Sizes.textScale
                        font.weight: row.modelData.strong ? Font.Bold : Font.Normal
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }
            }
        }
    }
}
