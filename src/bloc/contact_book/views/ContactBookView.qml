import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The contact book: the mini-CRM clients, the staff with their presence and
// the departments, as the main window's contacts tab or, with one picker
// mode set, as the body of a bottom sheet. It loads nothing itself: it shows
// the shared controller's state and turns input into its events. Pages that
// rows open are asked for through the open... signals.
Item {
    id: book
    objectName: "contactBookView"
    required property ContactBookBloc bloc
    required property ContactBookCalls calls
    property bool isAddToExisting: false
    property bool isNewCall: false
    property bool isTransferCall: false
    property bool isMainPage: false
    property bool isTransferDialog: false
    property var refreshSheet: null
    property string number: ""
    property ContactFormOpener callerBloc: null
    property string dialogId: ""
    property string assignedManagerId: ""

    // The tabs of the mode, in order; the staff tab's index (-1: none).
    readonly property var tabs: isAddToExisting ? ["clients"]
                               : isTransferDialog ? ["employees"]
                               : (isNewCall || isTransferCall) ? ["employees", "departments"]
                               : ["clients", "employees", "departments"]
    readonly property int employeesTabIndex: tabs.indexOf("employees")
    // The one search text shared by the tabs.
    property string searchText: ""
    property var expandedClientId: null

    signal openEmployeePage(string staffId, bool isSelf)
    signal openClientPage(var clientId)
    signal editClient(var clientId, string number)
    signal openVistrelInfo(string googleClientId, string phone)
    signal openSmsChat(string googleClientId, string phone)
    signal addToExistingClient(var clientId, string number)
    // Dialog transfer: {"toManagerId": messenger id, "message": text or null}.
    signal transferDialogChosen(var transfer)
    // A picker chose: the sheet that holds the view closes.
    signal done()

    function placeCall(n, clientId) {
        if (!book.calls.call(n, clientId))
            return;
        if (book.isNewCall)
            book.done();
    }
    function transferCall(n) {
        book.calls.transfer(n);
        book.done();
    }
    function askAccompanyingMessage(name, ketuId) {
        messageDialog.managerName = name;
        messageDialog.targetKetuId = ketuId;
        messageDialog.open();
    }
    function chooseDialogTransfer(ketuId, message) {
        book.transferDialogChosen({ "toManagerId": ketuId, "message": message });
        book.done();
    }
    function toggleClient(id) { expandedClientId = expandedClientId === id ? null : id }
    function sendSearch(text) { book.bloc.searchClients(text) }

    Connections {
        target: book.bloc
        function onPresented(prompt, text) {
            if (prompt === ContactBookBloc.Alert && text.length > 0)
                SnackBars.alert(book, text);
        }
    }

    LoadingView {
        anchors.fill: parent
        visible: book.bloc.status === ContactBookBloc.Loading
    }
    ErrorPage {
        objectName: "contactBookError"
        anchors.fill: parent
        visible: book.bloc.status === ContactBookBloc.Error
        reloadAction: function() { book.bloc.load(false) }
    }
    // Made anew each time the state becomes loaded after loading or an error.
    Loader {
        id: tabSet
        anchors.fill: parent
        active: book.bloc.status === ContactBookBloc.Loaded
        sourceComponent: ColumnLayout {
            id: tabsColumn
            spacing: 0
            // The first frame's events go once, after the bar settled.
            property bool ready: false
            Component.onCompleted: {
                // The main page drops a search a picker left behind.
                if (book.isMainPage && book.bloc.search.length > 0 && book.searchText.length === 0)
                    Qt.callLater(book.sendSearch, "");
                Qt.callLater(function() {
                    tabsColumn.ready = true;
                    tabsColumn.tabChanged(bar.currentIndex);
                });
            }
            function tabChanged(index) {
                book.bloc.mainTabChanged(index);
                if (index === book.employeesTabIndex)
                    book.bloc.refreshEmployees();
            }
            TabBar {
                id: bar
                objectName: "contactBookTabs"
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingS
                Layout.rightMargin: Sizes.spacingS
                Layout.topMargin: Sizes.spacingS
                visible: book.tabs.length > 1
                Layout.preferredHeight: visible ? Sizes.sizeTabMenu : 0
                background: Item {}
                onCurrentIndexChanged: if (tabsColumn.ready) tabsColumn.tabChanged(currentIndex)
                Repeater {
                    model: book.tabs
                    TabButton {
                        required property string modelData
                        required property int index
                        objectName: "tab_" + modelData
                        width: implicitWidth
                        text: modelData === "clients" ? qsTr("Clients")
                              : modelData === "employees" ? qsTr("Employees") : qsTr("Departments")
                        contentItem: AppText {
                            text: parent.text
                            size: Sizes.textBody
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: bar.currentIndex === index ? Theme.onPrimary : Theme.tabLabel
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: bar.currentIndex === index ? Theme.primary : "transparent"
                        }
                    }
                }
            }
            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: bar.currentIndex
                Repeater {
                    model: book.tabs
                    Loader {
                        required property string modelData
                        sourceComponent: modelData === "clients" ? clientsTab
                                         : modelData === "employees" ? employeesTab : departmentsTab
                    }
                }
            }
        }
    }

    Component { id: clientsTab; ClientsTab { view: book } }
    Component { id: employeesTab; EmployeesTab { view: book } }
    Component { id: departmentsTab; DepartmentsTab { view: book } }

    AccompanyingMessageDialog {
        id: messageDialog
        parent: Overlay.overlay
        onSend: function(ketuId, message) { book.chooseDialogTransfer(ketuId, message) }
    }
}
