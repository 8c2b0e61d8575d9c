import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.CallHistory
import Telvoy.CallHistory.Testing

TestCase {
    id: tc
    name: "CallHistoryView"
    width: 480
    height: 640
    when: windowShown
    visible: true

    CallHistoryViewFixture { id: desk }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }
    Component {
        id: viewC
        CallHistoryView { anchors.fill: parent }
    }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
    }
    function open(my, missed, ai, voiceBot, pageSize) {
        desk.start(my, missed, ai, voiceBot, pageSize === undefined ? 25 : pageSize);
        const view = createTemporaryObject(viewC, page, { bloc: desk.bloc });
        tryCompare(desk.bloc, "status", CallHistoryBloc.Loaded, 5000);
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    function tab(view, index) {
        mouseClick(findChild(view, "callHistoryTab" + index));
    }
    function shot(name) {
        page.Window.window.update(); waitForRendering(page);
        grabImage(page).save(desk.screenshotPath(name));
    }
    function visibleChild(view, name) {
        const c = findChild(view, name);
        return c && c.visible ? c : null;
    }

    function test_tabsFollowTheVoiceAgentAndTheTrackerReportsEachChange_data() {
        return [{ tag: "without", voiceBot: false, tabs: 2 }, { tag: "with", voiceBot: true, tabs: 3 }];
    }
    function test_tabsFollowTheVoiceAgentAndTheTrackerReportsEachChange(row) {
        const view = open(3, 2, 2, row.voiceBot);
        tryCompare(findChild(view, "callHistoryTabs"), "count", row.tabs);
        if (row.voiceBot)
            compare(findChild(view, "callHistoryTab2").text, "AI Voice Agent");
        tryVerify(() => desk.tabReports() === 1, 3000, "index 0 once the tabs show");
        wait(50);
        compare(desk.tabReports(), 1);
        tab(view, 1);
        tryVerify(() => desk.tabReports() === 2);
        tab(view, 1);
        wait(50);
        compare(desk.tabReports(), 2, "the same tab again reports nothing");
    }

    function test_emptyListsSayWhy() {
        const view = open(0, 0, 0, true);
        tryVerify(() => visibleChild(view, "myCallsEmpty"));
        compare(findChild(view, "myCallsEmpty").text, "This call list is empty. Make or receive first call.");
        tab(view, 1);
        tryVerify(() => visibleChild(view, "missedCallsEmpty"));
        compare(findChild(view, "missedCallsEmpty").text,
                "You do not have any missed call that would be ignored. Your employees are working great :)");
        tab(view, 2);
        tryVerify(() => visibleChild(view, "aiCallsEmpty"), 5000);
        compare(findChild(view, "aiCallsEmpty").text, "There are no calls analyzed by AI Voice Agent yet");
    }

    function test_failedOwnCallsInTheErrorColourAndOneRowOpen() {
        const view = open(8, 4, 0, false);
        const list = findChild(view, "myCallsList");
        tryVerify(() => list.visible && list.count > 0);
        // The fourth own call failed; its name is in the error colour.
        tryVerify(() => findChild(list, "callRow_index-3"));
        const failed = findChild(list, "callRow_index-3");
        compare(findChild(failed, "rowName").color, Theme.error);
        compare(findChild(findChild(list, "callRow_index-0"), "rowName").color, Theme.textPrimary);

        mouseClick(findChild(list, "callRow_index-0"), 100, 20);
        tryVerify(() => findChild(list, "callRow_index-0").isExpanded);
        mouseClick(findChild(list, "callRow_index-1"), 100, 20);
        tryVerify(() => findChild(list, "callRow_index-1").isExpanded);
        verify(!findChild(list, "callRow_index-0").isExpanded, "only one row stays open");
        shot("call_history_own_light");
        Theme.mode = Theme.Dark;
        shot("call_history_own_dark");

        // Missed calls are never shown as failed.
        tab(view, 1);
        const missed = findChild(view, "missedCallsList");
        tryVerify(() => missed.visible && missed.count > 0);
        compare(findChild(findChild(missed, "callRow_m-0"), "rowName").color, Theme.textPrimary);
        shot("call_history_missed_dark");
        Theme.mode = Theme.Light;
        shot("call_history_missed_light");
    }

    // A row's type icon is drawn in the theme's icon colour, also after the
    // theme changes under a list already shown.
    function test_typeIconsFollowTheTheme() {
        const view = open(3, 0, 0, false);
        const list = findChild(view, "myCallsList");
        tryVerify(() => findChild(list, "callRow_index-0"));
        const source = () => String(findChild(findChild(list, "callRow_index-0"), "typeIcon").source);
        const ink = () => "ink=ff" + String(Theme.icon).slice(1).toLowerCase();
        verify(source().indexOf(ink()) > 0, source());
        const lightInk = ink();
        Theme.mode = Theme.Dark;
        tryVerify(() => ink() !== lightInk, 3000, "the theme's icon colour changes");
        tryVerify(() => source().indexOf(ink()) > 0, 3000, source());
        verify(source().indexOf(lightInk) < 0, "the icon kept its light colour: " + source());
    }

    function test_theAiListPagesOnlyWhileMorePagesExist() {
        // A first page too short to scroll loads the next one at once.
        let view = open(1, 1, 6, true, 2);
        tab(view, 2);
        tryVerify(() => desk.aiPageRequests() >= 3, 5000);
        tryCompare(desk.bloc, "aiHasMore", false, 5000);
        const requests = desk.aiPageRequests();
        wait(100);
        compare(desk.aiPageRequests(), requests, "no page after the last");
        shot("call_history_ai_light");
        Theme.mode = Theme.Dark;
        shot("call_history_ai_dark");
        Theme.mode = Theme.Light;

        // A full first page asks for the next only near its end.
        view = open(1, 1, 60, true, 25);
        tab(view, 2);
        const list = findChild(view, "aiCallsList");
        tryVerify(() => list.visible && list.count > 25, 5000);
        wait(50);
        const before = desk.aiPageRequests();
        compare(before, 1, "a full first page asks for no second one");
        list.contentY = list.originY + (list.contentHeight - list.height) * 0.5;
        wait(100);
        compare(desk.aiPageRequests(), before, "half way down asks for nothing");
        // The list's extent is an estimate until the rows near the end are
        // made, so the end is sought again until it holds; once the page
        // came, the next may follow while the list still stands at its end.
        tryVerify(() => {
            list.contentY = list.originY + list.contentHeight - list.height;
            return desk.aiPageRequests() >= before + 1;
        }, 5000);
    }

    // "Info" hands the AI call's page what it shows of the call.
    function test_anAiRowsInfoCarriesTheCall() {
        const view = open(1, 1, 2, true);
        tab(view, 2);
        tryVerify(() => visibleChild(view, "aiInfoButton_vb-1"), 5000);
        const spy = createTemporaryObject(spyC, tc, { target: view, signalName: "aiCallInfo" });
        visibleChild(view, "aiInfoButton_vb-1").clicked();
        compare(spy.count, 1);
        const row = spy.signalArguments[0][0];
        compare(row.uniqueId, "vb-1");
        compare(row.schemeName, "AI receptionist");
        compare(row.callerNumber, "+380671234567");
        verify(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/.test(row.calldate), row.calldate);
    }
    Component { id: spyC; SignalSpy {} }

    function test_aFailedFirstLoadShowsTheErrorPage() {
        desk.startFailing();
        const view = createTemporaryObject(viewC, page, { bloc: desk.bloc });
        tryCompare(desk.bloc, "status", CallHistoryBloc.Error, 5000);
        tryVerify(() => visibleChild(view, "callHistoryError"));
        shot("call_history_error_light");
        Theme.mode = Theme.Dark;
        shot("call_history_error_dark");
    }
}
