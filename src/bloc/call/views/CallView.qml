import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.CallCard
import Telvoy.Core
import Telvoy.PowerDialer
import Telvoy.Ui

// The call screen: the active call of the call engine, rebuilt from its state
// at every change; every action is an engine event or one of the screen's
// sheets. Pushed under the route name "CallView" with at most the number the
// opener knows; the controllers come from the main window's scope unless
// given. It closes itself when the engine asks, unless the window is closing.
Page {
    id: view
    objectName: "callView"
    readonly property string routeName: "CallView"
    property string number: ""

    readonly property var scope: typeof coreScope !== "undefined" ? coreScope : null
    property CallScreen screen: scope ? scope.callScreen : null
    property AudioStatsOverlayModel audioStats: scope ? scope.audioStats : null
    // The main window's controller: its close flow and the recorded call-screen route.
    property var core: scope ? scope.core : null
    property var dialer: scope ? scope.dialer : null
    property var powerDialer: scope ? scope.powerDialer : null
    property var contactBook: scope ? scope.contactBookBloc : null
    property var contactBookCalls: scope ? scope.contactBookCalls : null
    // Makes the in-call category controller of a call id; none: there is no
    // card source and no category button.
    property CallCardFactory callCards: scope ? scope.callCards : null
    // Opens the client form: open(kind, args) with kind "create" or "edit";
    // none until the client form exists (the sheet then shows its actions only).
    property var clientForm: scope ? scope.clientForm : null
    property int debugLevel: typeof appDebug !== "undefined" && appDebug ? appDebug.debugLevelCode : DebugLevel.None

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
    // sheet over it stays; without, the top of the navigation goes.
    readonly property bool closeDue: screen !== null && screen.closeRequested && !(core && core.closeWindows)
    onCloseDueChanged: if (closeDue) Qt.callLater(view.autoClose)
    function autoClose() {
        if (!closeDue)
            return;
        const stack = view.StackView.view;
        const recorded = core !== null && core.callViewRoute !== "";
        const top = topSheet();
        screen.cancelClose();
        if (!recorded && top) {
            top.close();
            return;
        }
        for (let i = 0; i < sheets.length; ++i)
            sheets[i].keepAfterPage();
        if (stack)
            stack.pop(stack.get(Math.max(0, view.StackView.index - 1)));
    }
    function topSheet() {
        for (let i = sheets.length - 1; i >= 0; --i)
            if (sheets[i].visible)
                return sheets[i];
        return null;
    }
    // The panel's next call shows on this same page.
    function openCallView(number) {}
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

    // The sheets live in the window's overlay, so that the auto-close can
    // leave one open behind the page.
    function openSheet(component, properties) {
        const sheet = component.createObject(Overlay.overlay, Object.assign({ callView: view }, properties || {}));
        sheets = sheets.concat([sheet]);
        sheet.closed.connect(function() {
            // The page may be gone; the sheet it left goes all the same.
            if (sheet.callView)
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
    function editContact() {
        if (typeof clientForm === "function" && screen)
            clientForm("edit", { crmIntegration: screen.crmIntegration, contactId: screen.contactId,
                                 number: screen.number, saveDisabled: false });
    }
    Component { id: transferSheet; TransferCallSheet {} }
    Component { id: newCallSheet; NewCallSheet {} }
    Component { id: dialerSheet; DialerSheet {} }
    Component { id: createContactSheet; CreateContactSheet {} }

    header: Rectangle {
        objectName: "callHeader"
        implicitHeight: 60 + barsHost.height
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
                Layout.margins: 8
                color: Qt.rgba(1, 1, 1, 0.3)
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
            property bool showActiveCallBar: view.bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: childrenRect.height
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
            spacing: 8
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(Sizes.dialerWidth, body.width)
                spacing: 8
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
                Layout.leftMargin: 16
                Layout.rightMargin: 16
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
                sourceComponent: VistrelInfo { screen: view.screen; openingNumber: view.openingNumber }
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
