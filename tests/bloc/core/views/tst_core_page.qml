import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Core
import Telvoy.Core.Testing

TestCase {
    id: tc
    name: "CorePage"
    width: 480
    height: 860
    when: windowShown
    visible: true

    CorePageFixture { id: rig }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component { id: pageC; CorePage {} }
    AppLinks { id: stageLinks }
    Component { id: pushedC; Item { objectName: "pushedPage" } }

    property var page: null
    // The scope of a main route without controllers.
    CorePageScope { id: noControllers }
    // Everything the page requires: the given ones, none for the rest.
    function controllers(given) {
        const all = {};
        for (const name of ["authentication", "support"])
            all[name] = given[name] !== undefined ? given[name] : null;
        all.scope = given.scope !== undefined ? given.scope : noControllers;
        all.links = given.links !== undefined ? given.links : stageLinks;
        return all;
    }
    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        rig.start();
        page = stack.push(pageC, tc.controllers({ scope: rig.scope }),
                          StackView.Immediate);
        verify(page);
    }
    function cleanup() {
        for (const name of ["coreDrawer", "customStatusesSheet", "noInternetDialog", "updateSheet", "closeAppDialog"]) {
            const popup = findChild(page, name);
            if (popup && popup.visible)
                popup.close();
        }
        stack.pop(null, StackView.Immediate);
        page = null;
    }
    // An item of the page or of one of its popups (their content lies in
    // the window's overlay).
    function child(name) {
        let item = findChild(page, name);
        for (const popupName of ["coreDrawer", "customStatusesSheet", "noInternetDialog", "updateSheet", "closeAppDialog"]) {
            if (item)
                break;
            const popup = findChild(page, popupName);
            if (popup)
                item = findChild(popup.contentItem, name) || (popup.header ? findChild(popup.header, name) : null);
        }
        verify(item, name);
        return item;
    }
    // Whether a sheet of the page is shown (the sheets are made at their
    // first opening, so one never opened is not there at all).
    function shown(name) {
        const popup = findChild(page, name);
        return popup !== null && popup.visible;
    }
    function shoot(name, item) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            tc.Window.window.contentItem.Window.window.update(); waitForRendering(tc.Window.window.contentItem);
            grabImage(tc.Window.window.contentItem).save(rig.screenshotPath(name + (mode === Theme.Dark ? "-dark" : "-light")));
        }
        Theme.mode = Theme.Light;
    }
    function openDrawer() {
        const drawer = child("coreDrawer");
        tryVerify(() => !drawer.visible);
        mouseClick(child("userAvatar"));
        tryVerify(() => drawer.opened, 5000, "the drawer opens");
        return drawer;
    }
    function badgeOf(tab) {
        const badge = findChild(child(tab), "tabBadge");
        return badge.visible ? findChild(badge, "tabBadgeText").text : "";
    }

    // A page whose opener forgot its scope does not load, instead of
    // showing buttons that do nothing; given a scope of no controllers, it
    // does.
    Component { id: loaderC; Loader { visible: false } }
    function test_aMissingControllerFailsToLoad() {
        const url = "qrc:/qt/qml/Telvoy/Core/CorePage.qml";
        const loader = createTemporaryObject(loaderC, tc);
        const given = tc.controllers({});
        delete given.scope;
        ignoreWarning(/.*Required property scope was not initialized.*/);
        loader.setSource(url, given);
        tryCompare(loader, "status", Loader.Error);
        compare(loader.item, null, "a page without its scope is not made");
        loader.setSource(url, tc.controllers({}));
        tryCompare(loader, "status", Loader.Ready);
        verify(findChild(loader.item, "tabContent"));
        loader.active = false;
    }

    function test_dialerFirstAndTheMessengersCount() {
        compare(child("pageTitle").text, "Dialer");
        compare(rig.core.navigationIndex, 2);
        verify(child("dialerContent").visible);
        const tabs = ["tabMessengers", "tabHistory", "tabDialer", "tabClientsOnSite", "tabContacts"];
        for (const row of [{ count: 0, shown: "" }, { count: 120, shown: "120" }, { count: 0, shown: "" }]) {
            rig.setBadge(row.count);
            compare(badgeOf("tabMessengers"), row.shown, "count " + row.count);
            for (const tab of tabs.slice(1))
                compare(badgeOf(tab), "", tab);
        }
        rig.setBadge(7);
        for (let i = 0; i < tabs.length; ++i) {
            mouseClick(child(tabs[i]));
            tryCompare(rig.core, "navigationIndex", i);
            shoot("tab-" + i);
        }
        compare(child("pageTitle").text, "Contact book");
        verify(child("contactsContent").visible);
        page.showDialerTab();
        tryCompare(child("pageTitle"), "text", "Dialer");
    }

    // A tab is made when it is selected, not before, and made again when
    // it is selected again after another, each time with the page's objects.
    function test_eachTabIsMadeAtItsOpeningAndAgainAtItsReturn_data() {
        return [
            { tag: "messengers", index: 0, content: "messengersContent" },
            { tag: "history", index: 1, content: "historyContent" },
            { tag: "clients on site", index: 3, content: "clientsOnSiteContent" },
            { tag: "contacts", index: 4, content: "contactsContent" }
        ];
    }
    function test_eachTabIsMadeAtItsOpeningAndAgainAtItsReturn(data) {
        verify(child("dialerContent").visible);
        compare(findChild(page, data.content), null, "made before its opening");
        for (const round of [1, 2]) {
            rig.core.navigate(data.index);
            tryVerify(() => findChild(page, data.content) && findChild(page, data.content).visible, 5000,
                      "shown, round " + round);
            verify(page.scope.navigation);
            compare(findChild(page, data.content).navigation, page.scope.navigation);
            rig.core.navigate(2);
            tryVerify(() => findChild(page, data.content) === null, 5000, "gone with the Dialer, round " + round);
            verify(child("dialerContent").visible);
        }
    }

    function test_statusMenuWaitsForTheReasonsThenSetsOrAsks() {
        // Not loaded: the DND entries are grey, Online is not.
        rig.setCustomStatuses(-1);
        let drawer = openDrawer();
        verify(child("statusesLoading").visible);
        verify(child("statusEntry0").enabled);
        for (const i of [1, 2, 3])
            verify(!child("statusEntry" + i).enabled, "entry " + i);
        shoot("drawer", drawer);
        // None in the project: the entry sets the status at once.
        rig.setCustomStatuses(0);
        tryVerify(() => child("statusEntry3").enabled);
        mouseClick(child("statusEntry3"));
        tryCompare(rig.core.status, "name", "Do not disturb");
        tryVerify(() => !drawer.visible);
        verify(!shown("customStatusesSheet"));

        // Some: the sheet asks; closing it sets nothing.
        rig.setStatus(0);
        rig.setCustomStatuses(3);
        drawer = openDrawer();
        mouseClick(child("statusEntry1"));
        const sheet = child("customStatusesSheet");
        tryVerify(() => sheet.opened);
        verify(!child("customStatusesSearch").visible);
        verify(!child("noCustomStatuses").visible);
        shoot("custom-status-sheet", sheet);
        mouseClick(child("customStatusesClose"));
        tryVerify(() => !sheet.visible);
        compare(rig.core.status.name, "Online");

        // The reason chosen from "Do not disturb (1h)" is taken for an hour.
        drawer = openDrawer();
        mouseClick(child("statusEntry1"));
        tryVerify(() => sheet.opened);
        mouseClick(child("customStatus_11"));
        tryVerify(() => !sheet.visible);
        tryCompare(rig.core.status, "name", "Reason 2");
        compare(rig.core.status.equivalentId, 1);
        drawer = openDrawer();
        verify(child("statusEntry1").selected);
        compare(findChild(child("statusEntry1"), "entrySubtitle").text, "Reason 2");
        verify(!child("statusEntry3").selected);
    }

    function test_theSearchShowsFromSevenReasons_data() {
        return [{ tag: "six", count: 6, search: false }, { tag: "seven", count: 7, search: true }];
    }
    function test_theSearchShowsFromSevenReasons(data) {
        rig.setCustomStatuses(data.count);
        const drawer = openDrawer();
        rig.setCustomStatuses(data.count); // the drawer's opening reloads them
        mouseClick(child("statusEntry3"));
        const sheet = child("customStatusesSheet");
        tryVerify(() => sheet.opened);
        const search = child("customStatusesSearch");
        compare(search.visible, data.search);
        if (!data.search)
            return;
        tryVerify(() => search.activeFocus);
        // A search that matches nothing leaves an empty list, not the
        // project's "none".
        keyClick("z"); keyClick("z"); keyClick("z");
        tryCompare(rig.core.status.filteredCustom, "length", 0);
        verify(!child("noCustomStatuses").visible);
    }

    // The ring of the app bar's avatar, the drawer's avatar and the drawer's
    // status entry show one colour of the theme per presence; a custom
    // status shows that of the fixed status of its period.
    function test_statusColoursComeFromTheTheme_data() {
        return [{ tag: "online", id: 0, role: Theme.primary },
                { tag: "an hour", id: 1, role: Theme.orange },
                { tag: "a day", id: 2, role: Theme.amber },
                { tag: "without end", id: 3, role: Theme.red },
                { tag: "a custom status for a day", id: 2, custom: 12, role: Theme.amber },
                { tag: "a custom status without end", id: 3, custom: 13, role: Theme.red }];
    }
    function test_statusColoursComeFromTheTheme(data) {
        rig.setLine(true, true);
        rig.setStatus(data.id, data.custom === undefined ? -1 : data.custom);
        compare(child("avatarRing").border.color, data.role);
        openDrawer();
        compare(child("drawerAvatar").statusColor, data.role);
        compare(child("statusEntry" + data.id).statusColor, data.role);
    }

    function test_avatarFollowsTheRegistrationAndTheDrawerShowsTheAgent() {
        const spinner = child("avatarSpinner"), ring = child("avatarRing"), badge = child("user-avatar");
        for (const row of [{ registered: false, transport: false, ring: false },
                           { registered: false, transport: true, ring: false },
                           { registered: true, transport: true, ring: true }]) {
            rig.setLine(row.registered, row.transport);
            compare(ring.visible, row.ring, JSON.stringify(row));
            compare(badge.visible, row.ring, JSON.stringify(row));
            compare(spinner.visible, !row.ring, JSON.stringify(row));
        }
        // "A" with auto answer on; a one-day reason shows the "1d" badge.
        verify(!badge.isAutoAnswerEnabled);
        rig.setManagedAutoAnswer(true);
        verify(badge.isAutoAnswerEnabled);
        rig.setStatus(2, 12);
        compare(badge.kind, "dndAllDay");
        verify(!badge.isAutoAnswerEnabled);

        rig.setStatus(0);
        rig.setDepartments(3);
        const drawer = openDrawer();
        compare(child("employeeName").text, "Olena Demo");
        compare(child("projectHost").text, "demo.example.org");
        verify(child("departmentsCollapsed").visible);
        compare(child("firstDepartment").text, "Department 1");
        compare(child("remainingDepartments").text, "+2");
        mouseClick(child("departmentsHeader"));
        verify(child("departmentsExpanded").visible);
        // Managed: On with the administrator's note, and taps do nothing.
        const row = child("autoAnswerItem");
        compare(findChild(row, "autoAnswerValue").text, "On");
        verify(findChild(row, "autoAnswerManaged").visible);
        verify(!row.enabled);
    }

    function test_autoAnswerGoesBackWhenTheSaveFailsAlsoAfterTheDrawerClosed_data() {
        return [{ tag: "saved", ok: true, stored: true }, { tag: "failed", ok: false, stored: false }];
    }
    function test_autoAnswerGoesBackWhenTheSaveFailsAlsoAfterTheDrawerClosed(data) {
        rig.setDepartments(1);
        rig.holdSaves(true);
        const drawer = openDrawer();
        verify(!child("departmentsArrow").visible);
        const row = child("autoAnswerItem");
        compare(findChild(row, "autoAnswerValue").text, "Off");
        mouseClick(row);
        tryVerify(() => rig.autoAnswer.saving);
        verify(rig.storedAutoAnswer);
        drawer.close();
        tryVerify(() => !drawer.visible);
        rig.answerSave(data.ok);
        tryVerify(() => !rig.autoAnswer.saving);
        compare(rig.storedAutoAnswer, data.stored);
        compare(rig.autoAnswer.on, data.stored);
    }

    function test_noInternetDialogOncePerLossAndClosesUnderAPushedPage() {
        verify(!findChild(page, "noInternetDialog"), "made before it is needed");
        rig.setInternet(false);
        tryVerify(() => findChild(page, "noInternetDialog") && findChild(page, "noInternetDialog").opened);
        const dialog = child("noInternetDialog");
        shoot("no-internet", dialog);
        // A language change while still offline opens no second one.
        mouseClick(child("noInternetClose"));
        tryVerify(() => !dialog.visible);
        rig.setLang("ru");
        wait(0);
        verify(!dialog.visible);
        rig.setInternet(true);
        // Lost again, a page goes over it: the connection's return closes
        // the dialog and leaves the page.
        rig.setInternet(false);
        tryVerify(() => dialog.opened);
        stack.push(pushedC, {}, StackView.Immediate);
        rig.setInternet(true);
        tryVerify(() => !dialog.visible);
        compare(stack.depth, 3);
        compare(stack.currentItem.objectName, "pushedPage");
        stack.pop(StackView.Immediate);
    }

    // The app bar's "Create new contact" hints at itself while hovered;
    // the page it opens, once still, takes the first click, also where the
    // hint stood (just under the button): the hint went with its button.
    Component {
        id: barPageC
        Item {
            property alias bar: appBar
            CoreAppBar { id: appBar; width: parent.width; core: rig.core; offersNewContact: true }
        }
    }
    Component {
        id: formPageC
        Rectangle {
            TextField { objectName: "formField"; width: parent.width; height: 240 }
        }
    }
    function test_theNewContactHintGoesWithItsPage() {
        const barPage = stack.push(barPageC, {}, StackView.Immediate);
        const button = findChild(barPage, "createNewContactButton");
        barPage.bar.newContactRequested.connect(() => stack.push(formPageC));
        // As on a desktop with a mouse (the test platform has no hover).
        button.hoverEnabled = true;
        mouseMove(button);
        const hint = findChild(button, "newContactHint");
        tryVerify(() => hint.item && hint.item.opened, 5000, "no hint while hovered");
        compare(hint.item.text, "Create new contact");
        mouseClick(button);
        tryCompare(stack, "busy", false);
        const field = findChild(stack.currentItem, "formField");
        verify(field && !field.activeFocus);
        const at = button.mapToItem(field, button.width / 2, button.height + 40);
        mouseClick(field, at.x, at.y);
        verify(field.activeFocus, "the click went to " + tc.Window.window.activeFocusItem);
        stack.pop(null, StackView.Immediate);
    }

    function test_closeQuestionNoKeepsYesConfirms() {
        rig.requestClose();
        const dialog = findChild(page, "closeAppDialog");
        tryVerify(() => dialog && dialog.opened);
        shoot("close-question", dialog);
        mouseClick(child("closeAppNo"));
        tryVerify(() => !rig.core.closeWindows);
        verify(!rig.core.confirmedCloseWindows);
        tryVerify(() => !dialog.visible);
        rig.requestClose();
        tryVerify(() => dialog.opened);
        mouseClick(child("closeAppYes"));
        tryVerify(() => rig.core.confirmedCloseWindows);
    }

    function test_updateSheetFollowsTheDownload_data() {
        const offered = [false, 0, "", false], downloading = [true, 0.4, "", false],
              downloaded = [false, 1, "/tmp/tvy_app_update", false], failed = [false, 0, "", true];
        const rows = [];
        for (const block of [false, true]) {
            const title = block ? "Update required!" : "New version available";
            rows.push({ tag: (block ? "block-" : "") + "offered", block: block, update: offered, title: title,
                        action: "Download", website: true, later: !block });
            rows.push({ tag: (block ? "block-" : "") + "downloading", block: block, update: downloading, title: title,
                        action: "", website: false, later: false });
            rows.push({ tag: (block ? "block-" : "") + "downloaded", block: block, update: downloaded, title: title,
                        action: "Install and restart", website: false, later: !block });
            rows.push({ tag: (block ? "block-" : "") + "failed", block: block, update: failed, title: "Update failed!",
                        action: "Try again", website: true, later: !block });
        }
        return rows;
    }
    function test_updateSheetFollowsTheDownload(data) {
        rig.setSeverity(CoreBloc.Minor);
        rig.setUpdate(data.update[0], data.update[1], data.update[2], data.update[3]);
        page.showUpdateModal(data.block ? CoreBloc.Block : CoreBloc.Minor);
        const sheet = child("updateSheet");
        tryVerify(() => sheet.opened);
        compare(child("updateTitle").text, data.title);
        compare(child("updateAction").visible, data.action !== "");
        if (data.action !== "")
            compare(child("updateAction").text, data.action);
        compare(child("updateProgress").visible, data.action === "");
        compare(child("updateWebsite").visible, data.website);
        compare(child("updateLater").visible, data.later);
        compare(sheet.closePolicy === Popup.NoAutoClose, data.block || data.update[0]);
        shoot("update-" + data.tag, sheet);
        if (data.later) {
            mouseClick(child("updateLater"));
            tryVerify(() => !sheet.visible);
        }
    }

    // The only case that sets a forcing severity: the flag lasts the process.
    function test_zForcedUpdateSheetOncePerRunOnSeverityAlone() {
        rig.setSeverity(CoreBloc.Critical);
        tryVerify(() => findChild(page, "updateSheet") && findChild(page, "updateSheet").opened);
        const sheet = child("updateSheet");
        compare(child("updateTitle").text, "New version available");
        sheet.close();
        tryVerify(() => !sheet.visible);
        // A new main window in the same run: not again.
        cleanup();
        init();
        rig.setSeverity(CoreBloc.Block);
        wait(0);
        verify(!shown("updateSheet"));
    }
}
