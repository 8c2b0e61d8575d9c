import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The page the visitor is on: the first page view of the latest visit. While
// the visitor is live on the site the card turns green and says "Now".
Rectangle {
    id: card
    objectName: "vistrelCurrentPage"
    property var page: ({})
    property bool live: false
    signal open(string path)

    readonly property bool available: page.available === true
    readonly property color ink: live ? Theme.onPrimary : Theme.textPrimary

    implicitHeight: available ? content.implicitHeight + 24 : missing.implicitHeight + 24
    radius: Sizes.radiusM
    color: !available ? Theme.lightGreen : live ? Theme.brandGreen : Theme.card
    border.color: !available ? "transparent" : live ? Theme.brandGreen : Theme.border
    border.width: 1

    AppText {
        id: missing
        objectName: "vistrelNoCurrentPage"
        visible: !card.available
        anchors.centerIn: parent
        text: qsTr("Last page not available")
        size: Sizes.textBody
        color: Theme.darkText
    }
    ColumnLayout {
        id: content
        visible: card.available
        anchors.fill: parent
        anchors.margins: Sizes.spacingM
        spacing: Sizes.spacingS
        RowLayout {
            Layout.fillWidth: true
            VistrelPageLink {
                objectName: "vistrelCurrentPageLink"
                Layout.fillWidth: true
                text: card.page.title || ""
                path: card.page.path || ""
                color: card.live ? Theme.onPrimary : Theme.brandText
                onOpen: function(path) { card.open(path) }
            }
            MaterialIcon { name: "visibility"; size: 20; color: card.ink }
        }
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                objectName: "vistrelNowChip"
                visible: card.live
                implicitWidth: now.implicitWidth + 16
                implicitHeight: now.implicitHeight + 6
                radius: height / 2
                color: Theme.red
                AppText {
                    id: now
                    anchors.centerIn: parent
                    text: qsTr("Now").toUpperCase()
                    size: Sizes.textCaption
                    weight: Font.DemiBold
                    color: Theme.onPrimary
                }
            }
            AppText {
                objectName: "vistrelPageAge"
                visible: !card.live
                text: card.page.age || ""
                size: Sizes.textCaption
                color: card.ink
            }
            Item { Layout.fillWidth: true }
            AppText { text: card.page.duration || ""; size: Sizes.textCaption; color: card.ink }
        }
    }
}
