import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.CallCard
import Telvoy.ContactBook
import Telvoy.Core
import Telvoy.Dialer
import Telvoy.PowerDialer
import Telvoy.Ui
import Telvoy.VistrelInfoTvy

// The call screen: the active call of the call engine, rebuilt from its state
// at every change; every action is an engine event or one of the screen's
// sheets. Pushed under the route name "CallView" with at most the number the
// opener knows and the main window's controllers. It closes itself when the
// engine asks, unless the window is closing.
Page {
    id: view
    objectName: "callView"
    // Out of the route history once retired (see removeRoute()).
    readonly property string routeName: retired ? "" : "CallView"
    property string number: ""

    // The main window's controllers, given by the opener (each may be null:
    // what it drives is then left out).
    required property CallScreen screen
    required property AudioStatsOverlayModel audioStats
    // What the screen reads of the main window's controller (a CoreBloc):
    // whether its close flow closes the windows, and the call screen's route
    // as it recorded it ("" when none).
    required property bool closeWindows
    required property string callViewRoute
    required property DialerBloc dialer
    required property PowerDialerBloc powerDialer
    required property ContactBookBloc contactBook
    required property ContactBookCalls contactBookCalls
    // Makes the in-call category controller of a call id; none: there is no
    // card source and no category button.
    required property CallCardFactory callCards
    // The call state the call bars under the header show (the main page's).
    required property VoIPStateView voipState
    required property CoreCallControls callBars
    // The visitor-insight factory of the caller's panels.
    required property VistrelInfoTVYBlocFactory vistrelInfo
    // Where the contact pages and the contact form open (the main window's
    // navigation): the forms opened from here name the engine as their
    // opener (its callFormOpener), so that a saved client names the call.
    required property MainNavigation navigation
    property int debugLevel: DebugLevel.None

    // The number the opener knew, for the first frame's panels only.
    property string openingNumber: number
    // The compact bar of the active call under the header, once scrolled.
    property bool bottomBar: false
    property bool categoryOpen: false
    readonly property bool active: screen !== null && screen.hasActiveCall
    readonly property string categoryCallId: screen ? screen.categoryCallId : ""
    readonly property bool hasCategory: categoryCallId !== "" && callCards !== null
    // A new call, or one that leaves the conversation, starts with the block closed.
    onCategoryCallIdChanged: categoryOpen = false
    // The sheets opened from the screen, the latest last.
    property var sheets: []

    readonly property color screenColor: {
        if (!screen)
            return Theme.background;
        switch (screen.status) {
        case CallScreen.Progress: return Theme.callInProgress;
        case CallScreen.Connecting:
        case CallScreen.Init: return Theme.callConnecting;
        case CallScreen.Ended:
        case CallScreen.Declined:
        case CallScreen.Busy: return Theme.callEnded;
        default: return Theme.background;
        }
    }
    background: Rectangle { color: view.screenColor }

    Component.onCompleted: {
        Qt.callLater(function() { view.openingNumber = ""; });
        if (closeDue)
            Qt.callLater(view.autoClose);
    }

    // Auto-close: with the route recorded, exactly this page goes and any
    // page over it stays; without, the top of the navigation goes. The
    // screen's sheets go with it.
    readonly property bool closeDue: screen !== null && screen.closeRequested && !closeWindows
    onCloseDueChanged: if (closeDue) Qt.callLater(view.autoClose)
    function autoClose() {
        if (!closeDue || retired)
            return;
        const stack = view.StackView.view;
        const recorded = callViewRoute !== "";
        const top = topSheet();
        screen.cancelClose();
        if (!recorded) {
            if (top)
                top.close();
            else if (stack)
                stack.pop();
            return;
        }
        dropSheets();
        removeRoute();
    }
    // A page opened over the screen (an SMS chat, a contact page) stays:
    // the stack cannot take out a page from under others, so the screen
    // steps out of sight and of the route history, and leaves as soon as
    // those pages have gone and it is on top again.
    property bool retired: false
    function removeRoute() {
        const stack = view.StackView.view;
        if (!stack)
            return;
        if (stack.currentItem === view) {
            stack.pop();
            return;
        }
        retired = true;
    }
    // Uncovered once retired, it shows the page under it as the page over it
    // slides away (no blank page), and then steps out at once.
    StackView.onActivating: {
        if (!retired)
            return;
        const stack = view.StackView.view;
        const below = stack && view.StackView.index > 0 ? stack.get(view.StackView.index - 1) : null;
        if (below)
            below.visible = true;
    }
    StackView.onActivated: {
        if (retired)
            Qt.callLater(function() {
                const stack = view.StackView.view;
                if (stack && stack.currentItem === view)
                    stack.pop(StackView.Immediate);
            });
    }
    opacity: retired ? 0 : 1
    // However the page goes, no sheet of it is left behind.
    StackView.onRemoved: dropSheets()
    Component.onDestruction: dropSheets()
    function dropSheets() {
        const left = sheets;
        sheets = [];
        for (let i = 0; i < left.length; ++i) {
            left[i].callView = null;
            left[i].destroy();
        }
    }
    function topSheet() {
        for (let i = sheets.length - 1; i >= 0; --i)
            if (sheets[i].visible)
                return sheets[i];
        return null;
    }
    // What the call bars ask of the page they stand on: this page is the
    // call screen, so their calls show here and no second one opens.
    function openCallView(number) {}
    readonly property int depth: StackView.view ? StackView.view.depth : 2
    readonly property string currentPageName: "CallView"
    function goBack() {
        if (screen)
            screen.cancelClose();
        const stack = view.StackView.view;
        if (!stack)
            return;
        if (screen && screen.powerDialerHeader)
            stack.pop();
        else
            stack.pop(stack.get(0));
    }

    // The sheets live in the window's overlay, over the page; they go with it.
    function openSheet(component, properties) {
        const sheet = component.createObject(Overlay.overlay, Object.assign({ callView: view }, properties || {}));
        sheets = sheets.concat([sheet]);
        sheet.closed.connect(function() {
            // Covered by a page pushed from it, it comes back when that goes;
            // dropped with the page, it is being destroyed already.
            if (sheet.covered || !sheet.callView)
                return;
            sheet.callView.sheets = sheet.callView.sheets.filter(function(s) { return s !== sheet; });
            sheet.destroy();
        });
        sheet.open();
        return sheet;
    }
    function openTransfer() {
        if (contactBook)
            contactBook.refreshEmployees();
        return openSheet(transferSheet);
    }
    function openNewCall() { return openSheet(newCallSheet); }
    function openDialer(underlying) {
        // The pad of a transfer sheet transfers; the controls row's sends tones.
        const transfers = underlying !== undefined && underlying !== null && underlying.transfers === true;
        return openSheet(dialerSheet, { underlying: underlying || null, popUnderlyingModalOnCall: !!underlying,
                                        transfers: transfers, sendsTones: !underlying });
    }
    function openCreateContact() { return openSheet(createContactSheet); }
    // The form for a new client made from the call's number, over the sheet
    // it was asked from; a save closes that sheet too.
    function createContact(sheet, args) {
        const form = navigation.openCreateContactPage(args.clientId, "", args.number, navigation.callFormOpener,
                                                      args.closesSheetBelow !== false, view.afterForm(sheet));
        if (form && sheet)
            sheet.cover();
        return form;
    }
    // The form that adds the call's number to the client chosen in a sheet.
    function addToClient(sheet, clientId, number) {
        const form = navigation.openAddToClientPage(clientId, number, navigation.callFormOpener, view.afterForm(sheet));
        if (form && sheet)
            sheet.cover();
        return form;
    }
    function editContact() {
        if (!screen)
            return null;
        return navigation.openEditContactPage(screen.contactId, screen.number, navigation.callFormOpener, null);
    }
    // After a form over a sheet: the sheet goes when the save says so, else
    // it shows again. The sheet may have gone with the page meanwhile.
    function afterForm(sheet) {
        return function(result, popsSheetBelow) {
            if (!sheet || sheet.covered !== true)
                return;
            if (result === true && popsSheetBelow)
                sheet.dismiss();
            else
                sheet.uncover();
        };
    }
    // The employee page of a colleague tapped in a transfer or new-call
    // sheet, in the sheet's mode; a number chosen there closes the sheet.
    function openEmployee(sheet, staffId, isSelf) {
        if (!sheet)
            return null;
        const stack = view.StackView.view;
        const page = navigation.openEmployeePage(staffId, isSelf, sheet.transfers === true, sheet.transfers !== true,
                                                   function() { sheet.dismiss(); });
        if (!page)
            return null;
        sheet.cover();
        // Back without a choice: the sheet shows again.
        const left = function() {
            if (!stack || stack.find(function(item) { return item === page; }) !== null)
                return;
            stack.depthChanged.disconnect(left);
            Qt.callLater(function() {
                if (sheet && sheet.covered === true)
                    sheet.uncover();
            });
        };
        if (stack)
            stack.depthChanged.connect(left);
        return page;
    }
    Component { id: transferSheet; TransferCallSheet {} }
    Component { id: newCallSheet; NewCallSheet {} }
    Component { id: dialerSheet; DialerSheet {} }
    Component { id: createContactSheet; CreateContactSheet {} }

    header: Rectangle {
        objectName: "callHeader"
        implicitHeight: 60 + callBarsView.preferredHeight
        color: view.screenColor
        Rectangle {
            id: strip
            objectName: "powerDialerHeader"
            visible: view.screen !== null && view.screen.powerDialerHeader
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 60
            color: Theme.callHeaderStrip
        }
        RowLayout {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 60
            spacing: 0
            ToolButton {
                objectName: "callBackButton"
                Layout.preferredWidth: 51
                Accessible.name: qsTr("Back")
                contentItem: MaterialIcon { name: "arrow_back_ios"; color: Theme.onCall; size: 24 }
                onClicked: view.goBack()
            }
            Rectangle {
                visible: strip.visible
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                Layout.margins: Sizes.spacingS
                color: Theme.callStripDivider
            }
            Loader {
                objectName: "powerDialerPanelHost"
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                active: strip.visible && view.powerDialer !== null
                sourceComponent: PowerDialerView { bloc: view.powerDialer; inCallHeader: true; navigator: view }
            }
            Item { Layout.fillWidth: true; visible: !strip.visible }
        }
        // The call bars of the main window stand here, showing the active
        // call's bar once the body is scrolled.
        Item {
            id: barsHost
            objectName: "callBarsHost"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: callBarsView.preferredHeight
            clip: true
            CoreWaitingCallListCallBarView {
                id: callBarsView
                objectName: "callScreenBars"
                width: barsHost.width
                voipState: view.voipState
                engine: view.callBars
                navigator: view
                showActiveCallBar: view.bottomBar
            }
        }
    }

    Flickable {
        id: body
        objectName: "callBody"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomArea.top }
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: view.scrolled(contentY)

        ColumnLayout {
            id: column
            width: body.width
            spacing: Sizes.spacingS
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(Sizes.dialerWidth, body.width)
                spacing: Sizes.spacingS
                ClientInfoView { objectName: "clientInfo"; Layout.fillWidth: true; screen: view.screen }
                CallerView { Layout.fillWidth: true; screen: view.screen }
                CallControls {
                    Layout.fillWidth: true
                    visible: view.active && !view.screen.listenIn
                    screen: view.screen
                    callView: view
                    showCategory: view.hasCategory
                    onToggleCategory: view.categoryOpen = !view.categoryOpen
                }
            }
            Loader {
                objectName: "categoryScope"
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingL
                Layout.rightMargin: Sizes.spacingL
                active: view.hasCategory
                // A new id gives a new controller; it outlives the block.
                sourceComponent: CallCategoryScope {
                    callId: view.categoryCallId
                    factory: view.callCards
                    open: view.categoryOpen
                    onCloseRequested: view.categoryOpen = false
                }
            }
            Loader {
                Layout.fillWidth: true
                active: view.debugLevel !== DebugLevel.None && view.active && view.audioStats !== null
                sourceComponent: AudioStatsOverlay { model: view.audioStats; callId: view.screen.callId }
            }
            Loader {
                Layout.fillWidth: true
                active: view.active
                sourceComponent: VistrelInfo { screen: view.screen; openingNumber: view.openingNumber; insight: view.vistrelInfo }
            }
        }
    }

    function scrolled(offset) {
        if (!active)
            return;
        if (offset > 50 && screen.status !== CallScreen.Ended)
            bottomBar = true;
        else if (offset < 30)
            bottomBar = false;
    }

    Column {
        id: bottomArea
        objectName: "callBottomArea"
        visible: view.active
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? implicitHeight : 0
        // The network-issue toast stands here during a call.
        NetworkIssuesCallToast {
            objectName: "networkToast"
            width: parent.width
        }
        Loader {
            width: parent.width
            active: view.active && (view.screen.status === CallScreen.Progress
                                    || view.screen.status === CallScreen.Connecting
                                    || view.screen.status === CallScreen.Init)
            sourceComponent: CallActionsMenu { screen: view.screen; callView: view }
        }
    }
}
