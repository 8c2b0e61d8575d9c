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

    ChatDesk { id: desk }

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

    property var leftWith: undefined
    property var transferAnswer: null

    function init() {
        Theme.mode = Theme.Light;
        Sizes.systemTextScale = 1;
        host.hide();
        while (nav.depth > 1)
            nav.pop(StackView.Immediate);
        leftWith = undefined;
        transferAnswer = null;
        finished.clear();
    }
    function open(options) {
        desk.open(options || {});
        const view = nav.push(viewC, {
            dialog: desk.dialog, chatBloc: desk.bloc,
            actions: { transfer: function(number, dialogId, managerId, done) { done(tc.transferAnswer) } }
        }, StackView.Immediate);
        finished.target = view;
        view.finished.connect(function(action) { tc.leftWith = action });
        tryCompare(view, "loaded", true, 5000);
        tryVerify(() => desk.bloc.items.rowCount() > 0, 5000);
        waitForRendering(view);
        return view;
    }
    function shot(name) {
        waitForRendering(nav);
        grabImage(nav).save(desk.screenshotPath("chat_" + name + (Theme.mode === Theme.Dark ? "_dark" : "")));
    }
    function shotBoth(name, prepare) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            if (prepare) prepare();
            shot(name);
        }
        Theme.mode = Theme.Light;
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
        compare(findChild(view, "dialogBottomArea").height, 0);
        shotBoth("closed");
    }

    // The panel's lines grow with the text scale: 26 + 35 at scale 1; the
    // globe opens the visitor's page under the header.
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
        mouseClick(findChild(view, "chatMoreButton"));
        const menu = findChild(view, "dialogActionsMenu");
        tryVerify(() => menu.opened);
        compare(menu.entries.map(e => e.text), ["Vistrel info", "Transfer dialog"]);
        shotBoth("menu", function() { waitForRendering(nav) });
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
        mouseClick(findChild(view, "closeDialogButton"));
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

        mouseClick(findChild(view, "closeDialogButton"));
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
        mouseClick(findChild(view, "requestPhoneNumber"));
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
}
