import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// The mini-CRM clients: the search above an accordion list that asks for the
// next page at its end (within a pixel), and also when a page does not fill
// the view. One request per page: the flag stays set until the page lands.
Item {
    id: tab
    property Item view // the ContactBookView that holds this
    readonly property ContactBookBloc bloc: view.bloc
    property bool fetching: false

    function maybeFetchNext() {
        if (fetching || !bloc.hasNextPage || !list.visible)
            return;
        // Sizes of rows just added are known only after a layout.
        list.forceLayout();
        // Within a pixel of the end (positions are fractional), or a list that
        // does not fill its view.
        const atEnd = list.contentHeight <= list.height
                      || list.contentY - list.originY + list.height >= list.contentHeight - 1;
        if (!atEnd)
            return;
        fetching = true;
        bloc.loadNextPage();
    }

    Connections {
        target: tab.bloc.clients
        function onCountChanged() { tab.fetching = false; Qt.callLater(tab.maybeFetchNext) }
    }
    Connections {
        target: tab.bloc
        function onHasNextPageChanged() { tab.fetching = false }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        spacing: Sizes.spacingS
        ContactSearchField {
            id: search
            objectName: "clientsSearch"
            Layout.fillWidth: true
            text: tab.view.searchText
            onTextChanged: tab.view.searchText = text
            send: tab.view.sendSearch
            afterChange: tab.view.refreshSheet
            refreshInDebounce: true
            togglesSearchMode: true
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ErrorPage {
                anchors.fill: parent
                visible: tab.bloc.clientsError.length > 0
                reloadAction: function() { tab.bloc.load(false) }
            }
            EmptyPage {
                objectName: "clientsEmpty"
                anchors.fill: parent
                visible: !tab.bloc.clientsError && tab.bloc.clients.count === 0
                text: qsTr("The list of clients is empty. Add the client to your Kelvora project or contact the administrator.")
            }
            ListView {
                id: list
                objectName: "clientsList"
                // Rows scrolled out are used again for the rows scrolled in (their
                // state is all bindings): a long list makes no delegates while it scrolls.
                reuseItems: true
                anchors.fill: parent
                visible: !tab.bloc.clientsError && tab.bloc.clients.count > 0
                clip: true
                model: tab.bloc.clients
                ScrollBar.vertical: ScrollBar {}
                delegate: ClientRow {
                    view: tab.view
                    expandedRow: tab.view.expandedClientId === clientId
                }
                footer: Item {
                    id: footer
                    width: ListView.view ? ListView.view.width : 0
                    height: tab.bloc.hasNextPage ? 48 : 0
                    // The footer waits below the rows while there are more
                    // pages; its spinner would draw a frame after frame for
                    // nobody until the list is scrolled down to it.
                    readonly property bool inView: y < list.contentY + list.height && y + height > list.contentY
                    BusyIndicator {
                        objectName: "clientsProgress"
                        anchors.centerIn: parent
                        visible: tab.bloc.hasNextPage
                        running: visible && footer.inView
                        height: 32
                        width: 32
                    }
                }
                onContentYChanged: tab.maybeFetchNext()
                onHeightChanged: Qt.callLater(tab.maybeFetchNext)
                onVisibleChanged: Qt.callLater(tab.maybeFetchNext)
                Component.onCompleted: Qt.callLater(tab.maybeFetchNext)
            }
        }
    }
}
