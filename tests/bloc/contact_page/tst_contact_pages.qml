import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.ContactPage.Testing

TestCase {
    id: tc
    name: "ContactPages"
    width: 480
    height: 760
    when: windowShown
    visible: true

    ContactPagesFixture { id: desk }
    // The main page's hand, acting on the desk's navigation over the stack.
    ContactForms {
        id: forms
        navigation: desk.navigation
        navigator: stack
        pages: desk.pages
        contactBook: null
        contactBookCalls: null
        smsChats: null
        vistrelInfo: null
    }
    // The call screen the navigation is asked for, over the page that asked
    // (only where a test shows it).
    Component { id: callScreenC; Item { objectName: "callScreen"; property string number } }
    property bool showsCallScreen: false
    Connections {
        target: desk.navigation
        enabled: tc.showsCallScreen
        function onCallViewRequested(number) { stack.push(callScreenC, { "number": number }, StackView.Immediate); }
    }

    Rectangle {
        id: root
        anchors.fill: parent
        color: Theme.background
        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Item { objectName: "firstRoute" }
        }
        MessageBarHost { id: host }
    }
    Component { id: pickerC; Item { objectName: "picker" } }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        // A stack in a transition takes no input.
        tryCompare(stack, "busy", false);
        stack.pop(null, StackView.Immediate);
        desk.setCalls(0);
        desk.clearLog();
        tc.showsCallScreen = false;
    }
    function message() { return host.current ? host.current.message : "" }
    function shoot(name) {
        Theme.animationDuration = 0;
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            root.Window.window.update(); waitForRendering(root);
            grabImage(root).save(desk.screenshotPath(name + (mode === Theme.Light ? "_light" : "_dark")));
        }
        Theme.mode = Theme.Light;
    }
    function openEmployee(staffId, isSelf, transfer, newCall) {
        stack.push(pickerC, {}, StackView.Immediate);
        const page = desk.navigation.openEmployeePage(staffId, isSelf, transfer, newCall);
        verify(page);
        tryCompare(stack, "busy", false);
        page.Window.window.update(); waitForRendering(page);
        return page;
    }
    function longPress(item) {
        mousePress(item);
        wait(900);
        mouseRelease(item);
    }

    // ---- The employee page ----

    function test_transfer_closes_the_page_and_the_picker() {
        const page = openEmployee("2", false, true, false);
        compare(page.title, "Transfer to");
        shoot("employee_page_transfer");
        desk.setCalls(7); // a transfer is never refused
        mouseClick(findChild(page, "extensionRow"));
        compare(desk.log, ["transfer:101"]);
        tryCompare(stack, "depth", 1);
        compare(message(), "Transfer to 101");
    }

    function test_taps_by_mode_and_self_data() {
        return [
            // The own page in contact-information mode: nothing dials.
            { tag: "self info", staffId: "1", self: true, transfer: false, newCall: false,
              ext: [], unknown: [], sip: [] },
            { tag: "self transfer", staffId: "1", self: true, transfer: true, newCall: false,
              ext: [], unknown: ["transfer:desk-7"], sip: ["transfer:agent1001"] },
            { tag: "colleague info", staffId: "2", self: false, transfer: false, newCall: false,
              ext: ["call:101"], unknown: [], sip: ["call:+380441112299"] },
            { tag: "colleague new call", staffId: "2", self: false, transfer: false, newCall: true,
              ext: ["call:101"], unknown: ["call:desk-9"], sip: ["call:+380441112299"] },
        ];
    }
    function test_taps_by_mode_and_self(data) {
        const rows = { ext: "extensionRow", sip: "directionRow_0", unknown: "directionRow_1" };
        for (const key of ["ext", "sip", "unknown"]) {
            stack.pop(null, StackView.Immediate);
            desk.clearLog();
            const page = openEmployee(data.staffId, data.self, data.transfer, data.newCall);
            mouseClick(findChild(page, rows[key]));
            compare(desk.log, data[key], key);
        }
    }

    function test_own_extension_copies_on_long_press() {
        const page = openEmployee("1", true, false, false);
        longPress(findChild(page, "extensionRow"));
        compare(desk.log, []);
        compare(desk.clipboardText(), "1001");
        compare(message(), "Number copied to clipboard");
    }

    function test_call_limit() {
        const page = openEmployee("2", false, false, false);
        desk.setCalls(5);
        mouseClick(findChild(page, "extensionRow"));
        compare(desk.log, []);
        compare(message(), "You have reached maximum active calls");
        compare(stack.depth, 3);
        desk.setCalls(4);
        mouseClick(findChild(page, "extensionRow"));
        compare(desk.log, ["call:101"]);
        tryCompare(stack, "depth", 2); // the page only, not the picker
    }

    // ---- The client page ----

    function openClient(which, crmIntegration) {
        const page = stack.push(forms.clientPage, {
            "pages": desk.pages, "navigation": desk.navigation, "client": desk.client(which),
            "crmIntegrationExists": crmIntegration === true
        }, StackView.Immediate);
        page.Window.window.update(); waitForRendering(page);
        return page;
    }

    function test_client_without_phones_refuses_sms_and_call() {
        const page = openClient("noPhones");
        for (const name of ["smsButton", "callButton"]) {
            const button = findChild(page, name);
            compare(String(button.backgroundColor), "#6e6e6e", name);
            host.hide();
            mouseClick(button);
            compare(message(), "Contact has no number", name);
        }
        compare(desk.log, []);
        compare(stack.depth, 2);
    }

    // "Call" and a tapped phone place the call and push the call screen
    // over the page, with the number dialled; at the call limit neither.
    function test_call_opens_the_call_screen_data() {
        return [
            { tag: "call button", item: "callButton", calls: 4, number: "+380441112233" },
            { tag: "phone row", item: "clientDirection_0", calls: 0, number: "+380441112233" },
            { tag: "limit", item: "callButton", calls: 5, number: null },
        ];
    }
    function test_call_opens_the_call_screen(data) {
        tc.showsCallScreen = true;
        const page = openClient("full");
        desk.setCalls(data.calls);
        mouseClick(findChild(page, data.item));
        if (data.number === null) {
            compare(desk.log, []);
            compare(message(), "You have reached maximum active calls");
            compare(stack.currentItem, page);
            return;
        }
        compare(desk.log, ["client:Marta Levchenko|+38 (044) 111-22-33"]);
        compare(stack.currentItem.objectName, "callScreen");
        compare(stack.currentItem.number, data.number);
    }

    function test_menu_by_integration_and_id_data() {
        return [
            { tag: "stored", which: "full", crm: false, menu: true, remove: true },
            { tag: "not stored", which: "noId", crm: false, menu: true, remove: false },
            { tag: "crm integration", which: "full", crm: true, menu: false, remove: false },
        ];
    }
    function test_menu_by_integration_and_id(data) {
        const page = openClient(data.which, data.crm);
        const button = findChild(page, "clientMenuButton");
        compare(button.visible, data.menu);
        if (!data.menu)
            return;
        mouseClick(button);
        const menu = findChild(page, "clientMenu");
        tryCompare(menu, "opened", true);
        compare(findChild(menu.contentItem, "menuEdit").visible, true);
        compare(findChild(menu.contentItem, "menuRemove").visible, data.remove);
        if (data.tag === "stored")
            shoot("client_page_menu");
        menu.close();
    }

    // A client the contact book has not loaded (the call card's) is read
    // by its id; its page opens over the page that asked, with the opener's
    // integration flag. An id the mini-CRM does not hold opens nothing and
    // says so on the asking page. An answer that comes once the agent has
    // left that page (gone back, or opened another over it) opens nothing
    // and says nothing.
    function test_client_page_of_a_client_beyond_the_book_data() {
        return [
            { tag: "stored, no integration", id: 17, crm: false, name: "Marta Levchenko" },
            { tag: "stored, crm integration", id: "17", crm: true, name: "Marta Levchenko" },
            { tag: "unknown id", id: 404, crm: false, name: null, message: "The client could not be loaded" },
            { tag: "asker left", id: 17, crm: false, left: "back", depth: 1 },
            { tag: "asker covered", id: 17, crm: false, left: "over", depth: 3 },
            { tag: "unknown id, asker left", id: 404, crm: false, left: "back", depth: 1 },
        ];
    }
    function test_client_page_of_a_client_beyond_the_book(data) {
        fetched.clear();
        stack.push(cardC, {}, StackView.Immediate);
        compare(desk.navigation.openClientPage(data.id, data.crm), null);
        // The agent goes on before the mini-CRM answers.
        if (data.left === "back")
            stack.pop(StackView.Immediate);
        else if (data.left === "over")
            stack.push(pickerC, {}, StackView.Immediate);
        tryCompare(fetched, "count", 1, 10000);
        if (data.name === undefined) {
            tryCompare(stack, "busy", false);
            compare(stack.depth, data.depth);
            verify(stack.currentItem.objectName !== "ContactPageClientView");
            compare(message(), "");
            return;
        }
        if (data.name === null) {
            tryCompare(stack, "busy", false);
            compare(stack.depth, 2);
            compare(stack.currentItem.objectName, "callCard");
            tryVerify(() => message() === data.message, 5000, "the asking page says \"" + message() + "\"");
            return;
        }
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        const page = stack.currentItem;
        compare(page.objectName, "ContactPageClientView");
        compare(findChild(page, "clientName").text, data.name);
        compare(page.crmIntegrationExists, data.crm);
        compare(findChild(page, "clientMenuButton").visible, !data.crm);
    }
    SignalSpy { id: fetched; target: desk.pages; signalName: "clientFetched" }
    Component { id: cardC; Item { objectName: "callCard" } }

    function test_remove_clears_only_that_clients_numbers() {
        const page = openClient("full");
        const dialog = findChild(page, "removeContactDialog");
        dialog.open();
        tryCompare(dialog, "opened", true);
        shoot("client_page_remove_dialog");
        mouseClick(findChild(dialog.contentItem, "removeYes"));
        compare(desk.log, ["remove:17"]);
        compare(desk.telephonyName("+380441112233"), "+380441112233");
        compare(desk.telephonyName("+380931112244"), "Ihor Sydorenko");
        tryCompare(stack, "depth", 1);
    }

    function test_directions() {
        const page = openClient("full");
        // phone, e-mail, "javascript:" messenger, web messenger
        longPress(findChild(page, "clientDirection_0"));
        compare(desk.clipboardText(), "+380441112233");
        compare(message(), "Number copied to clipboard");
        mouseClick(findChild(page, "clientDirection_2"));
        compare(desk.log, []);
        compare(message(), "Could not launch javascript:alert(1)");
        mouseClick(findChild(page, "clientDirection_3"));
        mouseClick(findChild(page, "clientDirection_1"));
        compare(desk.log, ["link:https://t.me/marta", "link:mailto:marta@acme.ua"]);
        desk.clearLog();
        mouseClick(findChild(page, "clientDirection_0"));
        compare(desk.log, ["client:Marta Levchenko|+38 (044) 111-22-33"]);
        desk.clearLog();
        // CRM chips open web pages only.
        mouseClick(findChild(page, "crmChip_deal"));
        compare(desk.log, ["link:https://crm.example.test/deals/6"]);
    }

    // ---- The contact form ----

    // `page` is what the opener answered with.
    function openedForm(page) {
        verify(page);
        tryVerify(() => page.bloc && page.bloc.status === ContactPageClientActionBloc.Loaded, 5000);
        page.Window.window.update(); waitForRendering(page);
        return page;
    }

    // The form of a new client opens with the keyboard on its empty phone,
    // and a new direction takes it as it comes; one click on the name field
    // then takes the keyboard there, and it stays while the agent types.
    function test_form_one_click_moves_the_keyboard_to_the_name_data() {
        return [
            { tag: "from the new phone", focused: (page) => "directionField_" + page.bloc.phones[0].id },
            { tag: "from a new e-mail", focused: (page) => {
                page.bloc.addDirection(ContactPageClientActionBloc.Email);
                tryCompare(page.bloc.emails, "length", 1);
                return "directionField_" + page.bloc.emails[0].id;
            } }
        ];
    }
    function test_form_one_click_moves_the_keyboard_to_the_name(data) {
        const page = desk.navigation.openNewClientPage(null);
        verify(page);
        tryVerify(() => page.bloc && page.bloc.status === ContactPageClientActionBloc.Loaded, 5000);
        tryCompare(stack, "busy", false);
        const focusedName = data.focused(page);
        tryVerify(() => findChild(page, focusedName) && findChild(page, focusedName).input.activeFocus, 5000,
                  focusedName + " does not take the keyboard");
        const before = findChild(page, focusedName);
        page.Window.window.update(); waitForRendering(page);
        const name = findChild(page, "fullNameField");
        mouseClick(name.input);
        verify(name.input.activeFocus, "one click left the keyboard on " + page.Window.window.activeFocusItem);
        keyClick(Qt.Key_A);
        verify(name.input.activeFocus, "typing moved the keyboard to " + page.Window.window.activeFocusItem);
        compare(name.text, "a");
        compare(page.bloc.fullName, "a");
        compare(findChild(page, focusedName).text, "");
    }

    function test_form_limit_and_errors() {
        const created = openedForm(forms.openCreateContactPage("", "Caller", "+380671234567", null));
        const field = findChild(created, "directionField_" + created.bloc.phones[0].id);
        field.input.forceActiveFocus();
        field.input.selectAll();
        keyClick(Qt.Key_Delete);
        keyClick(Qt.Key_1);
        compare(field.validationError, "Value is too short");
        tryCompare(created.bloc, "isDisabledSaveBtn", true);
        shoot("form_create_error");

        stack.pop(null, StackView.Immediate);
        desk.fillPhones();
        const edited = openedForm(forms.openEditContactPage("17", undefined, null));
        compare(edited.bloc.phones.length, 5);
        const notice = findChild(findChild(edited, "addControl_" + ContactPageClientActionBloc.Phone), "limitNotice");
        verify(notice.visible);
        shoot("form_edit_limit");
        // Deleting one brings the add button back.
        edited.bloc.removeDirection(edited.bloc.phones[4].id, ContactPageClientActionBloc.Phone);
        tryVerify(() => !findChild(findChild(edited, "addControl_" + ContactPageClientActionBloc.Phone),
                                   "limitNotice").visible);
    }
}
