import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The panel under a chat's header: the page the web visitor came from, then
// the client's CRM links. Nothing when neither is known.
Item {
    id: panel
    objectName: "dialogInfoPanel"
    // CRMEntity maps, or null.
    property var entities: null
    // The page the visitor is on: its title, and its address without the
    // scheme (the title's address when none is given).
    property string visitorWebsite: ""
    property string visitorWebsitePath: ""
    readonly property bool hasEntities: !!entities && entities.length > 0
    readonly property bool hasWebsite: visitorWebsite.length > 0
    visible: hasEntities || hasWebsite
    clip: true

    // The panel's height for what it shows; both lines grow with the
    // system's text size.
    function heightFor(hasCrmEntities, hasVisitorWebsite) {
        const scale = Sizes.systemTextScale > 0 ? Sizes.systemTextScale : 1;
        return (hasVisitorWebsite ? 26 * scale : 0) + (hasCrmEntities ? 35 * scale : 0);
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0
        RowLayout {
            objectName: "visitorWebsiteRow"
            visible: panel.hasWebsite
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: panel.heightFor(false, true)
            spacing: 0
            AppText { text: qsTr("Request from site") + ": "; size: Sizes.textBody; color: Theme.textPrimary }
            HyperlinkButton {
                objectName: "visitorWebsiteLink"
                text: panel.visitorWebsite
                url: "https://" + (panel.visitorWebsitePath || panel.visitorWebsite).replace(/^[a-z]+:\/\//i, "")
                fontSize: Sizes.textBody
                color: Theme.linkBlue
            }
        }
        CrmEntityChips {
            visible: panel.hasEntities
            Layout.fillWidth: true
            Layout.preferredHeight: panel.heightFor(true, false)
            entities: panel.entities || []
        }
    }
}
