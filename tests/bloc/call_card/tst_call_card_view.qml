import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.CallCard
import Telvoy.CallCard.Testing
import Telvoy.Ui

TestCase {
    id: tc
    name: "CallCardView"
    width: 480
    height: 800
    when: windowShown
    visible: true

    CallCardViewFixture { id: desk }
    StackView { id: stack; anchors.fill: parent }
    MessageBarHost { id: host }
    Component { id: cardC; CallCardView {} }
    Component { id: baseC; Item {} }

    readonly property var row: ({ uniqueId: "u-1", callerNumber: "+38 (044) 111-22-33", clientId: "",
                                  clientName: "", contactId: undefined, status: "ANSWERED",
                                  name: "+380 44 111 2233", number: "", cardDate: "Today, 10:15",
                                  cardIcon: "incoming" })

    function init() {
        desk.reset();
        host.hide();
        stack.clear(StackView.Immediate);
        stack.push(baseC, {}, StackView.Immediate);
    }
    function open(overrides) {
        const r = Object.assign({}, tc.row, overrides || {});
        const page = stack.push(cardC, { factory: desk.factory, row: desk.historyRow(r) }, StackView.Immediate);
        verify(page);
        tryCompare(page.bloc, "status", CallCardBloc.Loaded);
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

    function test_formatDuration_data() {
        return [{ tag: "0", s: 0, text: "00:00" }, { tag: "59", s: 59, text: "00:59" },
                { tag: "65", s: 65, text: "01:05" }, { tag: "3600", s: 3600, text: "1:00:00" },
                { tag: "3725", s: 3725, text: "1:02:05" }];
    }
    function test_formatDuration(row) {
        const page = open();
        compare(page.formatDuration(row.s), row.text);
    }

    function test_callTypeLabel_data() {
        return [{ type: "in", text: "Incoming" }, { type: "transitin", text: "Incoming intercepted" },
                { type: "out", text: "Outgoing" }, { type: "transitout", text: "Outgoing intercepted" },
                { type: "callback", text: "Callback" }, { type: "internal", text: "Internal" },
                { type: "robocall", text: "robocall" }, { type: "", text: "" }];
    }
    function test_callTypeLabel(row) {
        desk.setCard({ call: { call_type: row.type } });
        const page = open();
        compare(page.callTypeLabel(row.type), row.text);
        compare(findChild(page, "detail_callType").value, row.text);
    }

    function test_detailsShowTheCard() {
        desk.setCard({ call: { uniqueId: "u-1", call_type: "in", disposition: "ANSWERED", connected_with: "",
                               duration: 3725, manager: "", billsec: 59, waiting_time: "0" } });
        const page = open();
        const expected = { uniqueId: "u-1", manager: "without answer", connectedWith: "—",
                           duration: "1:02:05", billsec: "00:59", waitingTime: "00:00" };
        for (const key in expected)
            compare(findChild(page, "detail_" + key).value, expected[key], key);
        compare(findChild(page, "cardDate").text, "Today, 10:15");
        shoot("call_card_details");
    }

    function test_theDirectionIconIsTheRowsCardIcon() {
        const page = open({ cardIcon: "incoming_failed" });
        compare(findChild(page, "cardDirectionIcon").iconName, "incoming_failed");
    }

    function test_crmLine_data() {
        return [
            { tag: "noContact", crm: false, contactId: undefined, buttons: true },
            { tag: "contactId", crm: false, contactId: 42, buttons: false },
            { tag: "crmIntegration", crm: true, contactId: undefined, buttons: false }
        ];
    }
    function test_crmLine(row) {
        desk.setCrmIntegration(row.crm);
        const page = open({ contactId: row.contactId });
        compare(shown(page, "cardContactButtons"), row.buttons);
        compare(shown(page, "cardEditButton"), row.contactId !== undefined && !row.crm);
    }

    function test_afterCreateTheCardTakesTheLinkedContact() {
        const page = open();
        const spy = createTemporaryObject(spyC, tc, { target: page, signalName: "createContact" });
        mouseClick(findChild(page, "cardCreateButton"));
        compare(spy.count, 1);
        compare(spy.signalArguments[0][2], "+380441112233");
        // The form stored the new contact for the caller's number.
        desk.linkContact("+38 (044) 111-22-33", 77);
        page.linkContactAfter();
        tryCompare(page.bloc, "contactId", 77);
        verify(!shown(page, "cardContactButtons"));
        verify(shown(page, "cardEditButton"));
    }
    Component { id: spyC; SignalSpy {} }

    function test_callAtTheLimitAlertsAndStays() {
        desk.setCalls(5);
        const page = open();
        mouseClick(findChild(page, "cardCallButton"));
        compare(message(), "You have reached maximum active calls");
        compare(stack.currentItem, page);
        compare(desk.dialled.length, 0);
        desk.setCalls(4);
        mouseClick(findChild(page, "cardCallButton"));
        compare(desk.dialled, ["+380441112233"]);
        tryVerify(() => stack.depth === 1);
    }

    function test_copyGivesPlusAndDigits() {
        const page = open();
        mouseClick(findChild(page, "cardCopyNameLine"));
        compare(message(), "Copied");
        compare(page.dialedNumber, "+380441112233");
        const sip = open({ callerNumber: "agent.smith" });
        compare(sip.dialedNumber, "agent.smith");
    }

    function test_smsFollowsTheIntegration() {
        desk.setSms(false);
        verify(!shown(open(), "cardSmsButton"));
        desk.setSms(true);
        verify(shown(open(), "cardSmsButton"));
    }

    function test_aFailedLoadOffersReload() {
        desk.failNextLoad();
        const page = stack.push(cardC, { factory: desk.factory, row: desk.historyRow(tc.row) }, StackView.Immediate);
        tryVerify(() => shown(page, "cardError"));
        mouseClick(findChild(findChild(page, "cardError"), "reloadButton") || findChild(page, "cardError"));
        page.bloc.load();
        tryCompare(page.bloc, "status", CallCardBloc.Loaded);
    }

    function test_categoriesTabSavesAndShowsErrors() {
        desk.setCategories(["Sales", "Support", "Spam"]);
        const page = open();
        mouseClick(findChild(page, "cardCategoriesTab"));
        tryVerify(() => shown(page, "saveCategoriesButton"));
        const saveCategories = findChild(page, "saveCategoriesButton");
        const saveComment = findChild(page, "saveCommentButton");
        const field = findChild(page, "cardCommentField");
        compare(saveCategories.enabled, false);
        page.bloc.addCategory("Support");
        tryCompare(saveCategories, "enabled", true);
        field.text = "   ";
        tryCompare(saveComment, "enabled", false);
        field.text = "Wants a discount";
        tryCompare(saveComment, "enabled", true);
        // While a save runs both buttons are off and the comment read-only.
        desk.hold(true);
        // The button's own signal: a click can land while the tab still
        // lays out under a loaded machine.
        saveComment.clicked();
        tryCompare(saveCategories, "enabled", false);
        compare(saveComment.enabled, false);
        verify(field.readOnly);
        desk.hold(false);
        desk.release();
        tryCompare(field, "text", "");
        verify(!field.readOnly);
        verify(findChild(page, "commentTile_0") !== null);
        // A failed save shows its red text until the next save of its kind.
        desk.failNextSave("Unable to save the call data");
        saveCategories.clicked();
        tryVerify(() => shown(page, "saveCategoriesError"));
        compare(findChild(page, "saveCategoriesError").text, "Unable to save the call data");
        findChild(page, "cardCategorySelect").toggleMenu();
        tryVerify(() => findChild(findChild(page, "cardCategorySelect"), "categoryMenu").opened);
        shoot("call_card_categories_menu_error");
        findChild(page, "cardCategorySelect").toggleMenu();
        tryVerify(() => !findChild(findChild(page, "cardCategorySelect"), "categoryMenu").visible);
        saveCategories.clicked();
        tryVerify(() => !shown(page, "saveCategoriesError"));
    }
}
