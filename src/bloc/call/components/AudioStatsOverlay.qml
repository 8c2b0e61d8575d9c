import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Ui

// The live audio statistics of the active call at a debug level other than
// none. Its texts are fixed English texts for support: none is translated.
Rectangle {
    id: panel
    objectName: "audioStatsOverlay"
    property AudioStatsOverlayModel model: null
    property string callId: ""
    color: Theme.debugPanel
    implicitHeight: rows.implicitHeight + 16

    // Heard only while the panel is shown.
    Component.onCompleted: if (model) { model.callId = Qt.binding(function() { return panel.callId; }); model.active = true; }
    Component.onDestruction: if (model) model.active = false

    readonly property var badgeLooks: ({
        good: { color: Theme.brandGreen, icon: "check_circle", label: "Good" },
        poorInboundQuality: { color: Theme.debugAccent, icon: "warning", label: "Poor incoming quality" },
        poorOutboundQuality: { color: Theme.debugAccent, icon: "warning", label: "Poor outgoing quality" },
        notReceivingAudio: { color: Theme.red, icon: "error", label: "Not receiving audio" },
        noMicSignal: { color: Theme.red, icon: "error", label: "No mic signal" }
    })

    ColumnLayout {
        id: rows
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Sizes.spacingS }
        spacing: Sizes.spacingXxs
        Repeater {
            model: panel.model ? panel.model.rows : []
            delegate: Loader {
                required property var modelData
                Layout.fillWidth: true
                sourceComponent: modelData.kind === "title" ? title
                               : modelData.kind === "line" ? line
                               : modelData.kind === "badge" ? badge : row
                onLoaded: item.entry = Qt.binding(() => modelData)
            }
        }
    }
    Component {
        id: title
        RowLayout {
            property var entry: ({})
            spacing: Sizes.spacingXs
            MaterialIcon { name: "graphic_eq"; size: 16; color: Theme.debugAccent }
            Label { textFormat: Text.PlainText; text: entry.value; color: Theme.debugAccent; font.bold: true; font.pixelSize: Sizes.textCaption }
        }
    }
    Component {
        id: line
        Item { property var entry; implicitHeight: 9; Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Theme.debugLine } }
    }
    Component {
        id: badge
        RowLayout {
            objectName: "soundQualityBadge"
            property var entry: ({})
            readonly property var look: panel.badgeLooks[entry.quality] || panel.badgeLooks.good
            spacing: Sizes.spacingXs
            MaterialIcon { name: look.icon; size: 16; color: look.color }
            Label { textFormat: Text.PlainText; text: "Sound quality: " + look.label; color: look.color; font.pixelSize: Sizes.textCaption }
        }
    }
    Component {
        id: row
        RowLayout {
            property var entry: ({})
            objectName: "statsRow_" + entry.label
            readonly property bool warn: entry.warn
            readonly property string value: entry.value
            spacing: Sizes.spacingS
            Label {
                Layout.preferredWidth: 110
                textFormat: Text.PlainText
                text: entry.label
                color: Theme.debugLabel
                font.family: "monospace"
                font.pixelSize: Sizes.textCaption
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: entry.value
                color: entry.warn ? Theme.debugAccent : Theme.onCall
                font.bold: entry.warn
                font.family: "monospace"
                font.pixelSize: Sizes.textCaption
                elide: Text.ElideRight
            }
        }
    }
}
