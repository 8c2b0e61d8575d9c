import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The visitors on the site, one expandable row each; at most one row is open.
// A row calls the visitor and, open, shows the contact actions of the number;
// the actions go up as signals.
ListView {
    id: list
    objectName: "clientsOnSiteList"
    property var visitors: null
    property int callCount: 0
    property bool crmIntegrationExists: false
    // The index of the open row, -1 when none.
    property int openRow: -1

    signal call(string number, string clientId)
    signal openPage(string url)
    signal createContact(string clientId, string name, string number)
    signal addToExisting(string number)
    signal editContact(var contactId, string number)
    signal message(string clientId, string number)
    signal vistrelInfo(string clientId, string number)

    model: visitors
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    // A new list starts closed.
    onCountChanged: openRow = -1

    delegate: Column {
        id: row
        required property int index
        required property string title
        required property string avatar
        required property string currentPage
        required property string duration
        required property string clientId
        required property string userfield
        required property string name
        required property string clearedNumber
        required property var contactId
        width: list.width
        ListSeparator { width: parent.width; visible: row.index > 0 }
        SliverExpandableTile {
            objectName: "visitorRow_" + row.index
            width: parent.width
            isExpanded: list.openRow === row.index
            tapAction: function() { list.openRow = list.openRow === row.index ? -1 : row.index }
            leading: Component {
                SvgIcon {
                    objectName: "visitorAvatar"
                    width: 56; height: 56
                    path: row.avatar
                }
            }
            title: Component {
                ColumnLayout {
                    spacing: Sizes.spacingXxs
                    AppText {
                        objectName: "visitorTitle_" + row.index
                        Layout.fillWidth: true
                        Layout.leftMargin: Sizes.spacingM
                        text: row.title
                        size: Sizes.textSubtitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: Sizes.spacingM
                        spacing: Sizes.spacingXs
                        SvgIcon { width: 16; height: 16; path: "assets/images/link.svg"; ink: Theme.brandGreen }
                        // The address comes from the visitor's browser: the
                        // controller opens web pages only.
                        AppText {
                            objectName: "visitorPage"
                            Layout.fillWidth: true
                            text: row.currentPage
                            size: Sizes.textCaption
                            color: Theme.brandText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.underline: !pageHover.hovered
                            HoverHandler { id: pageHover; cursorShape: Qt.PointingHandCursor }
                            TapHandler { onTapped: list.openPage(row.currentPage) }
                            HoverToolTip {
                                shown: pageHover.hovered
                                text: row.currentPage
                            }
                        }
                    }
                    AppText {
                        objectName: "visitorDuration"
                        Layout.leftMargin: Sizes.spacingM
                        text: row.duration
                        size: Sizes.textCaption
                        color: Theme.textHint
                    }
                }
            }
            trailing: Component {
                TileCallButton {
                    objectName: "visitorCall"
                    number: row.userfield
                    clientId: row.clientId
                    callCount: list.callCount
                    onCall: function(number, clientId) { list.call(number, clientId) }
                }
            }
            children_: Component {
                MenuTile {
                    objectName: "visitorMenu"
                    contactId: row.contactId === undefined ? null : row.contactId
                    clientId: row.clientId
                    name: row.name
                    phoneNumber: row.clearedNumber
                    crmIntegrationExists: list.crmIntegrationExists
                    onCreateContact: list.createContact(row.clientId, row.name, row.clearedNumber)
                    onAddToExisting: list.addToExisting(row.clearedNumber)
                    onEdit: list.editContact(row.contactId, row.clearedNumber)
                    onMessage: list.message(row.clientId, row.clearedNumber)
                    onVistrelInfo: list.vistrelInfo(row.clientId, row.clearedNumber)
                }
            }
        }
    }
}
