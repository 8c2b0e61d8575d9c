import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.AiVoiceAgentCallInfo.Testing
import Telvoy.Ui

TestCase {
    id: tc
    name: "AiVoiceAgentCallInfoView"
    width: 480
    height: 800
    when: windowShown
    visible: true

    AiCallInfoFixture { id: desk }
    StackView { id: stack; anchors.fill: parent }
    MessageBarHost { id: host }
    Component { id: pageC; AiVoiceAgentCallInfoView {} }
    Component { id: baseC; Item {} }
    Component { id: spyC; SignalSpy {} }

    readonly property var success: ({ summary: "The client asked about delivery times and agreed to a call back.",
                                      nextSteps: ["Call the client back", "Send the price list"],
                                      status: "SUCCESS" })
    readonly property var inProgress: ({ summary: "", nextSteps: [], status: "IN_PROGRESS" })

    function init() {
        host.hide();
        stack.clear(StackView.Immediate);
        stack.push(baseC, {}, StackView.Immediate);
    }
    function open(uniqueId) {
        const row = { uniqueId: uniqueId || "vb-1", callerNumber: "+380501112233", clientName: "Marta Levchenko",
                      calldate: "", schemeName: "AI receptionist" };
        const page = stack.push(pageC, { screens: desk.screens, row: desk.historyRow(row) }, StackView.Immediate);
        verify(page);
        return page;
    }
    function loaded(page) {
        tryCompare(page.bloc, "status", AiVoiceAgentCallInfoBloc.Loaded);
        return page;
    }
    function shown(item, name) {
        const found = findChild(item, name);
        if (!found)
            return false;
        for (let i = found; i; i = i.parent)
            if (!i.visible)
                return false;
        return true;
    }
    function message() { return host.current ? host.current.message : "" }
    function shoot(name) {
        Theme.animationDuration = 0;
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            tc.Window.window.update(); waitForRendering(tc);
            grabImage(tc).save(desk.screenshotPath(name + (mode === Theme.Light ? "_light" : "_dark")));
        }
        Theme.mode = Theme.Light;
    }
    // Opens the process dialog through the page's button.
    function openDialog(page) {
        const button = findChild(page, "aiCallProcessButton");
        verify(button.enabled);
        button.clicked();
        const dialog = page.processDialog;
        tryCompare(dialog, "opened", true);
        return dialog;
    }

    function test_aCachedAnalysisShowsAtOnce() {
        desk.start("SUCCESS");
        desk.setDetails("vb-1", tc.success);
        desk.prime("vb-1");
        const asked = desk.detailsRequests();
        const page = open();
        const states = createTemporaryObject(spyC, tc, { target: page.bloc, signalName: "stateChanged" });
        loaded(page);
        compare(states.count, 1, "straight to the analysis, without the progress bar");
        verify(!shown(page, "aiCallLoading"));
        compare(desk.detailsRequests(), asked);
        compare(findChild(page, "aiCallSummaryText").text, tc.success.summary);
        compare(findChild(page, "aiCallNextStepsText").text, "• Call the client back\n• Send the price list");
        verify(!shown(page, "aiCallHint"));
        verify(!shown(page, "aiCallRefreshButton"));
        verify(findChild(page, "aiCallProcessButton").enabled);
        compare(findChild(page, "aiCallName").text, "Marta Levchenko");
        compare(findChild(page, "aiCallSchemeAndTime").text, "AI receptionist");
        shoot("ai_call_analysis");
    }

    // A call still in progress: the hint, "Refresh data" resting 10 s after
    // a tap, "Process call" disabled until the analysis is done.
    function test_aCallInProgressRefreshes() {
        desk.start("IN_PROGRESS");
        desk.setDetails("vb-1", tc.inProgress);
        const page = loaded(open());
        verify(shown(page, "aiCallHint"));
        compare(findChild(page, "aiCallHint").text,
                "AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.");
        const refresh = findChild(page, "aiCallRefreshButton");
        verify(shown(page, "aiCallRefreshButton"));
        verify(refresh.enabled);
        verify(!findChild(page, "aiCallProcessButton").enabled);
        shoot("ai_call_in_progress");

        const asked = desk.detailsRequests();
        refresh.clicked();
        tryVerify(() => desk.detailsRequests() === asked + 1);
        tryCompare(page.bloc, "refreshing", false);
        verify(!refresh.enabled, "resting after the tap");
        desk.advance(9900);
        verify(!refresh.enabled);
        desk.advance(100);
        tryVerify(() => refresh.enabled);

        // The analysis finished meanwhile.
        desk.setDetails("vb-1", tc.success);
        refresh.clicked();
        tryVerify(() => findChild(page, "aiCallProcessButton").enabled);
        verify(!shown(page, "aiCallRefreshButton"));
        verify(!shown(page, "aiCallHint"));
        compare(findChild(page, "aiCallSummaryText").text, tc.success.summary);
    }

    function test_whatTheAnalysisShows_data() {
        return [
            { tag: "failed, nothing more", details: { summary: "", nextSteps: [], status: "FAIL" },
              section: true, hint: true, red: true, steps: false },
            { tag: "failed with a step", details: { summary: "", nextSteps: ["Call back"], status: "fail" },
              section: true, hint: true, red: true, steps: true },
            { tag: "unknown status, nothing more", details: { summary: "", nextSteps: [], status: "QUEUED" },
              section: false, hint: false, red: false, steps: false }
        ];
    }
    function test_whatTheAnalysisShows(row) {
        desk.start(row.details.status);
        desk.setDetails("vb-1", row.details);
        const page = loaded(open());
        compare(!!findChild(page, "aiCallHint") && shown(page, "aiCallHint"), row.hint);
        if (row.red)
            verify(Qt.colorEqual(findChild(page, "aiCallHint").color, Theme.red));
        compare(shown(page, "aiCallNextSteps"), row.steps);
        compare(shown(page, "aiCallSummary"), false);
        verify(!shown(page, "aiCallRefreshButton"));
        verify(findChild(page, "aiCallProcessButton").enabled, "any status but in progress can be processed");
        verify(shown(page, "aiCallProcessButton"));
    }

    function test_theReasonTable_data() {
        return [
            { tag: "failedToContact", index: AiVoiceAgentCallInfoBloc.FailedToContact, typed: "", sent: "failed_to_contact" },
            { tag: "anotherChannel", index: AiVoiceAgentCallInfoBloc.AnotherChannel, typed: "", sent: "another_channel" },
            { tag: "clientCalledBack", index: AiVoiceAgentCallInfoBloc.ClientCalledBack, typed: "", sent: "client_called_back" },
            { tag: "other", index: AiVoiceAgentCallInfoBloc.Other, typed: "  Wrote on Telegram \n", sent: "Wrote on Telegram" }
        ];
    }
    function test_theReasonTable(row) {
        desk.start("FAIL");
        desk.setDetails("vb-1", { summary: "", nextSteps: [], status: "FAIL" });
        const page = loaded(open());
        const finished = createTemporaryObject(spyC, tc, { target: page, signalName: "finished" });
        const dialog = openDialog(page);
        compare(dialog.reason, AiVoiceAgentCallInfoBloc.FailedToContact, "the first reason is chosen at first");
        dialog.choose(row.index);
        findChild(dialog, "aiCallReasonText").text = row.typed;
        const confirm = findChild(dialog, "aiCallProcessConfirm");
        verify(confirm.enabled);
        confirm.clicked();
        tryCompare(finished, "count", 1);
        compare(finished.signalArguments[0][0], true);
        compare(desk.checkedReasons(), [row.sent]);
        tryCompare(stack, "depth", 1);
        tryCompare(tc, "shownMessage", "Call processed successfully");
    }
    readonly property string shownMessage: host.current ? host.current.message : ""

    // Each reason is a named row of the drop-down: a click on it chooses it,
    // and only "Other" opens the text.
    function test_aReasonIsChosenFromItsRow_data() {
        return [
            { tag: "other", index: 3, label: "Other", reason: AiVoiceAgentCallInfoBloc.Other, text: true },
            { tag: "anotherChannel", index: 1, label: "Contacted the client using another channel",
              reason: AiVoiceAgentCallInfoBloc.AnotherChannel, text: false }
        ];
    }
    function test_aReasonIsChosenFromItsRow(row) {
        desk.start("SUCCESS");
        desk.setDetails("vb-1", tc.success);
        const dialog = openDialog(loaded(open()));
        const reasons = findChild(dialog, "aiCallReasons");
        mouseClick(reasons);
        tryCompare(reasons.popup, "opened", true);
        const item = findChild(reasons.popup.contentItem, "aiCallReason_" + row.index);
        verify(item, "no row named for the reason");
        compare(item.text, row.label);
        mouseClick(item);
        tryCompare(reasons.popup, "visible", false);
        compare(dialog.reason, row.reason);
        compare(findChild(dialog, "aiCallReasonText").enabled, row.text);
    }

    // "Other" asks for text: blanks do not count, another reason empties it,
    // "Cancel" sends nothing.
    function test_theOtherReasonsText() {
        desk.start("SUCCESS");
        desk.setDetails("vb-1", tc.success);
        const page = loaded(open());
        const dialog = openDialog(page);
        const field = findChild(dialog, "aiCallReasonText");
        const confirm = findChild(dialog, "aiCallProcessConfirm");
        verify(!field.enabled, "the text is only for Other");
        dialog.choose(AiVoiceAgentCallInfoBloc.Other);
        verify(field.enabled);
        verify(!confirm.enabled);
        field.text = "   \n  ";
        verify(!confirm.enabled, "blanks are no reason");
        field.text = "Met at the office";
        verify(confirm.enabled);
        shoot("ai_call_process_dialog");
        dialog.choose(AiVoiceAgentCallInfoBloc.AnotherChannel);
        compare(field.text, "");
        verify(!field.enabled);
        verify(confirm.enabled);
        findChild(dialog, "aiCallProcessCancel").clicked();
        tryCompare(dialog, "visible", false);
        compare(desk.checkedReasons(), []);
        compare(stack.depth, 2);
    }

    function test_aRefusedCheckKeepsThePage() {
        desk.start("SUCCESS");
        desk.setDetails("vb-1", tc.success);
        const page = loaded(open());
        const finished = createTemporaryObject(spyC, tc, { target: page, signalName: "finished" });
        desk.refuseNextCheck();
        const dialog = openDialog(page);
        findChild(dialog, "aiCallProcessConfirm").clicked();
        tryCompare(tc, "shownMessage", "Unexpected check response");
        tryVerify(() => findChild(page, "aiCallProcessButton").enabled, 5000, "processing can be asked again");
        compare(finished.count, 0);
        compare(stack.depth, 2);
    }

    // The CRM panel stands over the analysis and names the caller from the
    // mini-CRM.
    function test_theCrmPanelNamesTheCaller() {
        desk.start("SUCCESS");
        desk.setDetails("vb-1", tc.success);
        desk.addClient("Iryna Koval", "+380501112233");
        const row = { uniqueId: "vb-1", callerNumber: "+380501112233", clientName: "", calldate: "",
                      schemeName: "AI receptionist" };
        const page = loaded(stack.push(pageC, { screens: desk.screens, row: desk.historyRow(row), crmPanels: desk.crmPanels },
                                       StackView.Immediate));
        verify(findChild(page, "aiCallCrmPanel"));
        tryVerify(() => shown(page, "crmText") && findChild(page, "crmText").text.indexOf("Iryna Koval") >= 0, 5000);
        verify(!shown(page, "aiCallCallerRow"), "the panel's own name line replaces the caller row");
    }

    function test_anUnknownCallOffersRetry() {
        desk.start("SUCCESS");
        const page = open("vb-9");
        tryCompare(page.bloc, "status", AiVoiceAgentCallInfoBloc.Error);
        compare(findChild(page, "aiCallErrorText").text, "Call details not found");
        verify(!shown(page, "aiCallProcessButton"));
        desk.setDetails("vb-9", tc.success);
        findChild(page, "aiCallRetryButton").clicked();
        loaded(page);
        compare(findChild(page, "aiCallSummaryText").text, tc.success.summary);
    }
}
