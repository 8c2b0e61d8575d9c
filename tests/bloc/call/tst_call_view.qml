import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Call
import Telvoy.Call.Testing
import Telvoy.ContactBook
import Telvoy.ContactPage

TestCase {
    id: tc
    name: "CallView"
    width: 480
    height: 900
    when: windowShown
    visible: true

    CallScreenFixture { id: rig }
    // A real contact book over a fake platform, for the sheets' lists.
    ContactBookViewFixture { id: desk }

    // The contact pages and forms, as the main window opens them on the
    // navigation's requests: each is recorded and pushes a stand-in page;
    // the engine's opener is the object named "engine".
    QtObject {
        id: fakeForms
        property var calls: []
        property var onClosed: null
        property var closePicker: null
        function record(text, onClosed) {
            calls = calls.concat([text]);
            fakeForms.onClosed = onClosed || null;
            rig.navigation.opened(stack.push(otherPageC, {}, StackView.Immediate));
        }
        function name(opener) { return opener ? opener.objectName : String(opener); }
        // The form goes: a save (result true) or the agent's back (null).
        function close(result, popsSheetBelow) {
            stack.pop(StackView.Immediate);
            if (typeof onClosed === "function")
                onClosed(result, popsSheetBelow);
        }
        property Connections requests: Connections {
            target: rig.navigation
            function onCreateContactRequested(clientId, name, number, newClient, closesSheetBelow, opener, onClosed) {
                fakeForms.record("create(" + [clientId, name, number, fakeForms.name(opener), closesSheetBelow].join(",")
                                 + ")", onClosed);
            }
            function onEditContactRequested(clientId, number, opener, onClosed) {
                fakeForms.record("edit(" + [clientId, number, fakeForms.name(opener)].join(",") + ")", onClosed);
            }
            function onAddToClientRequested(clientId, number, opener, onClosed) {
                fakeForms.record("add(" + [clientId, number, fakeForms.name(opener)].join(",") + ")", onClosed);
            }
            function onEmployeePageRequested(staffId, isSelf, isTransferCall, isNewCall, closePicker) {
                fakeForms.closePicker = closePicker;
                fakeForms.record("employee(" + [staffId, isSelf, isTransferCall, isNewCall].join(",") + ")", null);
            }
        }
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Rectangle { objectName: "mainPage"; color: Theme.background }
    }
    MessageBarHost { id: host }

    Component {
        id: viewC
        CallView {
            screen: rig.screen
            audioStats: rig.audioStats
            closeWindows: rig.core.closeWindows
            callViewRoute: rig.core.callViewRoute
            dialer: rig.dialer
            powerDialer: null
            contactBook: null
            contactBookCalls: null
            callCards: null
            callBars: null
            vistrelInfo: null
            debugLevel: DebugLevel.None
            voipState: rig.voipState
            navigation: rig.navigation
        }
    }

    Component { id: otherPageC; Item { objectName: "otherPage" } }

    function init() {
        rig.clearCall();
        rig.setCloseCallView(false);
        rig.setUser({});
        rig.setAutoAnswer("", 0);
        rig.core.closeWindows = false;
        rig.core.callViewRoute = "CallView";
        rig.holdCards(false);
        // Every pad shows the one shared number.
        rig.dialer.changeNumber("");
        rig.clearEvents();
        fakeForms.calls = [];
        fakeForms.onClosed = null;
        fakeForms.closePicker = null;
        host.hide();
        Theme.mode = Theme.Light;
    }
    // The page under test and the sheets it opened (a sheet may outlive it).
    property var current: null
    property var openedSheets: []
    function cleanup() {
        for (const sheet of openedSheets)
            if (sheet && sheet.visible)
                sheet.close();
        // A closing sheet keeps its modal shade until it has gone.
        tryVerify(() => openedSheets.every(s => !s || !s.visible));
        openedSheets = [];
        // The page may have left by an animated pop: while the stack moves
        // it takes no clicks, and the next case's would be lost.
        tryCompare(stack, "busy", false);
        stack.pop(null, StackView.Immediate);
        current = null;
        wait(0);
    }
    function open(properties) {
        const view = stack.push(viewC, properties || {}, StackView.Immediate);
        current = view;
        view.sheetsChanged.connect(function() { tc.openedSheets = tc.openedSheets.concat(view.sheets); });
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    function shown(item, name) {
        const found = findChild(item, name);
        return found !== null && found.visible;
    }
    function shoot(item, name) {
        // The grab renders the window itself; waiting for a frame would wait
        // out its timeout whenever nothing has changed since the last one.
        item.Window.window.update(); waitForRendering(item);
        grabImage(tc).save(rig.screenshotPath(name));
    }
    function sheetNamed(name) {
        for (const sheet of openedSheets)
            if (sheet && sheet.objectName === name && sheet.opened)
                return sheet;
        return null;
    }
    // Chooses a category in the block's menu, as the agent does, and closes it.
    function pickCategory(view, name) {
        const picker = findChild(view, "categoryPicker");
        // The block may sit below the fold: the select's own taps are
        // tested with the control.
        picker.toggleMenu();
        tryVerify(() => picker.menuOpen);
        const list = findChild(picker, "categoryMenu").contentItem;
        let item = null;
        for (let i = 0; i < list.count && item === null; ++i) {
            list.currentIndex = i;
            if (list.currentItem.objectName === "categoryItem_" + name)
                item = list.currentItem;
        }
        verify(item !== null, name);
        mouseClick(item);
        picker.toggleMenu();
        const menu = findChild(picker, "categoryMenu");
        tryVerify(() => !menu.visible);
    }
    function click(item, name) {
        const button = findChild(item, name);
        verify(button, name);
        verify(button.visible, name + " shown");
        mouseClick(button);
    }

    // ---- The page and its colour -------------------------------------------

    function test_colourAndPartsByStatus_data() {
        return [
            { tag: "noCall", call: null, colour: Theme.background, controls: false, bottom: false },
            { tag: "init", call: { status: "init", type: "outgoing" }, colour: Theme.callConnecting, controls: true, bottom: true },
            { tag: "connecting", call: { status: "connecting" }, colour: Theme.callConnecting, controls: true, bottom: true },
            { tag: "progress", call: { status: "progress" }, colour: Theme.callInProgress, controls: true, bottom: true },
            { tag: "held", call: { status: "progress", held: true }, colour: Theme.callInProgress, controls: true, bottom: true },
            { tag: "ended", call: { status: "ended" }, colour: Theme.callEnded, controls: true, bottom: true },
            { tag: "busy", call: { status: "busy" }, colour: Theme.callEnded, controls: true, bottom: true },
            { tag: "listenIn", call: { status: "progress", type: "listenIn" }, colour: Theme.callInProgress, controls: false, bottom: true }
        ];
    }
    function test_colourAndPartsByStatus(row) {
        if (row.call)
            rig.setCall(row.call);
        const view = open();
        compare(Qt.colorEqual(view.background.color, row.colour), true, String(view.background.color));
        compare(shown(view, "callControls"), row.controls);
        compare(shown(view, "callBottomArea"), row.bottom);
        compare(shown(view, "vistrelInfo"), row.call !== null);
        compare(shown(view, "audioStatsOverlay"), false);
        // The menu shows only while the call is set up or in conversation.
        const menu = row.call !== null && ["init", "connecting", "progress"].indexOf(row.call.status) >= 0;
        compare(shown(view, "callActionsMenu"), menu);
        if (!row.call)
            compare(findChild(view, "callName").text, "");
    }

    function test_listenInOffersOnlyMuteAndHangUp() {
        rig.setUser({ campaigns: true, powerDialerAccess: true });
        rig.setCall({ status: "progress", type: "listenIn", reportsUniqueId: "u-1" });
        const view = open({ callCards: rig.callCards });
        for (const name of ["smsButton", "transferButton", "pauseButton", "categoryButton", "callControls", "powerDialerHeader"])
            compare(shown(view, name), false, name);
        verify(shown(view, "hangUpCallButton"));
        verify(shown(view, "muteButton"));
    }

    function test_powerDialerHeaderNeedsBothFlagsAndAnOrdinaryCall_data() {
        return [
            { tag: "both", campaigns: true, access: true, type: "outgoing", shown: true },
            { tag: "powerDialerCall", campaigns: true, access: true, type: "powerDialer", shown: true },
            { tag: "noCampaigns", campaigns: false, access: true, type: "outgoing", shown: false },
            { tag: "noAccess", campaigns: true, access: false, type: "outgoing", shown: false },
            { tag: "listenIn", campaigns: true, access: true, type: "listenIn", shown: false }
        ];
    }
    function test_powerDialerHeaderNeedsBothFlagsAndAnOrdinaryCall(row) {
        rig.setUser({ campaigns: row.campaigns, powerDialerAccess: row.access });
        rig.setCall({ status: "progress", type: row.type });
        const view = open();
        compare(shown(view, "powerDialerHeader"), row.shown);
    }

    // ---- The category block -------------------------------------------------

    function test_categoryButtonOnlyWithACategoryCallId_data() {
        return [
            { tag: "connected", call: { status: "progress", reportsUniqueId: "u-1" }, button: true },
            { tag: "held", call: { status: "progress", held: true, reportsUniqueId: "u-1" }, button: true },
            { tag: "listenIn", call: { status: "progress", type: "listenIn", reportsUniqueId: "u-1" }, button: false },
            { tag: "ringing", call: { status: "connecting", reportsUniqueId: "u-1" }, button: false },
            { tag: "unknownId", call: { status: "progress", type: "outgoing" }, button: false }
        ];
    }
    function test_categoryButtonOnlyWithACategoryCallId(row) {
        rig.setCall(row.call);
        const view = open({ callCards: rig.callCards });
        compare(shown(view, "categoryButton"), row.button);
    }

    function test_noCardSourceNoCategoryButton() {
        rig.setCall({ status: "progress", reportsUniqueId: "u-1" });
        const view = open();
        verify(shown(view, "callControls"));
        compare(shown(view, "categoryButton"), false);
    }

    function test_theBlockClosesWhenTheIdChangesAndANewControllerLoadsTheOtherCard() {
        rig.setCall({ status: "progress", reportsUniqueId: "u-1" });
        const view = open({ callCards: rig.callCards });
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        shoot(view, "call_category_block_light");
        rig.setCall({ id: "c2", status: "progress", reportsUniqueId: "u-2" });
        tryVerify(() => !shown(view, "callCategoryBlock"));
        compare(view.categoryOpen, false);
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        verify(rig.cardCalls.indexOf("card u-2") >= 0, rig.cardCalls);
        // Reopening the same call's block keeps its controller: no second load.
        const loads = rig.cardCalls.filter(c => c === "card u-2").length;
        click(view, "categoryCloseButton");
        tryVerify(() => !shown(view, "callCategoryBlock"));
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        compare(rig.cardCalls.filter(c => c === "card u-2").length, loads);
    }

    function test_categoryFormFollowsTheController() {
        rig.setCall({ status: "progress", reportsUniqueId: "u-1" });
        const view = open({ callCards: rig.callCards });
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        const saveCategories = findChild(view, "saveCategoriesButton");
        const saveComment = findChild(view, "saveCommentButton");
        const field = findChild(view, "commentField");
        compare(saveCategories.enabled, false);
        pickCategory(view, "Support");
        tryCompare(saveCategories, "enabled", true);
        // Spaces keep "Add comment" off.
        field.text = "   ";
        tryCompare(saveComment, "enabled", false);
        field.text = "Wants a callback";
        tryCompare(saveComment, "enabled", true);
        // Saving disables everything.
        rig.holdCards(true);
        mouseClick(saveComment);
        tryCompare(saveCategories, "enabled", false);
        compare(saveComment.enabled, false);
        compare(field.enabled, false);
        rig.holdCards(false);
        rig.releaseCards();
        tryCompare(field, "text", "");
        verify(field.enabled);
        // An error under its button, cleared by a later success.
        rig.failNextCardSave("Server error");
        mouseClick(saveCategories);
        tryVerify(() => shown(view, "categoriesSaveError"));
        compare(findChild(view, "categoriesSaveError").text, "Server error");
        mouseClick(saveCategories);
        tryVerify(() => !shown(view, "categoriesSaveError"));
        shoot(view, "call_category_block_saved_light");
    }

    function test_closingDuringASaveDiscardsAfterIt() {
        rig.setCall({ status: "progress", reportsUniqueId: "u-1" });
        const view = open({ callCards: rig.callCards });
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        findChild(view, "commentField").text = "draft";
        pickCategory(view, "Spam");
        tryCompare(findChild(view, "saveCategoriesButton"), "enabled", true);
        rig.holdCards(true);
        mouseClick(findChild(view, "saveCategoriesButton"));
        click(view, "categoryCloseButton");
        tryVerify(() => !shown(view, "callCategoryBlock"));
        rig.holdCards(false);
        rig.releaseCards();
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        tryCompare(findChild(view, "commentField"), "text", "");
        verify(findChild(view, "categoryPicker").selectedCategories.indexOf("Spam") >= 0, "the save went through");
        compare(findChild(view, "saveCategoriesButton").enabled, false);
    }

    function test_aLoadErrorOffersRetry() {
        rig.failNextCardLoad();
        rig.setCall({ status: "progress", reportsUniqueId: "u-9" });
        const view = open({ callCards: rig.callCards });
        click(view, "categoryButton");
        tryVerify(() => shown(view, "categoryRetryButton"));
        verify(findChild(view, "categoryError").text !== "");
        rig.holdCards(true);
        click(view, "categoryRetryButton");
        tryVerify(() => shown(view, "categoryLoading"));
        rig.holdCards(false);
        rig.releaseCards();
        tryVerify(() => shown(view, "saveCategoriesButton"));
    }

    // ---- Auto-close and back -------------------------------------------------

    function test_autoClose_data() {
        return [
            { tag: "recordedRoute", route: "CallView", sheet: false, closing: false, pageGoes: true, sheetStays: false },
            // A sheet of the screen goes with it.
            { tag: "recordedRouteUnderASheet", route: "CallView", sheet: true, closing: false, pageGoes: true, sheetStays: false },
            { tag: "noRouteUnderASheet", route: "", sheet: true, closing: false, pageGoes: false, sheetStays: false },
            { tag: "noRoute", route: "", sheet: false, closing: false, pageGoes: true, sheetStays: false },
            { tag: "windowClosing", route: "CallView", sheet: false, closing: true, pageGoes: false, sheetStays: false }
        ];
    }
    function test_autoClose(row) {
        rig.setCall({ status: "progress" });
        rig.core.callViewRoute = row.route;
        rig.core.closeWindows = row.closing;
        const view = open();
        if (row.sheet) {
            click(view, "newCallButton");
            tryVerify(() => sheetNamed("newCallSheet") !== null);
        }
        rig.clearEvents();
        rig.setCloseCallView(true);
        if (row.closing) {
            wait(50);
            compare(stack.depth, 2);
            compare(rig.events.length, 0);
            return;
        }
        tryVerify(() => rig.events.indexOf("CloseCallView(false)") >= 0);
        rig.setCloseCallView(false);
        tryCompare(stack, "depth", row.pageGoes ? 1 : 2);
        compare(sheetNamed("newCallSheet") !== null, row.sheetStays);
    }

    // A page opened over the screen (an SMS chat) stays when the screen
    // closes itself; back from it is the page under the screen, which shows
    // as the page over it slides away (not the closed screen, blank). Without
    // a recorded route the top page goes instead.
    function test_autoCloseUnderAPage_data() {
        return [
            { tag: "recordedRoute", route: "CallView", depthAfterClose: 3, depthAfterBack: 1 },
            { tag: "noRoute", route: "", depthAfterClose: 2, depthAfterBack: 2 }
        ];
    }
    function test_autoCloseUnderAPage(row) {
        rig.setCall({ status: "progress" });
        rig.core.callViewRoute = row.route;
        // Both pages slide in, as in the program: each hides what it covers.
        const view = stack.push(viewC, {});
        current = view;
        tryCompare(stack, "busy", false);
        const chat = stack.push(otherPageC, {});
        tryCompare(stack, "busy", false);
        verify(!stack.get(0).visible, "the main page is hidden under the pages over it");
        rig.clearEvents();
        rig.setCloseCallView(true);
        tryVerify(() => rig.events.indexOf("CloseCallView(false)") >= 0);
        rig.setCloseCallView(false);
        tryCompare(stack, "depth", row.depthAfterClose);
        if (row.depthAfterClose === 3) {
            compare(stack.currentItem, chat, "the page over the screen stays on top");
            compare(view.routeName, "", "the screen left the route history");
            stack.pop();
            verify(stack.busy, "the page over the screen slides away");
            const main = stack.get(0);
            verify(main.visible, "the main page shows under the page that slides away");
            compare(view.opacity, 0, "the closed screen shows nothing");
        }
        tryCompare(stack, "depth", row.depthAfterBack);
        if (row.depthAfterBack === 1)
            compare(stack.currentItem.objectName, "mainPage");
        else
            compare(stack.currentItem, view);
    }

    // However the screen goes, no sheet of it is left behind.
    function test_theSheetsGoWithTheScreen_data() {
        return [
            { tag: "transfer", button: "transferButton", sheet: "transferSheet" },
            { tag: "createContact", button: "contactButton", sheet: "createContactSheet" }
        ];
    }
    function test_theSheetsGoWithTheScreen(row) {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, row.button);
        tryVerify(() => sheetNamed(row.sheet) !== null);
        const sheets = view.sheets.slice();
        stack.pop(StackView.Immediate);
        tryVerify(() => sheetNamed(row.sheet) === null);
        // Destroyed, not only hidden.
        tryVerify(() => sheets.every(s => !s || s.objectName === undefined));
        openedSheets = [];
        keyClick(Qt.Key_Escape);
        compare(stack.currentItem.objectName, "mainPage");
    }

    function test_backDuringTheWaitCancelsTheClose_data() {
        return [
            { tag: "plain", dialer: false, depth: 1 },
            // One route back, to the page that opened it.
            { tag: "powerDialerHeader", dialer: true, depth: 2 }
        ];
    }
    function test_backDuringTheWaitCancelsTheClose(row) {
        rig.setUser({ campaigns: row.dialer, powerDialerAccess: row.dialer });
        rig.setCall({ status: "ended" });
        stack.push(otherPageC, {}, StackView.Immediate);
        const view = open();
        click(view, "callBackButton");
        compare(rig.events, ["CloseCallView(false)"]);
        tryCompare(stack, "depth", row.depth);
    }

    // ---- Scrolling -----------------------------------------------------------

    function test_theCompactBarFollowsTheScrollWithAGap() {
        rig.setCall({ status: "progress" });
        const view = open();
        const body = findChild(view, "callBody");
        view.scrolled(60);
        verify(view.bottomBar);
        view.scrolled(40);
        verify(view.bottomBar, "kept between 30 and 50");
        view.scrolled(29);
        verify(!view.bottomBar);
        rig.setCall({ status: "ended" });
        view.scrolled(60);
        verify(!view.bottomBar, "an ended call shows no compact bar");
        verify(body);
    }

    // ---- Who is on the line -------------------------------------------------

    function iconNamed(item, name) {
        if (!item)
            return null;
        if (item.name === name && item.size !== undefined)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = iconNamed(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }
    // The autocallback mark of the call bars, with its icon.
    function test_anAutocallbackCallCarriesTheMark_data() {
        return [{ tag: "autocallback", autocallback: true }, { tag: "ordinary", autocallback: false }];
    }
    function test_anAutocallbackCallCarriesTheMark(row) {
        rig.setCall({ status: "progress", autocallback: row.autocallback });
        const view = open();
        const badge = findChild(view, "autocallbackBadge");
        verify(badge);
        compare(badge.visible, row.autocallback);
        verify(iconNamed(badge, "autorenew") !== null, "the badge carries its icon");
    }

    // A party of 5 characters or fewer (an internal line) is not shown; a
    // longer one is shown in its display form.
    function test_nameAndParties_data() {
        const formatted = "+380 44 555 1234";
        return [
            { tag: "clientName", call: { clientName: "Marta Levchenko", from: "+380445551234" },
              name: "Marta Levchenko", from: formatted, to: "", label: "From: demo" },
            { tag: "numberWithoutAName", call: { from: "+380445551234", to: "1001" },
              name: formatted, from: formatted, to: "", label: "To: demo" },
            { tag: "fiveCharactersHidden", call: { from: "12345", to: "10011" },
              name: formatted, from: "", to: "", label: "To: demo" },
            { tag: "sixCharactersShown", call: { from: "123456", to: "+380445551234" },
              name: formatted, from: "+1 234-56", to: formatted, label: "To: demo" }
        ];
    }
    function test_nameAndParties(row) {
        rig.setCall(Object.assign({ status: "progress" }, row.call));
        const view = open();
        compare(findChild(view, "callName").text, row.name);
        compare(findChild(view, "callName").truncated, false, "a name that fits is not cut");
        compare(findChild(view, "callLineLabel").text, row.label);
        for (const [name, text] of [["callFrom", row.from], ["callTo", row.to]]) {
            compare(findChild(view, name).text, text, name);
            compare(shown(view, name), text !== "", name);
        }
    }

    // What a far party or the platform calls itself is shown as written: a
    // label that read it as markup would draw "x" in bold and fetch the image.
    Component { id: plainProbeC; Text { textFormat: Text.PlainText } }
    function drawnAsWritten(label) {
        const probe = createTemporaryObject(plainProbeC, tc, { text: label.text, font: label.font });
        return Math.abs(label.implicitWidth - probe.implicitWidth) < 1;
    }
    function test_outsideTextIsShownAsWritten_data() {
        const markup = "<b>x</b><img src=\"http://127.0.0.1:1/x\">";
        return [
            { tag: "sipDisplayName", call: { number: markup }, label: "callName" },
            { tag: "clientName", call: { clientName: markup }, label: "callName" },
            { tag: "from", call: { from: markup }, label: "callFrom" },
            { tag: "forwardingScheme", call: { forwardingScheme: markup }, label: "forwardingSchemeText" }
        ];
    }
    function test_outsideTextIsShownAsWritten(row) {
        rig.setCall(Object.assign({ status: "progress" }, row.call));
        const view = open();
        const label = findChild(view, row.label);
        verify(label, row.label);
        compare(label.text, "<b>x</b><img src=\"http://127.0.0.1:1/x\">");
        verify(drawnAsWritten(label), row.label + " drawn as markup");
    }

    function test_copyGivesThePlusAndTheDigits() {
        rig.setCall({ status: "progress", number: "+380 (44) 555-12-34" });
        const view = open();
        click(view, "copyNumberButton");
        compare(rig.clipboard(), "+380445551234");
        tryVerify(() => host.current && host.current.message === "Number copied to clipboard");
    }

    // ---- The actions menu ------------------------------------------------------

    function test_actions_data() {
        return [
            { tag: "mute", call: { status: "progress" }, button: "muteButton", events: ["Unhold(c1)", "Mute(c1,false)"] },
            { tag: "unmute", call: { status: "progress", muted: true }, button: "unmuteButton", events: ["Unmute(c1,false)"] },
            { tag: "pause", call: { status: "progress" }, button: "pauseButton", events: ["Unmute(c1,false)", "Hold(c1)"] },
            { tag: "play", call: { status: "progress", held: true }, button: "playButton", events: ["Unhold(c1)"] },
            { tag: "hangUpConnected", call: { status: "progress" }, button: "hangUpCallButton", events: ["End(c1,false)"] },
            { tag: "hangUpInit", call: { status: "init", type: "outgoing" }, button: "hangUpCallButton", events: ["Decline(c1,true)"] },
            { tag: "hangUpConnecting", call: { status: "connecting", type: "outgoing" }, button: "hangUpCallButton", events: ["End(c1,false)"] },
            { tag: "declineRinging", call: { status: "connecting", type: "incoming" }, button: "hangUpCallButton", events: ["Decline(c1,true)"] },
            { tag: "pickUp", call: { status: "connecting", type: "incoming" }, button: "pickUpButton", events: ["Accept(c1,true)"] }
        ];
    }
    function test_actions(row) {
        rig.setCall(row.call);
        const view = open();
        click(view, row.button);
        compare(rig.events, row.events);
    }

    function test_pickUpIsRingedOnlyUnderAutoAnswer() {
        rig.setCall({ status: "connecting", type: "incoming" });
        const view = open();
        const ring = findChild(view, "pickUpHost");
        compare(ring.hasProgress, false);
        rig.setAutoAnswer("c1", 0.4);
        tryCompare(ring, "hasProgress", true);
        compare(ring.progress, 0.4);
        shoot(view, "call_ringing_auto_answer_light");
        rig.setAutoAnswer("other", 0.4);
        tryCompare(ring, "hasProgress", false);
        // Ringing in: no SMS, transfer, mute or pause.
        for (const name of ["smsButton", "transferButton", "muteButton", "pauseButton"])
            compare(shown(view, name), false, name);
    }

    function test_contactButtonForCrmUsersOnlyAlerts() {
        rig.setUser({ crm: true });
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "contactButton");
        tryVerify(() => host.current && host.current.message === "Not implement");
        compare(sheetNamed("createContactSheet"), null);
    }

    function test_smsFilesTheChatUnderTheVisitorsIdOnlyForFullNumbers_data() {
        return [
            { tag: "fullNumber", number: "+380 44 555-12-34", opened: "Sms(g-1,+380445551234)" },
            { tag: "shortNumber", number: "103", opened: "Sms(,103)" }
        ];
    }
    function test_smsFilesTheChatUnderTheVisitorsIdOnlyForFullNumbers(row) {
        rig.setCall({ status: "progress", number: row.number, clientId: "g-1" });
        const view = open();
        click(view, "smsButton");
        compare(rig.events, [row.opened]);
    }

    function test_createContactSheetGoesToSelectingAndBack() {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "contactButton");
        tryVerify(() => sheetNamed("createContactSheet") !== null);
        const sheet = sheetNamed("createContactSheet");
        click(sheet.contentItem, "addToExistingAction");
        verify(sheet.selecting);
        click(sheet.contentItem, "createContactBack");
        verify(!sheet.selecting);
        verify(shown(sheet.contentItem, "createNewContactAction"));
    }

    // ---- The contact forms ------------------------------------------------------

    // A screen whose opener forgot the contact forms does not load, instead
    // of showing contact buttons that do nothing; given them, it does.
    Component { id: loaderC; Loader { visible: false } }
    function test_withoutTheContactFormsTheScreenDoesNotLoad() {
        const url = "qrc:/qt/qml/Telvoy/Call/CallView.qml";
        const given = { screen: rig.screen, audioStats: rig.audioStats, closeWindows: false, callViewRoute: "CallView",
                        dialer: rig.dialer, powerDialer: null, contactBook: null, contactBookCalls: null,
                        callCards: null, callBars: null, vistrelInfo: null, voipState: rig.voipState };
        const loader = createTemporaryObject(loaderC, tc);
        ignoreWarning(/.*Required property navigation was not initialized.*/);
        loader.setSource(url, given);
        tryCompare(loader, "status", Loader.Error);
        compare(loader.item, null, "a screen without the contact forms is not made");
        given.navigation = rig.navigation;
        loader.setSource(url, given);
        tryCompare(loader, "status", Loader.Ready);
        compare(loader.item.navigation, rig.navigation);
        loader.active = false;
    }

    // Each form names the call engine as its opener, so that a saved client
    // names the call; the web visitor's id goes only with a full number.
    function test_theFormsOpenWithTheEngineAsOpener_data() {
        return [
            { tag: "create", call: { number: "+380445551234", clientId: "g-1" }, action: "createNewContactAction",
              opened: "create(g-1,,+380445551234,engine,true)" },
            { tag: "createForAnInternalNumber", call: { number: "103", clientId: "g-1" }, action: "createNewContactAction",
              opened: "create(,,103,engine,true)" },
            { tag: "addToExisting", call: { number: "+380445551234" }, action: "addToExisting",
              opened: "add(7,+380445551234,engine)" },
            { tag: "edit", call: { number: "+380445551234", contactId: 18 }, action: "",
              opened: "edit(18,+380445551234,engine)" }
        ];
    }
    function test_theFormsOpenWithTheEngineAsOpener(row) {
        desk.start(0, 0);
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
        rig.setCall(Object.assign({ status: "progress" }, row.call));
        const view = open({ contactBook: desk.bloc, contactBookCalls: desk.calls });
        click(view, "contactButton");
        if (row.action === "") {
            compare(fakeForms.calls, [row.opened]);
            compare(sheetNamed("createContactSheet"), null, "an edit opens no sheet");
            return;
        }
        tryVerify(() => sheetNamed("createContactSheet") !== null);
        const sheet = sheetNamed("createContactSheet");
        if (row.action === "addToExisting") {
            click(sheet.contentItem, "addToExistingAction");
            let book = null;
            tryVerify(() => (book = findChild(sheet.contentItem, "addToExistingContactBook")) !== null);
            book.addToExistingClient(7, row.call.number);
        } else {
            click(sheet.contentItem, row.action);
        }
        compare(fakeForms.calls, [row.opened]);
        tryVerify(() => !sheet.visible, 5000, "the sheet steps aside for the form");
    }

    // After the form: a save that closes the sheet below takes the sheet
    // along; otherwise the sheet shows again, as it was.
    function test_theSheetAfterTheForm_data() {
        return [
            { tag: "saved", result: true, popsSheetBelow: true, sheetBack: false },
            { tag: "savedKeepingTheSheet", result: true, popsSheetBelow: false, sheetBack: true },
            { tag: "leftWithoutSaving", result: null, popsSheetBelow: false, sheetBack: true }
        ];
    }
    function test_theSheetAfterTheForm(row) {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "contactButton");
        tryVerify(() => sheetNamed("createContactSheet") !== null);
        const sheet = sheetNamed("createContactSheet");
        click(sheet.contentItem, "createNewContactAction");
        tryVerify(() => !sheet.visible);
        fakeForms.close(row.result, row.popsSheetBelow);
        if (row.sheetBack) {
            tryVerify(() => sheetNamed("createContactSheet") === sheet);
            verify(shown(sheet.contentItem, "createNewContactAction"));
        } else {
            tryVerify(() => view.sheets.length === 0);
        }
    }

    // A colleague tapped in the transfer or new-call sheet opens in the
    // sheet's mode; back shows the sheet again, a number chosen there closes it.
    function test_employeePagesFromTheSheets_data() {
        return [
            { tag: "transfer", button: "transferButton", sheet: "transferSheet", book: "transferContactBook",
              opened: "employee(s-7,false,true,false)" },
            { tag: "newCall", button: "newCallButton", sheet: "newCallSheet", book: "newCallContactBook",
              opened: "employee(s-7,false,false,true)" }
        ];
    }
    function test_employeePagesFromTheSheets(row) {
        desk.start(0, 0);
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
        rig.setCall({ status: "progress" });
        const view = open({ contactBook: desk.bloc, contactBookCalls: desk.calls });
        for (const chosen of [false, true]) {
            click(view, row.button);
            tryVerify(() => sheetNamed(row.sheet) !== null);
            const sheet = sheetNamed(row.sheet);
            let book = null;
            tryVerify(() => (book = findChild(sheet.contentItem, row.book)) !== null);
            fakeForms.calls = [];
            book.openEmployeePage("s-7", false);
            compare(fakeForms.calls, [row.opened]);
            tryVerify(() => !sheet.visible, 5000, "the sheet steps aside for the page");
            stack.pop(StackView.Immediate);
            if (chosen) {
                fakeForms.closePicker();
                tryVerify(() => view.sheets.length === 0, 5000, "a choice closes the sheet");
            } else {
                tryVerify(() => sheetNamed(row.sheet) === sheet, 5000, "back shows the sheet again");
                sheet.close();
                tryVerify(() => view.sheets.length === 0);
            }
        }
    }

    // ---- The call bars under the header ---------------------------------------------

    // A second call ringing in shows its bar on the screen at once; the
    // conversation's own bar only once the body is scrolled. The header keeps
    // the room the bars take.
    function test_callBarsUnderTheHeader_data() {
        return [
            { tag: "oneCall", ringing: false, scrolled: false, bars: [], height: 0 },
            { tag: "oneCallScrolled", ringing: false, scrolled: true, bars: ["activeCallBar"], height: 60 },
            { tag: "secondRinging", ringing: true, scrolled: false, bars: ["callingCallBar"], height: 60 },
            { tag: "secondRingingScrolled", ringing: true, scrolled: true, bars: ["activeCallBar", "callingCallBar"],
              height: 120 }
        ];
    }
    function test_callBarsUnderTheHeader(row) {
        rig.setCall({ status: "progress", clientName: "Marta Levchenko" });
        if (row.ringing)
            rig.addRingingCall({ clientName: "Ivan Petrenko" });
        const view = open();
        if (row.scrolled)
            view.scrolled(60);
        const host = findChild(view.header, "callBarsHost");
        tryCompare(host, "height", row.height);
        compare(view.header.height, 60 + row.height);
        for (const name of ["activeCallBar", "callingCallBar", "waitingCallsBar"])
            compare(shown(host, name), row.bars.indexOf(name) >= 0, name);
        if (row.ringing)
            compare(findChild(host, "callingCallName").text, "Ivan Petrenko");
        if (row.tag === "secondRingingScrolled")
            shoot(view, "call_bars_on_the_call_screen_light");
    }

    // ---- The sheets --------------------------------------------------------------

    function test_transferRefreshesTheEmployeesFirst() {
        desk.start(0, 0);
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
        const before = desk.staffRequests();
        rig.setCall({ status: "progress" });
        const view = open({ contactBook: desk.bloc, contactBookCalls: desk.calls });
        click(view, "transferButton");
        tryVerify(() => desk.staffRequests() > before, 5000, "the colleagues are asked for again");
        tryVerify(() => sheetNamed("transferSheet") !== null);
    }

    // Each opening starts with an empty search, even after the contact book
    // took the last sheet's search text.
    function test_searchStartsEmptyEachTime_data() {
        return [
            { tag: "transfer", button: "transferButton", sheet: "transferSheet" },
            { tag: "newCall", button: "newCallButton", sheet: "newCallSheet" }
        ];
    }
    function test_searchStartsEmptyEachTime(row) {
        desk.start(0, 0);
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
        rig.setCall({ status: "progress" });
        const view = open({ contactBook: desk.bloc, contactBookCalls: desk.calls });
        for (const round of ["first", "second"]) {
            click(view, row.button);
            tryVerify(() => sheetNamed(row.sheet) !== null, 5000, round);
            const sheet = sheetNamed(row.sheet);
            let field = null;
            tryVerify(() => (field = findChild(sheet.contentItem, "employeesSearch")) !== null && field.visible,
                      5000, round);
            compare(field.text, "", round);
            field.forceActiveFocus();
            for (const k of "Ann")
                keyClick(k);
            compare(field.text, "Ann", round);
            desk.advance(750);
            tryCompare(desk.bloc, "search", "Ann");
            sheet.close();
            tryVerify(() => openedSheets.every(s => !s || !s.visible), 5000, round);
        }
    }

    function padOf(sheet) { return findChild(sheet.contentItem, "dialerView"); }
    function dial(pad, digits) {
        for (const d of digits)
            mouseClick(findChild(pad, "dialKey_" + d));
    }

    function test_thePadOfTheTransferSheetTransfersAndClosesBothSheets() {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "transferButton");
        tryVerify(() => sheetNamed("transferSheet") !== null);
        click(sheetNamed("transferSheet").contentItem, "transferDialpadButton");
        tryVerify(() => sheetNamed("dialerSheet") !== null);
        const pad = padOf(sheetNamed("dialerSheet"));
        dial(pad, "1003");
        shoot(view, "call_transfer_pad_light");
        rig.clearEvents();
        pad.placeCall();
        compare(rig.events, ["BlindTransfer(1003,false)"]);
        compare(rig.dialled, [], "no new call is placed");
        compare(rig.tones, "", "a transfer number sends no tones");
        tryVerify(() => sheetNamed("dialerSheet") === null && sheetNamed("transferSheet") === null);
    }

    function test_thePadOfTheNewCallSheetCallsAndClosesBoth() {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "newCallButton");
        tryVerify(() => sheetNamed("newCallSheet") !== null);
        click(sheetNamed("newCallSheet").contentItem, "newCallDialpadButton");
        tryVerify(() => sheetNamed("dialerSheet") !== null);
        const pad = padOf(sheetNamed("dialerSheet"));
        dial(pad, "1004");
        pad.placeCall();
        compare(rig.dialled, ["1004"]);
        tryVerify(() => sheetNamed("dialerSheet") === null && sheetNamed("newCallSheet") === null);
    }

    function test_thePadOfTheControlsRowSendsTones() {
        rig.setCall({ status: "progress" });
        const view = open();
        click(view, "dialpadButton");
        tryVerify(() => sheetNamed("dialerSheet") !== null);
        dial(padOf(sheetNamed("dialerSheet")), "12#");
        tryCompare(rig, "tones", "12#");
    }

    // ---- The statistics overlay ---------------------------------------------

    function test_overlayOnlyAboveDebugLevelNoneAndOnlyTheActiveCalls() {
        rig.setCall({ status: "progress" });
        let view = open();
        compare(shown(view, "audioStatsOverlay"), false);
        compare(rig.statsListeners, 0, "nothing listens at debug level none");
        stack.pop(null, StackView.Immediate);
        view = open({ debugLevel: DebugLevel.Admin });
        tryVerify(() => shown(view, "audioStatsOverlay"));
        compare(rig.statsListeners, 1);
        tryCompare(findChild(view, "statsRow_Status"), "value", "waiting...");
        rig.pollStats("other", 5, 0.2);
        tryCompare(findChild(view, "statsRow_Status"), "value", "waiting...");
        rig.pollStats("c1", 42, 0.01);
        tryVerify(() => findChild(view, "statsRow_Recv packets") !== null);
        compare(findChild(view, "statsRow_Recv packets").value, "42");
        verify(findChild(view, "statsRow_Mic level").warn);
        shoot(view, "call_audio_stats_light");
    }

    function test_overlayMarksAQuietMicrophone_data() {
        return [
            { tag: "atTheLimit", level: 0.01, value: "0.010", warn: true },
            { tag: "above", level: 0.011, value: "0.011", warn: false }
        ];
    }
    function test_overlayMarksAQuietMicrophone(row) {
        rig.setCall({ status: "progress" });
        const view = open({ debugLevel: DebugLevel.Admin });
        rig.pollStats("c1", 42, row.level);
        tryVerify(() => findChild(view, "statsRow_Mic level") !== null);
        const mic = findChild(view, "statsRow_Mic level");
        compare(mic.value, row.value);
        compare(mic.warn, row.warn);
    }

    // ---- Pictures of the screen in both themes ------------------------------------

    function test_screenshots_data() {
        return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }];
    }
    function test_screenshots(row) {
        Theme.mode = row.mode;
        rig.setUser({ host: "Demo project" });
        rig.setCall({ status: "connecting", type: "incoming", clientName: "Marta Levchenko", from: "+380445551234", to: "1001" });
        let view = open();
        shoot(view, "call_ringing_" + row.tag);
        rig.setCall({ status: "progress", clientName: "Marta Levchenko", from: "+380445551234", to: "1001", reportsUniqueId: "u-1" });
        shoot(view, "call_connected_" + row.tag);
        rig.setCall({ status: "progress", held: true, muted: true, clientName: "Marta Levchenko", reportsUniqueId: "u-1" });
        shoot(view, "call_held_" + row.tag);
        stack.pop(null, StackView.Immediate);
        view = open({ callCards: rig.callCards, debugLevel: DebugLevel.Admin });
        click(view, "categoryButton");
        tryVerify(() => shown(view, "saveCategoriesButton"));
        rig.pollStats("c1", 420, 0.2);
        shoot(view, "call_category_and_stats_" + row.tag);
        // Every sheet of the screen, one at a time.
        for (const [button, name, shot] of [["newCallButton", "newCallSheet", "call_new_call_sheet_"],
                                            ["transferButton", "transferSheet", "call_transfer_sheet_"],
                                            ["dialpadButton", "dialerSheet", "call_dialer_sheet_"],
                                            ["contactButton", "createContactSheet", "call_create_contact_sheet_"]]) {
            click(view, button);
            tryVerify(() => sheetNamed(name) !== null, 5000, name);
            shoot(view, shot + row.tag);
            sheetNamed(name).close();
            tryVerify(() => openedSheets.every(s => !s || !s.visible), 5000, name + " closed");
        }
    }
}
