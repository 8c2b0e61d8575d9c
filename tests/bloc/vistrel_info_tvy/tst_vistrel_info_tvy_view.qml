import QtQuick
import QtTest
import Telvoy.Ui
import Telvoy.VistrelInfoTvy
import Telvoy.VistrelInfoTvy.Testing

TestCase {
    id: tc
    name: "VistrelInfoTVYView"
    width: 600
    height: 1400
    when: windowShown
    visible: true

    VisitorPanelViewFixture { id: fx }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }

    Component {
        id: panelC
        VistrelInfoTVYView { x: 20; y: 20; width: 560 }
    }
    Component {
        id: pageC
        VistrelInfoView { anchors.fill: parent }
    }
    Component {
        id: spyC
        SignalSpy { signalName: "presented" }
    }

    property var statuses: []

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        fx.start();
        host.hide();
        statuses = [];
    }

    function makePanel(clientId) {
        const panel = createTemporaryObject(panelC, page, { factory: fx.factory, clientId: clientId });
        verify(panel);
        panel.bloc.stateChanged.connect(function() { tc.statuses.push(panel.bloc.status) });
        return panel;
    }
    function loaded(panel) {
        tryVerify(function() { return findChild(panel, "vistrelLoaded") !== null });
        return findChild(panel, "vistrelLoaded");
    }
    function shown(item, name) {
        const child = findChild(item, name);
        return child !== null && child.visible;
    }
    function shoot(name) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            page.Window.window.update(); waitForRendering(page);
            grabImage(page).save(fx.screenshotPath(name + (mode === Theme.Light ? "_light" : "_dark")));
        }
        Theme.mode = Theme.Light;
    }

    function test_emptyIdAsksNothing() {
        const panel = makePanel("");
        tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Empty);
        verify(shown(panel, "vistrelNoData"));
        compare(findChild(panel, "vistrelNoData").text, "No vistrel info");
        compare(fx.requests(), 0);
    }

    function test_liveReloadsInPlace_data() {
        return [{ tag: "nested event", flat: false }, { tag: "flat event", flat: true }];
    }
    function test_liveReloadsInPlace(row) {
        fx.setInsight("GA1.1.17");
        const panel = makePanel("GA1.1.17");
        const body = loaded(panel);
        verify(shown(body, "vistrelPageAge"));
        verify(!shown(body, "vistrelNowChip"));
        tc.statuses = [];
        fx.live("GA1.1.17", row.flat);
        tryCompare(panel.bloc, "live", true);
        compare(fx.requests(), 2);
        verify(tc.statuses.indexOf(VistrelInfoTVYBloc.Loading) < 0, "no spinner on a live reload");
        verify(shown(loaded(panel), "vistrelNowChip"));
        verify(!shown(loaded(panel), "vistrelPageAge"));
        compare(findChild(panel, "vistrelCurrentPage").color, Theme.brandGreen);
    }

    function test_liveIgnoredUnlessShowingThatVisitor_data() {
        return [{ tag: "another visitor", id: "GA1.1.17", live: "GA1.1.99", state: "loaded" },
                { tag: "while loading", id: "GA1.1.17", live: "GA1.1.17", state: "loading" },
                { tag: "empty", id: "", live: "", state: "empty" },
                { tag: "in error", id: "GA1.1.17", live: "GA1.1.17", state: "error" }];
    }
    function test_liveIgnoredUnlessShowingThatVisitor(row) {
        fx.setInsight("GA1.1.17");
        if (row.state === "error")
            fx.answerNextWithError(-1, "Server busy");
        if (row.state === "loading")
            fx.delayNext("GA1.1.17", 400);
        const panel = makePanel(row.id);
        if (row.state === "loaded")
            loaded(panel);
        else if (row.state === "error")
            tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Error);
        else if (row.state === "empty")
            tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Empty);
        const before = row.state === "empty" ? 0 : 1;
        tryVerify(function() { return fx.requests() === before });
        fx.live(row.live);
        if (row.state === "loading")
            tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Loaded);
        wait(0);
        compare(fx.requests(), before);
        compare(panel.bloc.live, false);
    }

    function test_internetBackReloadsWithoutLiveLook() {
        fx.setInsight("GA1.1.17");
        const panel = makePanel("GA1.1.17");
        loaded(panel);
        tc.statuses = [];
        fx.internetBack();
        // The answer equals the shown state (not live): nothing to redraw.
        tryVerify(function() { return fx.requests() === 2 });
        wait(50);
        verify(tc.statuses.indexOf(VistrelInfoTVYBloc.Loading) < 0);
        compare(panel.bloc.live, false);
        verify(shown(loaded(panel), "vistrelPageAge"));

        // An error does not reload when the connection returns.
        fx.answerNextWithError(-1, "Server busy");
        panel.clientId = "GA1.1.18";
        tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Error);
        const before = fx.requests();
        fx.internetBack();
        wait(0);
        compare(fx.requests(), before);
    }

    function test_sectionFlags_data() {
        return [{ tag: "all", flags: [true, true, true] },
                { tag: "summary only", flags: [true, false, false] },
                { tag: "top pages only", flags: [false, true, false] },
                { tag: "sessions only", flags: [false, false, true] },
                { tag: "none", flags: [false, false, false] }];
    }
    function test_sectionFlags(row) {
        fx.setSections(row.flags[0], row.flags[1], row.flags[2]);
        fx.setInsight("GA1.1.17");
        const body = loaded(makePanel("GA1.1.17"));
        compare(shown(body, "vistrelGeneral"), row.flags[0]);
        compare(shown(body, "vistrelTopPages"), row.flags[1]);
        compare(shown(body, "vistrelAllSessions"), row.flags[2]);
        verify(!shown(body, "vistrelNoData"));
    }

    function test_summaryAndTopPages() {
        fx.setInsight("GA1.1.17", 8, 2);
        const panel = makePanel("GA1.1.17");
        const body = loaded(panel);
        compare(findChild(body, "vistrelCallsInfo").text, "3 calls for 7 days");
        compare(findChild(body, "vistrelCurrentPageLink").text, "Pricing");
        let rows = 0;
        const top = findChild(body, "vistrelTopPages");
        for (let i = 0; i < top.children.length; ++i)
            rows += top.children[i].objectName === "vistrelTopPage" ? 1 : 0;
        compare(rows, 5, "eight top pages show five");
        mouseClick(findChild(body, "vistrelCurrentPageLink"));
        compare(fx.openedLinks, ["https://shop.test/pricing"]);
        shoot("vistrel_info_panel");
    }

    function test_noDataAnswerShowsOnlyNoData() {
        const panel = makePanel("GA1.1.404");
        const body = loaded(panel);
        verify(shown(body, "vistrelNoData"));
        verify(!shown(body, "vistrelGeneral"));
        verify(!shown(body, "vistrelTopPages"));
        verify(!shown(body, "vistrelAllSessions"));
        shoot("vistrel_info_empty");
    }

    function test_alertOncePerFailure() {
        const panel = makePanel("");
        const alerts = createTemporaryObject(spyC, tc, { target: panel.bloc });
        fx.answerNextWithError(-1, "Server busy");
        panel.clientId = "GA1.1.17";
        tryCompare(panel.bloc, "status", VistrelInfoTVYBloc.Error);
        tryVerify(function() { return host.current && host.current.message === "Server busy" });
        verify(shown(panel, "vistrelNoData"));
        // The flag is cleared at once: drawing the panel again shows nothing more.
        tryCompare(panel.bloc, "errorMessage", "Server busy");
        panel.width = 500;
        wait(0);
        compare(alerts.count, 1);
        fx.answerNextWithError(-1, "Still busy");
        panel.clientId = "GA1.1.18";
        tryCompare(alerts, "count", 2);
    }

    function test_lateAnswerNeverReplacesNewerVisitor() {
        fx.setInsight("GA1.1.17");
        fx.setInsight("GA1.1.18");
        fx.delayNext("GA1.1.17", 400);
        const panel = makePanel("GA1.1.17");
        panel.clientId = "GA1.1.18";
        tryCompare(panel.bloc, "loadedClientId", "GA1.1.18");
        tryVerify(function() { return fx.requests() === 2 });
        wait(600);
        compare(panel.bloc.loadedClientId, "GA1.1.18");
        verify(findChild(panel, "vistrelLoaded") !== null);
    }

    function test_pageWithCrmPanelAndEverySection_data() {
        return [{ tag: "not live", live: false }, { tag: "live", live: true }];
    }
    function test_pageWithCrmPanelAndEverySection(row) {
        fx.addClient(17, "Marta Levchenko", "+380445551234");
        fx.setInsight("GA1.1.17", 5, 2, true);
        const view = createTemporaryObject(pageC, page, { factory: fx.factory, clientId: "GA1.1.17",
                                                          number: "+380445551234" });
        verify(view);
        const panel = findChild(view, "vistrelInfoPanel");
        loaded(panel);
        tryVerify(function() { return findChild(view, "crmLoaded") !== null });
        if (row.live) {
            fx.live("GA1.1.17");
            tryCompare(panel.bloc, "live", true);
        }
        findChild(view, "vistrelSession_0").tapAction();
        tryVerify(function() { return findChild(view, "vistrelCallCard") !== null });
        tryCompare(findChild(view, "vistrelSession_0"), "progress", 1);
        shoot(row.live ? "vistrel_info_page_live" : "vistrel_info_page");
        findChild(view, "vistrelCallCard").pressAction();
        compare(fx.openedLinks.length, 1);
        verify(fx.openedLinks[0].indexOf("call_log/1001/client-card?uniqueId=1700.5") > 0);
    }

    function test_pageWithoutNumberHasNoCrmPanel() {
        fx.setInsight("GA1.1.17");
        const view = createTemporaryObject(pageC, page, { factory: fx.factory, clientId: "GA1.1.17" });
        loaded(findChild(view, "vistrelInfoPanel"));
        compare(findChild(view, "vistrelCrmPanel"), null);
    }
}
