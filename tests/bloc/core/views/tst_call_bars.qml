import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Core
import Telvoy.Core.Testing
import Telvoy.Ui

// The call bars over a scripted engine state: what each press sends, the
// transfer lock, the call list's sheet, the autocallback line and the
// automatic route to the call screen.
Item {
    id: window
    width: 420
    height: 700

    CallBarsViewFixture { id: rig }
    // The page the bars stand on: its route depth and the call screens it opened.
    Item {
        id: navigator
        property int depth: 1
        property string currentPageName: ""
        property var opened: []
        function openCallView(number) { opened = opened.concat([number]); }
    }
    MessageBarHost {
        id: messageBars
        property int shownCount: 0
        anchors.fill: parent
        onCurrentChanged: if (current) shownCount++
    }
    CoreWaitingCallListCallBarView {
        id: view
        width: parent.width
        voipState: rig.voipState
        navigator: navigator
    }
    Dialog { id: someDialog; anchors.centerIn: parent; width: 100; height: 100 }
    // What shows while the pointer rests on a button.
    ToolTip { id: restingTip; text: "Call history" }
    SignalSpy { id: sent; target: view.bars; signalName: "sent" }

    function sentText() {
        var out = [];
        for (var i = 0; i < sent.count; ++i)
            out.push(sent.signalArguments[i][0] + "(" + sent.signalArguments[i][1] + "," + sent.signalArguments[i][2] + ")");
        return out.join(" ");
    }
    function find(name, root) {
        return findChildIn(root || window, name);
    }
    function findChildIn(item, name) {
        if (!item)
            return null;
        if (item.objectName === name)
            return item;
        var kids = item.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var f = findChildIn(kids[i], name);
            if (f)
                return f;
        }
        if (item.contentItem && item.contentItem !== item)
            return findChildIn(item.contentItem, name);
        return null;
    }

    TestCase {
        name: "CallBars"
        when: windowShown

        // A new call table, laid out before the test clicks on it.
        function setTable(table, autoRoute, talked) {
            rig.setCalls(table, autoRoute || false, talked || 0);
            view.Window.window.update(); waitForRendering(view);
        }
        function sheet() { return findChild(view, "callsListSheet"); }

        function init() {
            rig.setCalls("");
            navigator.depth = 1;
            navigator.opened = [];
            view.showActiveCallBar = true;
            view.bars.expandCallView = true;
            someDialog.close();
            restingTip.close();
            wait(0);
            sent.clear();
        }

        function test_barsFollowTheTable_data() {
            return [
                { tag: "ringing", table: "*1:iC", bars: "calling", height: 60 },
                { tag: "talking and held", table: "*1:iP 2:oPh", bars: "active row", height: 120 },
                { tag: "three calls", table: "*1:iP 2:oPh 3:iC", bars: "active waiting", height: 120 },
            ];
        }
        function test_barsFollowTheTable(data) {
            setTable(data.table);
            var shown = [];
            var active = find("activeCallBar");
            if (active && active.visible && view.bars.activeBar) shown.push("active");
            if (view.bars.callingBar) shown.push("calling");
            if (view.bars.waitingBar) shown.push("waiting");
            if (view.bars.singleRow) shown.push("row");
            compare(shown.join(" "), data.bars);
            compare(view.preferredHeight, data.height);
            tryCompare(view, "height", data.height);
        }

        function test_transferPressedTwiceWithin700msSendsOnce() {
            setTable("*1:iP 2:oPh", false, 5);
            messageBars.shownCount = 0;
            var button = find("transferIconButton");
            verify(button && button.enabled);
            mouseClick(button);
            mouseClick(button);
            rig.advance(699);
            mouseClick(button);
            compare(sentText(), "AttendedTransferTheNumberVoipEvent(2,false)");
            compare(messageBars.shownCount, 1);
            verify(messageBars.current.message.indexOf("Transfer to +38") === 0, messageBars.current.message);
            rig.advance(1);
            verify(button.enabled);
            mouseClick(button);
            compare(sent.count, 2);
        }

        function test_transferDisabledWhileACallIsBeingSetUp() {
            setTable("*1:iC 2:oPh");
            // The ringing call's bar replaces the held row here; no transfer
            // is offered while anything rings.
            verify(!view.bars.transferAllowed);
        }

        function test_declineSendsTheFlagForBothKinds_data() {
            return [ { tag: "incoming", table: "*1:iC" }, { tag: "outgoing", table: "*1:oC" } ];
        }
        function test_declineSendsTheFlagForBothKinds(data) {
            setTable(data.table);
            mouseClick(find("callingDecline"));
            compare(sentText(), "DeclineCallControlVoIPEvent(1,true)");
        }

        function test_answerFromTheCallingBarOpensTheCallScreen() {
            setTable("*1:iC");
            mouseClick(find("callingAnswer"));
            compare(sentText(), "ChangeActiveControlVoipEvent(1,true) AcceptCallControlVoIPEvent(1,true)");
            compare(navigator.opened, ["+38044555121"]);
        }

        function test_answerWithAPageAboveOpensNoSecondScreen() {
            setTable("*1:iC");
            navigator.depth = 2;
            mouseClick(find("callingAnswer"));
            compare(navigator.opened, []);
        }

        function test_sheetListsEveryCallAndClosesWhenTheTableEmpties() {
            setTable("*1:iP 2:oPh 3:iC", false, 3);
            mouseClick(find("waitingCallsBar"));
            tryCompare(view, "isCallsListOpen", true);
            var sheet = findChild(view, "callsListSheet");
            tryCompare(sheet, "opened", true);
            verify(find("callRow_1", sheet.contentItem));
            verify(find("callRow_3", sheet.contentItem));
            setTable("");
            tryCompare(sheet, "visible", false);
            compare(view.isCallsListOpen, false);
        }

        function test_rowInTheSheetSwitchesCallAndClosesIt() {
            setTable("*1:iP 2:oPh 3:iPh", false, 3);
            mouseClick(find("waitingCallsBar"));
            var sheet = findChild(view, "callsListSheet");
            tryCompare(sheet, "opened", true);
            mouseClick(find("callRowSwitch", find("callRow_3", sheet.contentItem)));
            tryCompare(view, "isCallsListOpen", false);
            compare(sentText(), "ChangeActiveControlVoipEvent(3,true)");
            compare(navigator.opened, [""]);
        }

        function test_rowHangUpDeclinesIncomingAndEndsOthers() {
            setTable("*1:iP 2:iPh");
            mouseClick(find("callRowHangUp"));
            setTable("*1:iP 2:oPh");
            mouseClick(find("callRowHangUp"));
            compare(sentText(), "DeclineCallControlVoIPEvent(2,true) EndCallControlVoIPEvent(2,false)");
        }

        function test_autocallbackLineTurnsCompactWhenNarrow() {
            setTable("*1:iPa", false, 3725);
            var line = find("autocallbackDuration");
            verify(line);
            var wide = line.text;
            view.width = 120;
            tryVerify(function() { return line.text !== wide; });
            verify(line.text.length < wide.length, line.text + " / " + wide);
            view.width = window.width;
        }

        function test_autoRouteOpensTheCallScreen_data() {
            return [
                { tag: "outgoing", table: "*1:oC", expand: false, opened: 1 },
                { tag: "incoming, setting off", table: "*1:iC", expand: false, opened: 0 },
                { tag: "incoming, setting on", table: "*1:iC", expand: true, opened: 1 },
                { tag: "power dialer", table: "*1:pC", expand: true, opened: 0 },
                { tag: "listen-in", table: "*1:sP", expand: true, opened: 0 },
            ];
        }
        function test_autoRouteOpensTheCallScreen(data) {
            view.bars.expandCallView = data.expand;
            setTable(data.table, true);
            wait(0);
            compare(navigator.opened.length, data.opened);
            compare(sentText(), data.opened ? "AutoRouteToCallViewEvent(,false)" : "");
            compare(view.bars.autoRoutePending, false);
        }

        function test_autoRouteWaitsForWhatLiesAboveTheMainPage() {
            navigator.depth = 2;
            setTable("*1:oC", true);
            wait(0);
            compare(navigator.opened.length, 0);
            // A dialog over the main page counts as a route as well.
            navigator.depth = 1;
            someDialog.open();
            tryCompare(someDialog, "opened", true);
            rig.advance(1000);
            wait(0);
            compare(navigator.opened.length, 0);
            someDialog.close();
            tryCompare(someDialog, "visible", false);
            // The next state of the engine brings the call screen up, while
            // the call is still being set up or talking.
            rig.advance(1000);
            wait(0);
            compare(navigator.opened.length, 1);
            setTable("*1:oE", true);
            wait(0);
            compare(navigator.opened.length, 1);
        }

        function test_aToolTipDoesNotHoldTheCallScreenBack() {
            restingTip.open();
            tryCompare(restingTip, "opened", true);
            setTable("*1:oC", true);
            wait(0);
            compare(navigator.opened.length, 1);
        }

        function shoot(item, name) {
            Theme.animationDuration = 0;
            wait(50);
            grabImage(item).save(rig.screenshotPath(name));
        }
        function test_screenshots_data() {
            return [ { tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark } ];
        }
        function test_screenshots(data) {
            Theme.mode = data.mode;
            setTable("*1:iC");
            shoot(view, "call-bars-calling-" + data.tag);
            setTable("*1:iP 2:oPh", false, 65);
            shoot(view, "call-bars-active-held-" + data.tag);
            setTable("*1:iP 2:oPh 3:iC", false, 65);
            mouseClick(find("waitingCallsBar"));
            tryCompare(sheet(), "opened", true);
            shoot(window, "call-bars-waiting-sheet-" + data.tag);
            sheet().close();
            tryCompare(view, "isCallsListOpen", false);
            Theme.mode = Theme.Light;
        }
    }
}
