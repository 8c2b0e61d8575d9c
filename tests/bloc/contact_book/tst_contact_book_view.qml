import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.ContactBook
import Telvoy.ContactBook.Testing

TestCase {
    id: tc
    name: "ContactBookView"
    width: 600
    height: 640
    when: windowShown
    visible: true

    ContactBookViewFixture { id: desk }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }

    Component {
        id: viewC
        ContactBookView { anchors.fill: parent }
    }
    Component {
        id: tallViewC
        ContactBookView { width: 600; height: 5000 }
    }
    Component {
        id: sheetC
        ContactBookSheet {}
    }
    Component {
        id: dialogPickerC
        DialogTransferPicker {}
    }
    SignalSpy { id: chosen; signalName: "transferDialogChosen" }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        chosen.clear();
    }

    function start(employees, clients) {
        desk.start(employees, clients);
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
    }
    function makeView(props) {
        const p = Object.assign({ bloc: desk.bloc, calls: desk.calls }, props);
        const view = createTemporaryObject(viewC, page, p);
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    function tabTexts(view) {
        const out = [];
        for (const name of ["tab_clients", "tab_employees", "tab_departments"]) {
            const t = findChild(view, name);
            if (t && t.visible)
                out.push(t.text);
        }
        return out;
    }
    function shot(name) {
        page.Window.window.update(); waitForRendering(page);
        grabImage(page).save(desk.screenshotPath(name));
    }
    function actionOf(view, extension) {
        const row = findChild(view, "employeeRow_" + extension);
        verify(row, "row of " + extension);
        return findChild(row, "employeeAction").item;
    }
    function typeInto(field, keys) {
        field.forceActiveFocus();
        for (const k of keys) {
            if (k === "\b")
                keyClick(Qt.Key_Backspace);
            else
                keyClick(k);
        }
    }

    function test_tabsPerMode_data() {
        return [
            { tag: "main", props: { isMainPage: true }, tabs: ["Clients", "Employees", "Departments"], bar: true, list: "clientsList" },
            { tag: "transfer", props: { isTransferCall: true }, tabs: ["Employees", "Departments"], bar: true, list: "employeesList" },
            { tag: "new call", props: { isNewCall: true }, tabs: ["Employees", "Departments"], bar: true, list: "employeesList" },
            { tag: "add to existing", props: { isAddToExisting: true }, tabs: [], bar: false, list: "clientsList" },
            { tag: "dialog transfer", props: { isTransferDialog: true }, tabs: [], bar: false, list: "employeesList" },
        ];
    }
    // The contact forms open the sheet by its document's address and pass
    // the mode by value, so that they do not load the sheet's type.
    function test_theFormsModeValueIsTheSheetsAddToExisting() {
        compare(ContactBookSheet.AddToExisting, 2);
    }
    function test_tabsPerMode(row) {
        start(0, 5);
        const view = makeView(row.props);
        compare(findChild(view, "contactBookTabs").visible, row.bar);
        if (row.bar)
            compare(tabTexts(view), row.tabs);
        tryVerify(() => findChild(view, row.list) && findChild(view, row.list).visible);
    }

    function test_staffTabSettlingRefreshesTheStaff_data() {
        return [
            { tag: "main page, second tab", props: { isMainPage: true }, click: "tab_employees", index: 1 },
            { tag: "transfer picker, first tab", props: { isTransferCall: true }, click: "", index: 0 },
        ];
    }
    function test_staffTabSettlingRefreshesTheStaff(row) {
        start(0, 5);
        const before = desk.staffRequests();
        const view = makeView(row.props);
        if (row.click.length > 0) {
            wait(0);
            compare(desk.staffRequests(), before, "the clients tab refreshes nothing");
            mouseClick(findChild(view, row.click));
        }
        tryCompare(desk.bloc, "currentMainTabIndex", row.index);
        tryVerify(() => desk.staffRequests() === before + 1);
    }

    function test_searchDebounce_data() {
        return [
            { tag: "shortened within the wait sends the longer", keys: "abc\b", sent: "abc", requests: 1 },
            { tag: "lengthened sends the last", keys: "abcd", sent: "abcd", requests: 1 },
            { tag: "one or two letters send nothing", keys: "ab", sent: "", requests: 0 },
        ];
    }
    function test_searchDebounce(row) {
        start(0, 5);
        const view = makeView({ isMainPage: true });
        const field = findChild(view, "clientsSearch");
        const before = desk.clientRequests();
        typeInto(field, row.keys);
        desk.advance(749);
        wait(0);
        compare(desk.clientRequests(), before, "nothing before 750 ms");
        desk.advance(1);
        if (row.requests > 0)
            tryVerify(() => desk.clientRequests() === before + row.requests);
        wait(50);
        compare(desk.clientRequests(), before + row.requests);
        if (row.requests > 0)
            compare(desk.lastClientSearch(), row.sent);
    }

    function test_clearingSendsAtOnceAndTheEmptyClearTogglesSearchMode() {
        start(0, 5);
        const view = makeView({ isMainPage: true });
        const field = findChild(view, "clientsSearch");
        typeInto(field, "abc");
        desk.advance(750);
        tryCompare(desk.bloc, "search", "abc");
        const clear = field.clearAction;
        clear();
        tryCompare(desk.bloc, "search", "");
        compare(field.text, "");
        // An empty field: the first press turns search mode on, the second off and sends "".
        const before = desk.clientRequests();
        clear();
        compare(field.searchMode, true);
        wait(50);
        compare(desk.clientRequests(), before);
        clear();
        compare(field.searchMode, false);
        tryVerify(() => desk.clientRequests() === before + 1);
    }

    function test_pagingAsksOncePerPage() {
        start(0, 160);
        const view = makeView({ isMainPage: true });
        const list = findChild(view, "clientsList");
        tryCompare(desk.bloc.clients, "count", 50);
        list.Window.window.update(); waitForRendering(list);
        wait(50);
        const before = desk.clientRequests();
        compare(before, 1, "a full first page asks for nothing more");
        // The end reached twice before the page arrives, then back to the top
        // so that the page's arrival asks for nothing more.
        list.positionViewAtEnd();
        list.positionViewAtBeginning();
        list.positionViewAtEnd();
        list.positionViewAtBeginning();
        tryCompare(desk.bloc.clients, "count", 100, 5000);
        wait(50);
        compare(desk.clientRequests(), before + 1, "one request for the page");
        tryVerify(() => desk.bloc.clients.count >= 100, 5000);
        // Scrolling on to the end brings every page.
        tryVerify(() => { list.positionViewAtEnd(); return desk.bloc.clients.count === 160; }, 5000);
        compare(desk.bloc.hasNextPage, false);
    }

    // The spinner under the rows animates only while it can be seen: left
    // running below the first page it would draw frames for nobody as long
    // as the tab is open.
    function test_pagingSpinnerRunsOnlyInView() {
        start(0, 160);
        const view = makeView({ isMainPage: true });
        const list = findChild(view, "clientsList");
        tryCompare(desk.bloc.clients, "count", 50);
        list.Window.window.update(); waitForRendering(list);
        const spinner = findChild(list, "clientsProgress");
        verify(spinner, "the footer's spinner");
        verify(desk.bloc.hasNextPage);
        verify(spinner.visible);
        compare(spinner.running, false, "below the rows, out of sight");
        list.positionViewAtEnd();
        compare(spinner.running, true, "scrolled down to it while the next page loads");
        tryCompare(desk.bloc.clients, "count", 100, 5000);
        list.positionViewAtBeginning();
        compare(spinner.running, false, "back at the top");
    }

    function test_aFirstPageShorterThanTheViewAsksForTheNext() {
        start(0, 80);
        const tall = createTemporaryObject(tallViewC, page, { bloc: desk.bloc, calls: desk.calls, isMainPage: true });
        verify(tall);
        tryCompare(desk.bloc.clients, "count", 80, 5000);
        verify(!desk.bloc.hasNextPage);
    }

    // The clients are an accordion: a tap opens a row and closes the open
    // one; a tap on the open row closes it.
    function test_clientsOpenOneRowAtATime() {
        start(0, 5);
        const view = makeView({ isMainPage: true });
        tryVerify(() => findChild(view, "clientRow_2") && findChild(view, "clientRow_3"));
        const open = () => [1, 2, 3, 4, 5].filter(id => findChild(view, "clientRow_" + id).isExpanded);
        compare(open(), []);
        const steps = [{ tap: 2, open: [2] }, { tap: 3, open: [3] }, { tap: 3, open: [] }, { tap: 2, open: [2] }];
        for (const step of steps) {
            mouseClick(findChild(view, "clientRow_" + step.tap), 100, 20);
            tryCompare(view, "expandedClientId", step.open.length ? step.open[0] : null);
            compare(open(), step.open, "after a tap on " + step.tap);
        }
    }

    function test_disabledRows() {
        start(0, 5);
        desk.bloc.setOnlyOnline(false);
        tryCompare(desk.bloc, "onlyOnline", false);
        const view = makeView({ isNewCall: true });
        tryVerify(() => findChild(view, "employeeRow_1003"));
        compare(actionOf(view, "1001").enabled, false, "the user's own row");
        compare(actionOf(view, "1003").enabled, false, "offline");
        compare(actionOf(view, "1004").enabled, true, "no presence data");
        compare(actionOf(view, "1002").enabled, true);
    }

    function test_dialogTransfer() {
        start(0, 5);
        const view = makeView({ isTransferDialog: true, dialogId: "d-1", assignedManagerId: "k-5002" });
        chosen.target = view;
        tryVerify(() => findChild(view, "employeeRow_1002"));
        compare(actionOf(view, "1002").active, false, "the holder's row");
        verify(actionOf(view, "1005").active);
        // Oneself: at once, without a message.
        mouseClick(actionOf(view, "1001"));
        compare(chosen.count, 1);
        compare(chosen.signalArguments[0][0].toManagerId, "k-5001");
        compare(chosen.signalArguments[0][0].message, null);
        // Another colleague: through the dialog, the message as typed.
        mouseClick(actionOf(view, "1005"));
        const dialog = findChild(view, "accompanyingMessageDialog");
        tryCompare(dialog, "opened", true);
        const send = findChild(dialog.contentItem, "accompanyingMessageSend");
        const cancel = findChild(dialog.contentItem, "accompanyingMessageCancel");
        compare(send.enabled, false);
        compare(send.contentItem.color, Theme.grey, "a disabled Send reads grey");
        compare(cancel.contentItem.color, Theme.error, "Cancel reads in the theme's red for words");
        // Cancel sends nothing and leaves the picker as it was.
        mouseClick(cancel);
        tryCompare(dialog, "visible", false);
        compare(chosen.count, 1);
        verify(findChild(view, "employeeRow_1005").visible);
        mouseClick(actionOf(view, "1005"));
        tryCompare(dialog, "opened", true);
        compare(send.enabled, false, "each opening starts empty");
        typeInto(findChild(dialog.contentItem, "accompanyingMessageField"), "  ");
        compare(send.enabled, true);
        compare(send.contentItem.color, Theme.brandText);
        if (Theme.mode === Theme.Light)
            shot("contact_book_dialog_light");
        mouseClick(send);
        compare(chosen.count, 2);
        compare(chosen.signalArguments[1][0].toManagerId, "k-5005");
        compare(chosen.signalArguments[1][0].message, "  ");
    }

    function test_newCallSheet() {
        start(0, 5);
        const sheet = createTemporaryObject(sheetC, page, { bloc: desk.bloc, calls: desk.calls, mode: ContactBookSheet.NewCall });
        sheet.open();
        tryCompare(sheet, "opened", true);
        tryVerify(() => findChild(sheet.contentItem, "employeeRow_1002"));
        desk.setCalls(5, true);
        mouseClick(actionOf(sheet.contentItem, "1002"));
        tryVerify(() => host.current && host.current.message === "You have reached maximum active calls");
        verify(sheet.visible, "the sheet stays");
        compare(desk.dialled.length, 0);
        shot("contact_book_new_call_sheet_light");
        desk.setCalls(1, true);
        mouseClick(actionOf(sheet.contentItem, "1002"));
        compare(desk.dialled, ["1002|"]);
        tryCompare(sheet, "visible", false);
    }

    function test_transferSheet() {
        start(0, 5);
        const sheet = createTemporaryObject(sheetC, page, { bloc: desk.bloc, calls: desk.calls, mode: ContactBookSheet.TransferCall });
        desk.setCalls(1, false);
        sheet.open();
        tryVerify(() => findChild(sheet.contentItem, "employeeRow_1002"));
        compare(actionOf(sheet.contentItem, "1002").enabled, false, "the call is still ringing");
        desk.setCalls(1, true);
        compare(actionOf(sheet.contentItem, "1002").enabled, true);
        shot("contact_book_transfer_sheet_light");
        mouseClick(actionOf(sheet.contentItem, "1002"));
        compare(desk.transferred, ["1002"]);
        tryCompare(sheet, "visible", false);
    }

    function test_screens_data() {
        return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }];
    }
    function test_screens(row) {
        Theme.mode = row.mode;
        start(12, 60);
        const view = makeView({ isMainPage: true });
        tryVerify(() => findChild(view, "clientRow_2"));
        mouseClick(findChild(view, "clientRow_2"), 100, 20);
        tryCompare(view, "expandedClientId", 2);
        wait(350);
        shot("contact_book_clients_" + row.tag);
        mouseClick(findChild(view, "tab_employees"));
        tryVerify(() => findChild(view, "employeeRow_1002") && findChild(view, "employeeRow_1002").visible);
        mouseClick(findChild(view, "departmentFilterButton"));
        const menu = findChild(view, "departmentFilterButton").menu;
        tryCompare(menu, "opened", true);
        shot("contact_book_employees_" + row.tag);
        menu.close();
        mouseClick(findChild(view, "tab_departments"));
        tryVerify(() => findChild(view, "departmentRow_601") && findChild(view, "departmentRow_601").visible);
        shot("contact_book_departments_" + row.tag);
        if (row.mode === Theme.Dark) {
            const sheet = createTemporaryObject(sheetC, page, { bloc: desk.bloc, calls: desk.calls, mode: ContactBookSheet.NewCall });
            sheet.open();
            tryCompare(sheet, "opened", true);
            shot("contact_book_new_call_sheet_dark");
            sheet.close();
        }
    }

    function test_emptyPages_data() {
        return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }];
    }
    function test_emptyPages(row) {
        Theme.mode = row.mode;
        desk.startEmpty();
        tryCompare(desk.bloc, "status", ContactBookBloc.Loaded, 5000);
        const view = makeView({ isMainPage: true });
        tryVerify(() => findChild(view, "clientsEmpty").visible);
        shot("contact_book_empty_" + row.tag);
    }
}
