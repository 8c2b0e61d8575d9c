import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.MessengerDialog
import Telvoy.MessengerDialog.Testing

TestCase {
    id: tc
    name: "MessengerDialogView"
    width: 480
    height: 640
    when: windowShown
    visible: true

    DialogChatViewFixture { id: desk }

    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        initialItem: Item { objectName: "list" }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: viewC; MessengerDialogView {} }
    Component { id: menuC; ActionsMenu {} }
    Component { id: smsMenuC; SmsActionsMenu {} }
    Component { id: panelC; DialogInfoPanel {} }
    SignalSpy { id: finished; signalName: "finished" }
    // The transfer sheet the chat asks the navigation for answers at once.
    Connections {
        target: desk.navigation
        function onTransferRequested(number, dialogId, managerId, done) {
            tc.transferHolder = managerId;
            done(tc.transferAnswer);
        }
    }

    property var leftWith: undefined
    property var transferAnswer: null
    // The holder the last transfer sheet was opened with.
    property var transferHolder: undefined

    function init() {
        Theme.mode = Theme.Light;
        Sizes.systemTextScale = 1;
        host.hide();
        while (nav.depth > 1)
            nav.pop(StackView.Immediate);
        leftWith = undefined;
        transferAnswer = null;
        transferHolder = undefined;
        finished.clear();
    }
    function open(options) {
        desk.open(options || {});
        const view = nav.push(viewC, {
            dialog: desk.dialog, chatBloc: desk.bloc, navigation: desk.navigation
        }, StackView.Immediate);
        finished.target = view;
        view.finished.connect(function(action) { tc.leftWith = action });
        tryCompare(view, "loaded", true, 5000);
        tryVerify(() => desk.bloc.items.rowCount() > 0, 5000);
        view.Window.window.update(); waitForRendering(view);
        return view;
    }
    // The header's buttons show once the chat's state says so: a click
    // before that, or before the row is laid out again, would miss.
    function clickShown(item) {
        tryVerify(() => item.visible && item.enabled && item.width > 0, 5000);
        item.Window.window.update(); waitForRendering(item);
        mouseClick(item);
    }
    function shot(name) {
        nav.Window.window.update(); waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("chat_" + name + (Theme.mode === Theme.Dark ? "_dark" : "")));
    }
    function shotBoth(name, prepare) {
        const duration = Theme.animationDuration;
        Theme.animationDuration = 0; // the colours switch at once
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            if (prepare) prepare();
            shot(name);
        }
        Theme.mode = Theme.Light;
        Theme.animationDuration = duration;
    }
    function rowsWith(text) {
        const m = desk.bloc.items;
        let n = 0;
        for (let r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 0), Qt.UserRole + 3) === text) ++n;
        return n;
    }

    // An open Telegram dialog without a phone: the client's name, the close
    // button, the phone request under the header (35 high); a sent text
    // reaches the service with this chat's session id and shows once.
    function test_openDialogSendsOnce() {
        const view = open({ dialogId: "d-1" });
        compare(findChild(view, "chatTitle").text, "Olena K");
        verify(findChild(view, "closeDialogButton").visible);
        verify(findChild(view, "requestPhoneNumber").visible);
        tryCompare(findChild(view, "dialogBottomArea"), "height", 35);
        verify(!findChild(view, "reopenDialogBar").visible);
        verify(!findChild(view, "assignedManagerLabel").visible);
        shotBoth("open");

        const chat = findChild(view, "chatView");
        chat.field.forceActiveFocus();
        chat.text = "Your parcel left today";
        keyClick(Qt.Key_Return);
        tryCompare(chat, "text", "");
        tryVerify(() => desk.calls("sendMessage") === 1);
        const sent = desk.lastParams("sendMessage");
        compare(sent.dialogSessionId, desk.sessionId());
        tryVerify(() => rowsWith("Your parcel left today") === 1);
    }

    // A closed dialog the agent only reads: the history, the manager's name,
    // no composer, no close button, the reopen bar.
    function test_closedDialogOffersReopen() {
        const view = open({ dialogId: "d-closed" });
        verify(!findChild(view, "closeDialogButton").visible);
        verify(!findChild(view, "composer").visible);
        verify(findChild(view, "reopenDialogBar").visible);
        verify(findChild(view, "assignedManagerLabel").visible);
        compare(findChild(view, "assignedManagerName").text, "Demo Agent");
        compare(findChild(view, "dialogBottomArea").height, 0);
        shotBoth("closed");
    }

    // The panel's lines grow with the text scale: 26 + 35 at scale 1; the
    // globe opens, under the header, the page the website analytics says
    // the visitor is on: its title, linking to its address.
    function test_infoPanel() {
        const panel = createTemporaryObject(panelC, tc);
        compare(panel.heightFor(true, true), 61);
        compare(panel.heightFor(false, true), 26);
        compare(panel.heightFor(false, false), 0);
        Sizes.systemTextScale = 2;
        compare(panel.heightFor(true, true), 122);
        Sizes.systemTextScale = 1;

        const view = open({ dialogId: "d-1", website: "shop.example/pricing" });
        const globe = findChild(view, "visitorWebsiteButton");
        tryVerify(() => globe.visible);
        verify(!findChild(view, "crmButton").visible);
        mouseClick(globe);
        tryCompare(findChild(view, "dialogBottomArea"), "height", 26);
        verify(findChild(view, "visitorWebsiteRow").visible);
        const link = findChild(view, "visitorWebsiteLink");
        compare(link.text, "Pricing");
        compare(link.url, "https://shop.example/pricing");
        verify(!findChild(view, "requestPhoneNumber").visible);
        shotBoth("info_panel");
    }

    function test_menus_data() {
        const noCrm = { crmIntegrationEnabled: false, crmIntegrationExists: false, disableRequestContactsDataToCRM: false };
        const crm = { crmIntegrationEnabled: true, crmIntegrationExists: true, disableRequestContactsDataToCRM: false };
        return [
            { tag: "open, phone, no CRM", args: ["", false, "+380501234567", false, noCrm],
              texts: ["Call", "Create contact", "Add to existing", "Vistrel info", "Transfer dialog"] },
            { tag: "open, phone, known contact", args: ["42", false, "+380501234567", false, noCrm],
              texts: ["Call", "Edit contact", "Vistrel info", "Transfer dialog"] },
            { tag: "closed, phone, no CRM", args: ["", true, "+380501234567", false, noCrm],
              texts: ["Call", "Create contact", "Add to existing"] },
            { tag: "closed, no phone, CRM", args: ["", true, "", false, crm],
              texts: ["Send client data to CRM"] },
            { tag: "open, phone, CRM", args: ["", false, "+380501234567", false, crm],
              texts: ["Call", "Vistrel info", "Transfer dialog"] },
            { tag: "anonymous web chat, CRM", args: ["", false, "", true, crm],
              texts: ["Vistrel info", "Transfer dialog"] },
            { tag: "CRM data requests disabled", args: ["", false, "", false,
              { crmIntegrationEnabled: true, crmIntegrationExists: true, disableRequestContactsDataToCRM: true }],
              texts: ["Vistrel info", "Transfer dialog"] },
            { tag: "sms without a chat", sms: ["", false, false, false],
              texts: ["Call", "Create contact", "Add to existing", "No vistrel info", "Transfer dialog"],
              disabled: ["No vistrel info", "Transfer dialog"] },
            { tag: "sms with a chat, CRM hides contacts", sms: ["7", true, false, true],
              texts: ["Call", "Vistrel info", "Transfer dialog"], disabled: [] },
            { tag: "sms closed", sms: ["7", false, true, true], texts: ["Call", "Edit contact"], disabled: [] },
        ];
    }
    function test_menus(row) {
        let entries;
        if (row.sms) {
            const m = createTemporaryObject(smsMenuC, tc);
            entries = m.buildSms.apply(m, row.sms);
        } else {
            const m = createTemporaryObject(menuC, tc);
            entries = m.build.apply(m, row.args);
        }
        compare(entries.map(e => e.text), row.texts);
        if (row.disabled !== undefined)
            compare(entries.filter(e => e.enabled === false).map(e => e.text), row.disabled);
    }

    // The menu of the open chat, drawn.
    function test_menuShown() {
        const view = open({ dialogId: "d-1" });
        clickShown(findChild(view, "chatMoreButton"));
        const menu = findChild(view, "dialogActionsMenu");
        tryVerify(() => menu.opened);
        compare(menu.entries.map(e => e.text), ["Vistrel info", "Transfer dialog"]);
        shotBoth("menu", function() { nav.Window.window.update(); waitForRendering(nav) });
        menu.close();
        const sms = createTemporaryObject(smsMenuC, view);
        sms.entries = sms.buildSms("", false, false, false);
        sms.popup(view, view.width - 220, 60);
        tryVerify(() => sms.opened);
        shotBoth("sms_menu");
        sms.close();
    }

    function test_endConversation_data() {
        return [
            { tag: "nothing typed", typed: "", warning: false },
            { tag: "spaces only", typed: "   ", warning: false },
            { tag: "unsent text", typed: "Wait, one more thing", warning: true },
            { tag: "stored draft", draft: "see you", typed: "", warning: true },
        ];
    }
    // Ending asks first; with an unsent text it warns that it goes, deletes
    // the draft and hands the list the close.
    function test_endConversation(row) {
        const view = open({ dialogId: "d-1", draft: row.draft });
        const chat = findChild(view, "chatView");
        if (row.draft)
            tryCompare(chat, "text", row.draft);
        chat.text = row.typed || chat.text;
        const drafts = desk.calls("saveDraft");
        clickShown(findChild(view, "closeDialogButton"));
        const alert = findChild(view, "endConversationAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "endConversationTitle").text, row.warning
                ? "You have an unsent message. If you close the chat now, it will be deleted"
                : "Are you sure you want to end the conversation?");
        if (row.tag === "unsent text")
            shotBoth("end_alert");
        mouseClick(findChild(alert, "endConversationCancel"));
        tryVerify(() => !alert.visible);
        compare(nav.depth, 2, "cancelling stays in the chat");

        clickShown(findChild(view, "closeDialogButton"));
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "endConversationConfirm"));
        tryVerify(() => tc.leftWith !== undefined);
        compare(tc.leftWith.close, true);
        compare(nav.depth, 1);
        if (row.warning) {
            tryVerify(() => desk.calls("saveDraft") > drafts);
            compare(desk.lastParams("saveDraft").text || "", "");
        }
    }

    // The header shows the client's number in display form; a long press
    // copies it as it is dialled, "+" kept, and says so.
    function test_headerPhone() {
        const view = open({ dialogId: "d-phone" });
        const phone = findChild(view, "chatPhone");
        tryVerify(() => phone.visible);
        compare(phone.text, "+380 50 123 4567");
        mousePress(phone);
        tryVerify(() => desk.clipboardText() === "+380501234567");
        mouseRelease(phone);
        tryVerify(() => host.current && host.current.message === "Number copied to clipboard");
    }

    // An open dialog the agent only reads (a colleague's, from "All") names
    // its holder in the header, and the transfer sheet starts from him.
    function test_readOnlyDialogNamesItsHolder() {
        const view = open({ dialogId: "d-1", canSend: false });
        verify(!findChild(view, "closeDialogButton").visible);
        verify(findChild(view, "assignedManagerLabel").visible);
        compare(findChild(view, "assignedManagerName").text, "Demo Agent");
        view.onActionChosen(6);
        compare(tc.transferHolder, "k-1001");
    }

    // A colleague chosen in the transfer sheet leaves the chat with the
    // transfer; a dismissed sheet stays.
    function test_transferReturnsTransferDialog() {
        const view = open({ dialogId: "d-1" });
        view.onActionChosen(6);
        compare(nav.depth, 2);
        tc.transferAnswer = { toManagerId: "k-2001", message: "over to you" };
        view.onActionChosen(6);
        tryVerify(() => tc.leftWith !== undefined);
        compare(tc.leftWith.transferTo, "k-2001");
        compare(tc.leftWith.message, "over to you");
    }

    // Each language of the phone request sends its text; Bulgarian the
    // English one.
    function test_phoneRequestLanguage() {
        const view = open({ dialogId: "d-1" });
        tryCompare(findChild(view, "dialogBottomArea"), "height", 35);
        clickShown(findChild(view, "requestPhoneNumber"));
        const menu = findChild(view, "phoneRequestLanguages");
        tryVerify(() => menu.opened);
        const bulgarian = menu.itemAt(2);
        compare(bulgarian.text, "Bulgarian");
        mouseClick(bulgarian);
        tryVerify(() => desk.calls("requestPhoneNumber") === 1);
        verify(JSON.stringify(desk.lastParams("requestPhoneNumber"))
               .indexOf("Please, press the button in the chat menu to share your contact info") >= 0,
               JSON.stringify(desk.lastParams("requestPhoneNumber")));
    }

    // ---- Attachments -------------------------------------------------------

    function popupOf(view) { return findChild(view, "mediaPopup"); }
    function clickButton(item) { item.clicked(); }

    // The attach button opens the sheet of sources; "file" opens the picker
    // with this channel's title and types, a cancelled picker adds nothing.
    function test_attachOpensSourcesAndPicker() {
        const view = open({ dialogId: "d-1" });
        const attach = findChild(view, "attachButton");
        verify(attach.visible);
        clickButton(attach);
        const sheet = findChild(view, "attachSourceSheet");
        tryVerify(() => sheet.opened);
        shotBoth("source_sheet");
        verify(!findChild(view, "attachFilePicker"), "made before it is needed");
        clickButton(findChild(sheet, "attachSource_files"));
        tryVerify(() => !sheet.visible);
        tryVerify(() => findChild(view, "attachFilePicker") && findChild(view, "attachFilePicker").visible);
        const picker = findChild(view, "attachFilePicker");
        compare(picker.title, desk.bloc.attachments.pickerTitle);
        compare(picker.nameFilters, desk.bloc.attachments.fileNameFilters);
        verify(picker.nameFilters[0].indexOf("*.png") > 0);
        picker.reject();
        tryVerify(() => !picker.visible);
        compare(desk.bloc.attachments.fileCount, 0);
        verify(!view.mediaPopupOpen);
    }

    // A closed dialog takes no files: no attach button, no drop.
    function test_closedDialogTakesNoFiles() {
        const view = open({ dialogId: "d-closed" });
        verify(!findChild(view, "attachButton").visible);
        verify(!findChild(view, "chatDropRegion").enabled);
    }

    // Dragging shows the overlay until the drag leaves; three dropped files
    // of which one is missing arrive once as two; image data becomes a file
    // of the app named by the drop; a remote address adds nothing.
    function test_dropOnTheChat() {
        const view = open({ dialogId: "d-1" });
        const region = findChild(view, "chatDropRegion");
        const overlay = findChild(region, "dropOverlay");
        const spy = createTemporaryObject(spyC, tc, { target: region, signalName: "filesDropped" });
        const a = desk.writeFile("a.png", "png");
        const b = desk.writeFile("b.pdf", "pdf");
        const gone = desk.writeFile("gone.txt", "txt").toString().replace("gone.txt", "missing.txt");

        desk.drag(region, { urls: [a, gone, b] }, "enter");
        tryVerify(() => overlay.visible);
        shotBoth("drop_overlay");
        desk.drag(region, {}, "leave");
        tryVerify(() => !overlay.visible);

        desk.drag(region, { urls: ["https://example.com/cat.png"] }, "enter");
        desk.drag(region, { urls: ["https://example.com/cat.png"] }, "drop");
        verify(!overlay.visible);
        compare(spy.count, 0);

        desk.drag(region, { urls: [a, gone, b] }, "enter");
        desk.drag(region, { urls: [a, gone, b] }, "drop");
        verify(!overlay.visible);
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0].length, 2);
        tryCompare(desk.bloc.attachments, "fileCount", 2);
        const popup = popupOf(view);
        tryVerify(() => popup.opened);
        popup.closeAndDrop();
        tryVerify(() => !view.mediaPopupOpen);
        compare(desk.bloc.attachments.fileCount, 0);

        desk.drag(region, { png: 160 }, "enter");
        desk.drag(region, { png: 160 }, "drop");
        tryCompare(desk.bloc.attachments, "fileCount", 1);
        verify(/^dropped_image_\d+_0\.png$/.test(desk.bloc.attachments.files[0].name), desk.bloc.attachments.files[0].name);
        tryVerify(() => popup.opened);
        compare(popup.previewForm, "single");
        popup.closeAndDrop();
        tryVerify(() => !view.mediaPopupOpen);
    }

    function test_popupPreviews_data() {
        return [
            { tag: "one picture", files: [["a.png", "png"]], form: "single", trash: 0 },
            { tag: "two pictures", files: [["a.png", "png"], ["b.png", "png"]], form: "double", trash: 2 },
            { tag: "a picture and a pdf", files: [["a.png", "png"], ["c.pdf", "pdf"]], form: "list", trash: 2, icons: 1 },
            { tag: "an svg is listed", files: [["d.svg", "svg"]], form: "list", trash: 0, icons: 1 },
        ];
    }
    // The popup's three previews: a single picture, two side by side, or
    // the list; each removable while two or more wait.
    function test_popupPreviews(row) {
        const view = open({ dialogId: "d-1" });
        const urls = row.files.map(f => desk.writeFile(f[0], f[1], 240));
        desk.bloc.attachments.addFileUrls(urls, true);
        const popup = popupOf(view);
        tryVerify(() => popup.opened);
        tryCompare(desk.bloc.attachments, "fileCount", row.files.length);
        compare(popup.previewForm, row.form);
        verify(findChild(popup.contentItem, row.form === "single" ? "singleImagePreview"
                         : row.form === "double" ? "doubleImagePreview" : "multipleMediaPreview").visible);
        const visibleTrash = () => [0, 1].filter(i => { const t = findChild(popup.contentItem, "removeFile_" + i); return t && t.visible; }).length;
        tryVerify(() => visibleTrash() === row.trash, 3000, "remove buttons: " + visibleTrash());
        compare(findChild(popup.contentItem, "mediaPopupCounter").text.indexOf(row.files.length + "/10") >= 0, true);
        popup.contentItem.Window.window.update(); waitForRendering(popup.contentItem);
        shotBoth("popup_" + row.form + (row.tag === "an svg is listed" ? "_svg" : ""));
        if (row.trash > 0) {
            clickButton(findChild(popup.contentItem, "removeFile_1"));
            tryCompare(desk.bloc.attachments, "fileCount", row.files.length - 1);
            tryVerify(() => visibleTrash() === 0);
            verify(popup.opened);
        }
        popup.closeAndDrop();
        tryVerify(() => !view.mediaPopupOpen);
    }

    // One popup at a time: more files while it is open join it; the limits
    // hint lists images and other files (no video on Telegram); at ten the
    // add button goes and the counter turns red; "Send" sends them all.
    function test_popupLimitsAndSend() {
        const view = open({ dialogId: "d-1" });
        const popup = popupOf(view);
        const opened = createTemporaryObject(spyC, tc, { target: popup, signalName: "opened" });
        desk.bloc.attachments.addFileUrls([desk.writeFile("a.png", "png", 200)], true);
        tryVerify(() => popup.opened);
        desk.bloc.attachments.addFileUrls([desk.writeFile("b.pdf", "pdf")], false);
        tryCompare(desk.bloc.attachments, "fileCount", 2);
        compare(opened.count, 1);
        verify(view.mediaPopupOpen);

        const limits = findChild(popup.contentItem, "sizeLimitsLabel");
        mouseClick(findChild(limits, "learnMore"));
        tryVerify(() => limits.hintShown);
        verify(limits.hintText.indexOf("File limits for Telegram") === 0, limits.hintText);
        verify(limits.hintText.indexOf("Images - up to <b>5 MB</b>") > 0, limits.hintText);
        verify(limits.hintText.indexOf("Other files - up to <b>20 MB</b>") > 0, limits.hintText);
        verify(limits.hintText.indexOf("Video") < 0, limits.hintText);
        shotBoth("popup_limits");

        const more = [];
        for (let i = 0; i < 9; ++i)
            more.push(desk.writeFile("n" + i + ".pdf", "pdf"));
        desk.bloc.attachments.addFileUrls(more, true);
        tryCompare(desk.bloc.attachments, "fileCount", 10);
        verify(!findChild(popup.contentItem, "mediaPopupAdd").visible);
        verify(findChild(popup.contentItem, "mediaPopupCounter").text.indexOf("10/10</font>") > 0);
        tryVerify(() => host.current && host.current.message.indexOf("Files count limit exceeded") === 0);
        compare(opened.count, 1);

        const uploads = desk.calls("getMediaUploadUrl");
        clickButton(findChild(popup.contentItem, "mediaPopupSend"));
        tryVerify(() => !view.mediaPopupOpen);
        tryCompare(desk.bloc.attachments, "fileCount", 0);
        tryVerify(() => desk.calls("getMediaUploadUrl") === uploads + 10, 5000);
    }

    // A file over the channel's limit stays out and is told in the popup.
    function test_popupTellsOfTooLargeFiles() {
        const view = open({ dialogId: "d-1" });
        const fiveMiB = 5 * 1048576;
        desk.bloc.attachments.addFileUrls([desk.writeFile("ok.png", "png"), desk.writeFile("huge.png", "sized", fiveMiB + 1)], true);
        const popup = popupOf(view);
        tryVerify(() => popup.opened);
        tryCompare(desk.bloc.attachments, "fileCount", 1);
        verify(desk.bloc.attachments.isFileSizeExceeded);
        tryVerify(() => findChild(popup.contentItem, "sizeLimitExceededLabel").visible);
        tryVerify(() => host.current && host.current.message === "File huge.png is too large: the limit is 5 MB");
        shotBoth("popup_too_large");
        popup.closeAndDrop();
    }

    readonly property string templatesJson: JSON.stringify({
        templates: [
            { id: "t-1", name: "Greeting", texts: [{ language: "en", text: "Hello!", default: true },
                                                    { language: "uk", text: "Вітаю!", default: false }] },
            { id: "t-2", name: "", texts: [{ language: "en", text: "Your order is on its way", default: true }] },
        ],
        languagesList: ["en", "uk"],
    })

    function test_templateInsert_data() {
        return [
            { tag: "after a word", typed: "Hi", pick: "templateText_0_0", field: "Hi Hello!", used: true },
            { tag: "into an empty field", typed: "", pick: "templateText_1_0", field: "Your order is on its way", used: true },
            { tag: "closed without a choice", typed: "Hi", pick: "", field: "Hi", used: false },
        ];
    }
    // The picker from the attach sheet: a chosen text follows a word after
    // one space, or fills an empty field; template mode starts with it.
    function test_templateInsert(row) {
        const view = open({ dialogId: "d-1", templates: templatesJson });
        const chat = findChild(view, "chatView");
        chat.field.forceActiveFocus();
        chat.text = row.typed;
        clickButton(findChild(view, "attachButton"));
        const sheet = findChild(view, "attachSourceSheet");
        tryVerify(() => sheet.opened);
        const loads = desk.calls("getProjectTemplates");
        clickButton(findChild(sheet, "attachSource_templates"));
        const templates = findChild(view, "templatesSheet");
        tryVerify(() => templates.opened);
        tryVerify(() => desk.calls("getProjectTemplates") === loads + 1);
        tryVerify(() => findChild(templates.contentItem, "templateText_1_0") !== null);
        if (row.tag === "after a word")
            shotBoth("templates");
        if (row.pick)
            clickButton(findChild(templates.contentItem, row.pick));
        else
            clickButton(findChild(templates.contentItem, "templatesClose"));
        tryVerify(() => !templates.visible);
        compare(chat.text, row.field);
        tryCompare(desk.bloc.composer, "usingTemplates", row.used);
    }

    // The language menu narrows the texts; a language no template has
    // leaves the list empty, without the empty state; no templates at all
    // show it.
    function test_templateLanguages() {
        const view = open({ dialogId: "d-1", templates: templatesJson });
        view.pickTemplate();
        const sheet = findChild(view, "templatesSheet");
        tryVerify(() => sheet.opened);
        tryCompare(sheet, "loading", false);
        compare(sheet.shown.length, 2);
        compare(sheet.shown[0].texts, ["Hello!", "Вітаю!"]);
        verify(findChild(sheet.contentItem, "templatesLanguageButton").visible);
        sheet.language = "uk";
        compare(sheet.shown.length, 1);
        compare(sheet.shown[0].texts, ["Вітаю!"]);
        sheet.language = "pl";
        compare(sheet.shown.length, 0);
        verify(!findChild(sheet.contentItem, "templatesEmpty").visible);
        sheet.close();
        tryVerify(() => !sheet.visible);
        // Every opening starts with all languages and loads them again.
        const loads = desk.calls("getProjectTemplates");
        view.pickTemplate();
        tryVerify(() => sheet.opened);
        compare(sheet.language, "all");
        tryVerify(() => desk.calls("getProjectTemplates") === loads + 1);
        sheet.close();
        tryVerify(() => !sheet.visible);

        const empty = open({ dialogId: "d-1", templates: JSON.stringify({ templates: [], languagesList: [] }) });
        empty.pickTemplate();
        const emptySheet = findChild(empty, "templatesSheet");
        tryVerify(() => emptySheet.opened);
        tryCompare(emptySheet, "loading", false);
        tryVerify(() => findChild(emptySheet.contentItem, "templatesEmpty").visible);
        verify(!findChild(emptySheet.contentItem, "templatesLanguageButton").visible);
        shotBoth("templates_empty");
        emptySheet.close();
    }
    Component { id: spyC; SignalSpy {} }
}
