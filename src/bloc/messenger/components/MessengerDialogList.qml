import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.Ui

// The loaded dialog list: the take-dialog row, the tabs with their counts,
// the channel filter (with the update time and the refresh button on "All"
// and "Closed") and the rows of the current tab. Lives as long as the list
// stays loaded; it starts on "My chats" with the project tab's filter.
Item {
    id: list
    objectName: "messengerDialogList"
    required property MessengerBloc bloc
    required property Item view

    property int tab: MessengerBloc.Mine
    property int channel: bloc.projectDialogsChannel
    property bool hintShown: false
    readonly property var info: tabInfos[tab]
    readonly property bool locked: info.locked === true
    readonly property var models: [bloc.openedDialogs, bloc.projectDialogs, bloc.archivedDialogs]
    property var tabInfos: [bloc.tabInfo(0), bloc.tabInfo(1), bloc.tabInfo(2)]
    Connections {
        target: list.bloc
        function onStateChanged() {
            list.tabInfos = [list.bloc.tabInfo(0), list.bloc.tabInfo(1), list.bloc.tabInfo(2)];
        }
        function onPresented(prompt, args) {
            if (prompt === MessengerBloc.SwitchToScopeTab)
                tabs.currentIndex = args.tab;
            else if (prompt === MessengerBloc.RestoreChannel && args.tab === list.tab)
                list.channel = args.channel;
        }
    }

    function refreshTab() {
        if (!list.locked)
            list.bloc.reloadTab(list.tab, list.channel);
    }
    function restartIdle() {
        idle.stop();
        if (!list.locked && list.tab !== MessengerBloc.Mine && !list.hintShown)
            idle.start();
    }
    function userActive() {
        if (list.hintShown)
            idle.stop();
        else
            list.restartIdle();
    }
    // The channel pictures' addresses, worked out once per channel for all
    // the rows (made again when the theme's colours change).
    readonly property real iconPixels: Math.ceil(40 * Screen.devicePixelRatio)
    readonly property var channelIcons: { Theme.navigationIcon; Theme.inkSource; return {}; }
    function channelIcon(channel) {
        var source = list.channelIcons[channel];
        if (source === undefined) {
            source = AppIcons.svgSource(AppIcons.messenger(channel), "transparent", Theme.navigationIcon,
                                        Theme.inkSource);
            list.channelIcons[channel] = source;
        }
        return source;
    }

    readonly property string updatedAt: info.updatedAt || ""
    onUpdatedAtChanged: { refreshTip.hide(); list.hintShown = false; list.restartIdle() }
    Component.onCompleted: restartIdle()

    ClockTimer {
        id: idle
        interval: 60000 // a minute without input
        onTriggered: {
            if (list.hintShown || list.locked || list.tab === MessengerBloc.Mine)
                return;
            list.hintShown = true;
            refreshTip.show(qsTr("Refresh list"));
        }
    }

    // Input anywhere in the list restarts the idle hint; the input goes on.
    MouseArea {
        anchors.fill: parent
        z: 10
        hoverEnabled: true
        propagateComposedEvents: true
        acceptedButtons: Qt.NoButton
        onPositionChanged: list.userActive()
        onWheel: function(wheel) { list.userActive(); wheel.accepted = false }
    }
    TapHandler { onPressedChanged: list.userActive() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The take-dialog row.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingS
            Text {
                objectName: "newRequestsLabel"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: qsTr("New requests") + ": " + list.bloc.dialogsWithoutManager
                font.pixelSize: Sizes.textBody
                color: Theme.textPrimary
            }
            CapsuleButton {
                objectName: "takeDialogButton"
                label: qsTr("Take a dialog")
                contentPadding: Sizes.spacingS
                pressAction: !list.bloc.isDataLoading && list.bloc.dialogsWithoutManager >= 1
                             ? function() { list.bloc.takeDialog() } : null
            }
        }
        ProgressBar {
            objectName: "dataLoadingBar"
            Layout.fillWidth: true
            visible: list.bloc.isDataLoading
            indeterminate: true
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider; visible: !list.bloc.isDataLoading }

        TabBar {
            id: tabs
            objectName: "messengerTabs"
            Layout.fillWidth: true
            onCurrentIndexChanged: {
                list.tab = currentIndex;
                listView.positionViewAtBeginning();
                list.hintShown = false;
                list.restartIdle();
                list.refreshTab();
            }
            Repeater {
                model: [qsTr("My chats"), qsTr("All"), qsTr("Closed")]
                TabButton {
                    id: tabButton
                    required property string modelData
                    required property int index
                    objectName: ["tabMine", "tabAll", "tabClosed"][index]
                    readonly property int count: list.tabInfos[index].count === undefined ? -1 : list.tabInfos[index].count
                    contentItem: RowLayout {
                        spacing: Sizes.spacingXs
                        Item { Layout.fillWidth: true }
                        TabsIndicatorText { text: tabButton.modelData }
                        Rectangle {
                            objectName: "tabBadge"
                            visible: tabButton.count >= 0
                            radius: height / 2
                            implicitHeight: 18
                            implicitWidth: Math.max(18, badgeText.implicitWidth + 10)
                            color: tabButton.checked ? Theme.primary : Theme.chipBackground
                            Text {
                                id: badgeText
                                objectName: "tabBadgeText"
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: String(tabButton.count)
                                font.pixelSize: Sizes.textCaption
                                font.weight: Font.DemiBold
                                color: tabButton.checked ? Theme.onPrimary : Theme.textStrong
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }

        // The channel row.
        RowLayout {
            id: channelRow
            objectName: "channelRow"
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingS
            visible: !list.locked
            MessengerChannelDropdown {
                id: dropdown
                Layout.fillWidth: true
                filter: list.channel
                counts: list.info.channelCounts || [0, 0, 0]
                onChosen: function(filter) {
                    list.channel = filter;
                    listView.positionViewAtBeginning();
                    list.refreshTab();
                }
            }
            Text {
                objectName: "updatedAtLabel"
                visible: list.tab !== MessengerBloc.Mine && channelRow.width >= 320
                textFormat: Text.PlainText
                text: list.updatedAt === "" ? "" : qsTr("Updated at") + " " + list.updatedAt
                font.pixelSize: Sizes.textCaption
                color: Theme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            ToolButton {
                id: refreshButton
                objectName: "refreshButton"
                visible: list.tab !== MessengerBloc.Mine && channelRow.width >= 320
                contentItem: MaterialIcon { name: "refresh"; size: 22 }
                Accessible.name: qsTr("Refresh list")
                onClicked: list.refreshTab()
                onActiveFocusChanged: activeFocus ? refreshTip.show(qsTr("Refresh list")) : refreshTip.hide()
                ToolTip {
                    id: refreshTip
                    objectName: "refreshTip"
                    y: -height - 4
                    text: qsTr("Refresh list")
                }
            }
        }

        // The content of the current tab.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Item {
                objectName: "noDialogsAccess"
                anchors.fill: parent
                visible: list.locked
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: Sizes.spacingXl
                    CircledBadge {
                        Layout.alignment: Qt.AlignHCenter
                        size: 100
                        MaterialIcon { anchors.centerIn: parent; name: "lock"; size: 30; color: Theme.primary }
                    }
                    Text {
                        Layout.maximumWidth: 400
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: Sizes.textSubtitle
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                        text: qsTr("To access all dialogs, contact your administrator")
                    }
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: !list.locked && !list.info.loaded
                running: visible
            }
            ListView {
                id: listView
                objectName: "dialogListView"
                anchors.fill: parent
                clip: true
                visible: !list.locked && list.info.loaded === true && count > 0
                model: list.models[list.tab]
                // Rows scrolled out are used again for the rows scrolled in
                // (a tile's state is bindings to its row's values): a long
                // list makes no tiles while it scrolls.
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: MessengerTile {
                    id: tile
                    objectName: "dialogTile_" + dialogId
                    showUnread: list.tab === MessengerBloc.Mine
                    iconSource: list.channelIcon(tile.channel)
                    iconPixels: list.iconPixels
                    onClicked: list.view.openDialogChat(dialogId, false)
                }
                section.delegate: null
                footer: BusyIndicator {
                    width: listView.width
                    height: visible ? 40 : 0
                    visible: list.info.loadingMore === true
                    running: visible
                }
                // The tab asks for its next page once the agent scrolled far
                // enough; a list that fits the page never asks.
                onContentYChanged: {
                    const extent = contentHeight - height;
                    if (extent > 0)
                        list.models[list.tab].scrolledTo((contentY - originY) / extent);
                }
                onMovementStarted: list.userActive()
            }
            EmptyPage {
                objectName: "emptyMessengers"
                anchors.fill: parent
                visible: !list.locked && list.info.loaded === true && listView.count === 0
                text: qsTr("empty_messengers")
            }
        }
    }
}
