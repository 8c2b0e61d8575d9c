import QtQuick
import QtQuick.Controls
import Telvoy.Ui
import Telvoy.CallHistory

// One grouped list of the history: day headers and rows, at most one row
// open. The rows' actions go up as signals of the list; the AI voice agent's
// list pages on when scrolled near its end, and at once when its first page
// does not fill the view (it could never be scrolled otherwise).
ListView {
    id: list
    objectName: "callHistoryList"
    property CallHistoryEntriesModel entries: null
    property int callCount: 0
    property bool crmIntegrationExists: false
    property bool aiVoiceAgent: false
    property bool hasMore: false
    property bool loadingMore: false
    // The key of the row open now, "" when none.
    property string expandedKey: ""

    signal call(string number, string clientId)
    signal details(callHistoryRow row)
    signal info(callHistoryRow row)
    signal createContact(string clientId, string name, string number)
    signal addToExisting(string number)
    signal message(string clientId, string number)
    signal editContact(var contactId, string number)
    signal vistrelInfo(string clientId, string number)
    signal loadMore()

    model: entries
    // Rows scrolled out are used again for the rows scrolled in (a row's
    // state is bindings to its entry): a long history makes no rows while
    // it scrolls.
    reuseItems: true
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    function toggle(key) { expandedKey = expandedKey === key ? "" : key; }

    function checkPaging() {
        if (!aiVoiceAgent || !hasMore || loadingMore || count === 0)
            return;
        var extent = contentHeight - height;
        // Short of the view's height only once the last entry is laid out:
        // before that the height is an estimate.
        if (extent <= 0) {
            if (itemAtIndex(count - 1) !== null)
                list.loadMore();
            return;
        }
        if (contentY - originY >= 0.9 * extent)
            list.loadMore();
    }
    onContentYChanged: checkPaging()
    onContentHeightChanged: Qt.callLater(checkPaging)
    onHasMoreChanged: Qt.callLater(checkPaging)
    onLoadingMoreChanged: Qt.callLater(checkPaging)
    onHeightChanged: Qt.callLater(checkPaging)

    footer: Item {
        width: list.width
        height: list.aiVoiceAgent && list.loadingMore ? 56 : 0
        LoadingView {
            objectName: "loadingMoreSpinner"
            anchors.centerIn: parent
            visible: list.aiVoiceAgent && list.loadingMore
        }
    }

    // What every row draws alike, worked out once for the list: the labels'
    // fonts (as AppText sets them) and the type icons' addresses. A label or
    // icon that works these out for itself costs a row more than its text.
    readonly property font nameFont: Qt.font({ family: Theme.fontFamily, pixelSize: Sizes.font(Sizes.textSubtitle) })
    readonly property font numberFont: Qt.font({ family: Theme.fontFamily, pixelSize: Sizes.font(Sizes.textBody) })
    readonly property font smallFont: Qt.font({ family: Theme.fontFamily, pixelSize: Sizes.font(Sizes.textCaption) })
    readonly property real iconPixels: Math.ceil(22 * Screen.devicePixelRatio)
    // Made again when the theme's colours change.
    readonly property var typeIconSources: { Theme.icon; Theme.red; Theme.inkSource; return {}; }
    function typeIconSource(name, failed) {
        if (name.length === 0)
            return "";
        var red = failed && list.aiVoiceAgent;
        var key = (red ? "red/" : "") + name;
        var source = list.typeIconSources[key];
        if (source === undefined) {
            source = AppIcons.svgSource("assets/images/call_statuses_and_types/" + name + ".svg", "transparent",
                                        red ? Theme.red : Theme.icon, Theme.inkSource);
            list.typeIconSources[key] = source;
        }
        return source;
    }

    // One hover handler and one tooltip for all the rows: over a row's type
    // icon the call's outcome, over its detail the whole detail. A handler
    // and a tooltip of each row's own cost a scrolled list a frame's time.
    HoverHandler {
        onPointChanged: list.hoverAt(point.position)
        onHoveredChanged: if (!hovered) list.tipTarget = null
    }
    property Item tipTarget: null
    property string tipText: ""
    function hoverAt(p) {
        var entry = list.itemAt(p.x + list.contentX, p.y + list.contentY);
        var tip = entry && !entry.isHeader ? entry.tipAt(list.mapToItem(entry, p.x, p.y)) : null;
        if (tip)
            list.tipText = tip.text;
        list.tipTarget = tip ? tip.item : null;
    }
    HoverToolTip {
        target: list.tipTarget
        shown: list.tipTarget !== null
        text: list.tipText
    }

    // A row is made as the list scrolls to it: its header is plain items
    // placed by hand (no loaders, layouts or positioners), the day title is
    // made for day headers only and the open part on opening.
    delegate: Item {
        id: entry
        required property int index
        required property bool isHeader
        required property string title
        required property string rowKey
        required property string name
        required property string number
        required property bool failed
        required property string detail
        required property string time
        required property string typeIcon
        required property string status
        required property string callerNumber
        required property string clientId
        required property string clientName
        required property string clearedNumber
        required property var contactId
        required property string uniqueId
        required property bool hasDetails
        required property bool separatorAbove
        required property string cardDate
        required property string cardIcon
        required property string calldate
        // The call the row's pages are about, made when one asks.
        function row() { return list.entries.rowAt(entry.index) }
        // The tooltip under `p` (in the row's coordinates): its item and text.
        function tipAt(p) {
            var q = entry.mapToItem(typeIconItem, p.x, p.y);
            if (entry.status.length > 0 && typeIconItem.contains(q))
                return { item: typeIconItem, text: qsTranslate("CallStatus", entry.status) };
            q = entry.mapToItem(detailText, p.x, p.y);
            if (detailText.contains(q))
                return { item: detailText, text: entry.detail };
            return null;
        }
        readonly property color ink: failed ? (list.aiVoiceAgent ? Theme.red : Theme.error) : Theme.textPrimary
        width: list.width
        height: isHeader ? dayTitle.height : tile.y + tile.height
        ListView.onReused: tile.settle()

        Loader {
            id: dayTitle
            active: entry.isHeader
            width: parent.width
            sourceComponent: AppText {
                objectName: "dayHeader"
                topPadding: Sizes.spacingM
                bottomPadding: Sizes.spacingS
                horizontalAlignment: Text.AlignHCenter
                text: entry.title
                size: Sizes.textCaption
                font.weight: Font.DemiBold
                color: Theme.textHint
            }
        }
        ListSeparator {
            id: separator
            visible: entry.separatorAbove && !entry.isHeader
            width: parent.width
        }
        ExpandableTile {
            id: tile
            objectName: "callRow_" + entry.rowKey
            visible: !entry.isHeader
            y: entry.separatorAbove && !entry.isHeader ? separator.height : 0
            width: parent.width
            isExpanded: list.expandedKey === entry.rowKey
            tapAction: function() { list.toggle(entry.rowKey) }
            headerContentHeight: Math.max(typeIconItem.height, texts.height, callButton.height)

            Image {
                id: typeIconItem
                objectName: "typeIcon"
                x: Sizes.spacingM
                anchors.verticalCenter: parent.verticalCenter
                width: 22; height: 22
                sourceSize.width: list.iconPixels
                sourceSize.height: list.iconPixels
                fillMode: Image.PreserveAspectFit
                source: list.typeIconSource(entry.typeIcon, entry.failed)
            }
            // The name, the number under it when there is one, then the
            // detail with the time at its right.
            Item {
                id: texts
                x: typeIconItem.x + typeIconItem.width + Sizes.spacingM
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, callButton.x - Sizes.spacingM - x)
                height: detailText.y + Math.max(detailText.implicitHeight, timeText.implicitHeight)
                Text {
                    id: nameText
                    objectName: "rowName"
                    width: parent.width
                    text: entry.name
                    font: list.nameFont
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: entry.ink
                }
                Text {
                    id: numberText
                    objectName: "rowNumber"
                    y: nameText.height + 2
                    width: parent.width
                    visible: entry.number.length > 0
                    text: entry.number
                    font: list.numberFont
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: entry.ink
                }
                Text {
                    id: detailText
                    y: (entry.number.length > 0 ? numberText.y + numberText.height : nameText.height) + Sizes.spacingXs
                    width: Math.max(0, parent.width - timeText.width - 8)
                    text: entry.detail
                    font: list.smallFont
                    textFormat: Text.PlainText
                    color: Theme.textHint
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    id: timeText
                    y: detailText.y
                    anchors.right: parent.right
                    text: entry.time
                    font: list.smallFont
                    textFormat: Text.PlainText
                    color: Theme.textHint
                }
            }
            TileCallButton {
                id: callButton
                x: (infoButton.active ? infoButton.x : parent.width - Sizes.spacingM) - width
                anchors.verticalCenter: parent.verticalCenter
                number: entry.callerNumber
                clientId: entry.clientId
                callCount: list.callCount
                onCall: function(number, clientId) { list.call(number, clientId) }
            }
            // Only the AI voice agent's rows have it: the other lists do not
            // make it at all.
            Loader {
                id: infoButton
                x: parent.width - Sizes.spacingM - width
                anchors.verticalCenter: parent.verticalCenter
                active: list.aiVoiceAgent
                visible: active
                sourceComponent: TileIconButton {
                    objectName: "aiInfoButton_" + entry.rowKey
                    iconPath: ""
                    tip: qsTr("Info")
                    pressAction: function() { list.info(entry.row()) }
                    MaterialIcon {
                        anchors.centerIn: parent
                        name: "chevron_right"
                        size: 24
                        color: Theme.icon
                    }
                }
            }

            children_: Component {
                MenuTile {
                    contactId: entry.contactId === undefined ? null : entry.contactId
                    clientId: entry.clientId
                    name: entry.clientName
                    phoneNumber: entry.clearedNumber
                    crmIntegrationExists: list.crmIntegrationExists
                    hasDetails: entry.hasDetails
                    onDetails: list.details(entry.row())
                    onCreateContact: list.createContact(entry.clientId, entry.clientName, entry.clearedNumber)
                    onAddToExisting: list.addToExisting(entry.clearedNumber)
                    onMessage: list.message(entry.clientId, entry.clearedNumber)
                    onEdit: list.editContact(entry.contactId, entry.clearedNumber)
                    onVistrelInfo: list.vistrelInfo(entry.clientId, entry.clearedNumber)
                }
            }
        }
    }
}
