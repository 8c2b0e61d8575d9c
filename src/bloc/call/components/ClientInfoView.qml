import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Core
import Telvoy.Ui

// Who is on the line, the call's status and its duration; the copy button
// puts the number, cleared, on the clipboard.
ColumnLayout {
    id: panel
    property CallScreen screen: null
    readonly property bool active: screen !== null && screen.hasActiveCall
    spacing: Sizes.spacingXs

    // The name and its copy button, centred together; the name is cut only
    // when the two do not fit the panel's width.
    Item {
        id: nameRow
        Layout.fillWidth: true
        implicitHeight: Math.max(name.implicitHeight, copyButton.implicitHeight)
        Label {
            id: name
            objectName: "callName"
            width: Math.min(implicitWidth, Math.max(0, nameRow.width - copyButton.width - 4))
            x: (nameRow.width - width - 4 - copyButton.width) / 2
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: panel.active ? panel.screen.name : ""
            color: Theme.onCall
            font.pixelSize: Sizes.textDisplay
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        ToolButton {
            id: copyButton
            objectName: "copyNumberButton"
            x: name.x + name.width + 4
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: qsTr("Copy")
            contentItem: MaterialIcon { name: "content_copy"; size: 16; color: Theme.onCall }
            background: Item {}
            onClicked: {
                if (panel.screen)
                    panel.screen.copyNumber();
                Qt.callLater(function() { SnackBars.info(panel, qsTr("Number copied to clipboard")); });
            }
        }
    }
    Label {
        id: organizationsLabel
        objectName: "callOrganizations"
        visible: panel.active && panel.screen.organizations !== ""
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: panel.active ? panel.screen.organizations : ""
        color: Theme.onCall
        font.pixelSize: Sizes.textBody
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        PlainToolTip {
            visible: hover.hovered
            text: organizationsLabel.text
        }
        HoverHandler { id: hover }
    }
    Label {
        objectName: "callStatusText"
        Layout.alignment: Qt.AlignHCenter
        textFormat: Text.PlainText
        text: panel.active ? panel.screen.statusText : ""
        color: Theme.onCall
        font.pixelSize: Sizes.textSubtitle
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: Sizes.spacingXs
        // The network-quality badge stands beside the duration.
        NetworkQualityInlineIndicator { objectName: "networkQualityIndicator" }
        Label {
            objectName: "callDuration"
            textFormat: Text.PlainText
            text: panel.active ? panel.screen.durationText : ""
            color: Theme.onCall
            font.pixelSize: Sizes.textBody
        }
    }
}
