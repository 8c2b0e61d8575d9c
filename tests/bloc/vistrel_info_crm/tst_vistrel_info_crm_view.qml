import QtQuick
import QtTest
import Telvoy.Ui
import Telvoy.VistrelInfoCrm
import Telvoy.VistrelInfoCrm.Testing

TestCase {
    id: tc
    name: "VistrelInfoCRMView"
    width: 600
    height: 320
    when: windowShown
    visible: true

    CrmPanelViewFixture { id: fx }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }

    Component {
        id: panelC
        VistrelInfoCRMView { x: 20; y: 20; width: 560 }
    }
    Component {
        id: placeholderC
        Rectangle {
            objectName: "callerRow"
            implicitWidth: 240
            implicitHeight: 48
            radius: 8
            color: Theme.panelShade
            AppText { anchors.centerIn: parent; text: "Caller row" }
        }
    }
    Component {
        id: spyC
        SignalSpy { signalName: "presented" }
    }

    property var statuses: []

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        fx.start(false);
        host.hide();
        statuses = [];
    }

    // A panel over the fixture's controllers; its statuses are recorded.
    function makePanel(properties) {
        const panel = createTemporaryObject(panelC, page, Object.assign({ factory: fx.factory }, properties));
        verify(panel);
        if (panel.bloc)
            panel.bloc.stateChanged.connect(function() { tc.statuses.push(panel.bloc.status) });
        return panel;
    }
    function alertsOf(panel) {
        return createTemporaryObject(spyC, tc, { target: panel.bloc });
    }
    function crmText(panel) {
        const text = findChild(panel, "crmText");
        return text ? text.getText(0, text.length) : "";
    }
    function shoot(name) {
        page.Window.window.update(); waitForRendering(page);
        grabImage(page).save(fx.screenshotPath(name));
    }

    function test_lookupStartsAtSixCharacters_data() {
        return [{ tag: "without placeholder", placeholder: false },
                { tag: "with placeholder", placeholder: true }];
    }
    function test_lookupStartsAtSixCharacters(row) {
        fx.addClient(17, "Olga Ivanova", "123456");
        const short_ = makePanel({ number: "12345", placeholder: row.placeholder ? placeholderC : null });
        const six = makePanel({ number: "123456", y: 160 });
        const sixStatuses = [];
        six.bloc.stateChanged.connect(function() { sixStatuses.push(six.bloc.status) });
        tryCompare(six.bloc, "status", VistrelInfoCRMBloc.Loaded);
        compare(sixStatuses, [VistrelInfoCRMBloc.Loading, VistrelInfoCRMBloc.Loaded]);
        compare(fx.lookups(), 1, "the five characters were not looked up");

        compare(short_.bloc.status, VistrelInfoCRMBloc.Empty);
        if (row.placeholder) {
            verify(findChild(short_, "callerRow"));
            compare(findChild(short_, "crmRetryButton"), null);
        } else {
            compare(findChild(short_, "crmRetryNumber").text, "12345");
            verify(findChild(short_, "crmRetryButton").visible);
        }
        // No number: nothing shown, no controller.
        const none = makePanel({ number: "" });
        compare(none.bloc, null);
        verify(!none.visible);
    }

    function test_nameOrganizationsNumberAndLinks() {
        fx.addClient(17, "Olga Ivanova", "+380501112233", {
            leadLink: "https://crm.telvoy.test/leads/17", contactLink: "https://crm.telvoy.test/contacts/17",
            dealLink: "",
            organizations: [{ "@type": "Organization", "@id": "/organizations/1", id: 1, projectId: 1001,
                              name: "Northwind Trading", deleted: false }] });
        const panel = makePanel({ number: "+380501112233" });
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        const text = crmText(panel);
        verify(text.indexOf("Olga Ivanova") === 0, text);
        verify(text.indexOf("Northwind Trading") > 0, text);
        verify(text.indexOf(panel.bloc.displayNumber("+380501112233")) > 0, text);
        // Buttons only for the links there are, lead before contact.
        const lead = findChild(panel, "crmLead"), contact = findChild(panel, "crmContact");
        verify(lead && contact);
        compare(findChild(panel, "crmDeal"), null);
        compare(lead.text, "Lead");
        verify(lead.x < contact.x);
        mouseClick(contact);
        compare(fx.openedLinks, ["https://crm.telvoy.test/contacts/17"]);
        shoot("crm_panel_loaded_light");
        Theme.mode = Theme.Dark;
        shoot("crm_panel_loaded_dark");

        // Nobody found: the number is the name line, and no second number line.
        const nobody = makePanel({ number: "+380979999999", y: 200 });
        tryCompare(nobody.bloc, "status", VistrelInfoCRMBloc.Loaded);
        compare(nobody.nameLine, nobody.bloc.displayNumber("+380979999999"));
        verify(!nobody.showsNumberLine);
        compare(crmText(nobody).trim(), nobody.bloc.displayNumber("+380979999999"));
    }

    function test_aLinkThatIsNoWebAddressIsRefused() {
        fx.start(true);
        fx.addCrmCaller("+380931112233", { firstName: "Ihor", lastName: "Sydorenko", crmDataIsPresent: true,
                                           lead: "file:///etc/passwd", deal: "https://crm.telvoy.test/deals/77" });
        const panel = makePanel({ number: "+380931112233" });
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        mouseClick(findChild(panel, "crmLead"));
        compare(fx.openedLinks, []);
        verify(host.current);
        compare(host.current.message, "Could not launch file:///etc/passwd");
        mouseClick(findChild(panel, "crmDeal"));
        compare(fx.openedLinks, ["https://crm.telvoy.test/deals/77"]);
    }

    function test_firstFailureShowsRetryAndOneAlert() {
        fx.failNextWith("The mini-CRM is down");
        const panel = makePanel({ number: "+380501112233" });
        const alerts = alertsOf(panel);
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Error);
        tryCompare(alerts, "count", 1);
        compare(host.current.message, "The mini-CRM is down");
        verify(findChild(panel, "crmRetryButton").visible);
        compare(findChild(panel, "crmRetryNumber").text, panel.bloc.displayNumber("+380501112233"));
        // Redrawing the panel announces nothing again.
        panel.fallbackName = "Someone";
        panel.crmCallData = fx.callData({ firstName: "Call" });
        wait(0);
        compare(alerts.count, 1);
        shoot("crm_panel_error_light");
        Theme.mode = Theme.Dark;
        shoot("crm_panel_error_dark");

        // "Retry" asks again, now with an answer.
        fx.addClient(17, "Olga Ivanova", "+380501112233");
        mouseClick(findChild(panel, "crmRetryButton"));
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        verify(crmText(panel).indexOf("Olga Ivanova") === 0);
    }

    function test_aReloadOfTheShownNumberKeepsItQuietly() {
        fx.addClient(17, "Olga Ivanova", "+380501112233");
        const panel = makePanel({ number: "+380501112233" });
        const alerts = alertsOf(panel);
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        statuses = [];
        // A mini-CRM synchronisation reloads it; the reload fails.
        fx.failNextWith("The mini-CRM is down");
        fx.contactsSynced();
        tryVerify(function() { return fx.failedLookups() === 1 });
        compare(statuses, [], "no loading, no error");
        compare(alerts.count, 0);
        compare(host.current, null);
        verify(crmText(panel).indexOf("Olga Ivanova") === 0);
    }

    function test_pushedCrmData_data() {
        return [
            { tag: "merged into data without an id", integration: true,
              push: { lastName: "Sydorenko-Bilyk", deal: "https://crm.telvoy.test/deals/77" },
              name: "Ihor Sydorenko-Bilyk", links: ["crmLead", "crmDeal"] },
            { tag: "replaces a mini-CRM contact", integration: false,
              push: { firstName: "Pushed", lastName: "Name" }, name: "Pushed Name", links: [] },
        ];
    }
    function test_pushedCrmData(row) {
        fx.start(row.integration);
        fx.addCrmCaller("+380931112233", { firstName: "Ihor", lastName: "Sydorenko", crmDataIsPresent: true,
                                           lead: "https://crm.telvoy.test/leads/5" });
        fx.addClient(17, "Olga Ivanova", "+380931112233", { leadLink: "https://crm.telvoy.test/leads/17" });
        const panel = makePanel({ number: "+380931112233" });
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        // Data for another number is ignored; the panel's own is taken.
        fx.pushCrmData("+380500000000", { firstName: "Wrong", lastName: "Number" });
        fx.pushCrmData("+380931112233", row.push);
        tryCompare(panel, "nameLine", row.name);
        for (const name of ["crmLead", "crmDeal", "crmContact"])
            compare(!!findChild(panel, name), row.links.indexOf(name) >= 0, name);
    }

    function test_synchronisationReloadsALoadedPanel() {
        fx.addClient(17, "Olga Ivanova", "+380501112233");
        const panel = makePanel({ number: "+380501112233" });
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        fx.renameClient(17, "Olga Petrenko");
        fx.contactsSynced();
        tryCompare(panel, "nameLine", "Olga Petrenko");
    }

    function test_aNewNumberIsAskedForOnceWhateverTheRedraws() {
        fx.addClient(17, "Olga Ivanova", "+380501112233");
        fx.addClient(18, "Pavlo Demchenko", "+380671234567");
        const panel = makePanel({ number: "+380501112233" });
        tryCompare(panel.bloc, "status", VistrelInfoCRMBloc.Loaded);
        const before = fx.lookups();
        panel.number = "+380671234567";
        // The call screen redraws every second, each time with fresh data.
        for (let i = 0; i < 60; ++i) {
            panel.crmCallData = fx.callData({ firstName: "Call " + i });
            panel.number = "+380671234567";
        }
        tryCompare(panel.bloc, "loadedNumber", "+380671234567");
        verify(crmText(panel).indexOf("Pavlo Demchenko") === 0);
        compare(fx.lookups(), before + 1);
    }

    function test_placeholderWhileThereIsNothingToShow() {
        fx.addClient(17, "Olga Ivanova", "+380501112233");
        const panel = makePanel({ number: "12345", placeholder: placeholderC, fallbackName: "Olga" });
        verify(findChild(panel, "callerRow"));
        shoot("crm_panel_placeholder_light");
        Theme.mode = Theme.Dark;
        shoot("crm_panel_placeholder_dark");
    }
}
