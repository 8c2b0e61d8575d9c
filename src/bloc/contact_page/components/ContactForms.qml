pragma Singleton
import QtQuick
import QtQuick.Controls
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui
import Telvoy.VistrelInfoTvy

// The one way every screen opens the contact pages, the contact form and the
// "Select contact" picker, so that each opener hands the form its own
// controller the same way. A screen of a module the other users build on
// (the call screen) takes it as a ContactFormsRouter from its opener. The
// main window installs it once:
//
//   ContactForms.install(stackView, pages, contactBook, contactBookCalls, openCallView,
//                        smsChats, vistrelInfo)
//
// and its helpers then push onto that stack:
//
//   openCreateContactPage(clientId, name, number, callerBloc,
//                         closesSheetBelow = true, onClosed = null)
//   openNewClientPage(callerBloc, onClosed = null)
//   openAddToExistingContact(number, callerBloc, onClosed = null)
//   openAddToClientPage(clientId, number, callerBloc, onClosed = null)
//   openEditContactPage(clientId, number, callerBloc, onClosed = null)
//   openEmployeePage(staffId, isSelf, isTransferCall, isNewCall, closePicker)
//   openClientPage(clientId, crmIntegrationExists)
//   openSms(googleClientId, number)
//   openCallView(number)
//
// `callerBloc` is the opener's ContactFormOpener (engineOpener(), the
// contact book's, or the one a screen makes for itself; null for none).
// `onClosed(result)` runs once when the form (or the picker) is gone: true
// after a save, null when the agent left otherwise.
ContactFormsRouter {
    id: forms
    property StackView navigator: null
    property ContactPages pages: null
    property ContactBookBloc contactBook: null
    property ContactBookCalls contactBookCalls: null
    // The main window's SMS chats and visitor panels; null: none.
    property SmsChatScreens smsChats: null
    property VistrelInfoTVYBlocFactory vistrelInfo: null
    // The open "Select contact" picker, if any.
    property var sheet: null
    // The main window's way to push the call screen: openCallView(number).
    property var callViewOpener: null

    // The pages and the picker by address, loaded at their first opening:
    // this singleton is made with the main window, and a type named here
    // would load (with every type it names) along with it and stay for the
    // whole run, opened or not. The contact pages use this singleton
    // themselves besides: naming their types here would make each file wait
    // for the other when the engine loads them (it reports a cyclic
    // dependency).
    readonly property string formPage: Pages.contactForm
    readonly property string employeePage: Pages.employeePage
    readonly property string clientPage: Pages.clientPage
    readonly property LazyComponent pickerSheet: LazyComponent { address: Pages.contactPickerSheet }

    function install(navigator, pages, contactBook, contactBookCalls, openCallView, smsChats, vistrelInfo) {
        forms.navigator = navigator;
        forms.pages = pages;
        forms.contactBook = contactBook;
        forms.contactBookCalls = contactBookCalls;
        forms.callViewOpener = typeof openCallView === "function" ? openCallView : null;
        forms.smsChats = smsChats || null;
        forms.vistrelInfo = vistrelInfo || null;
    }
    function ready() { return forms.navigator !== null && forms.pages !== null }
    // The call engine's opener: a client saved from a form it opened names
    // the call (null before the pages are installed).
    function engineOpener() { return forms.pages !== null ? forms.pages.engineOpener : null }
    function crmIntegration() { return forms.contactBook !== null && forms.contactBook.crmIntegrationExists }

    function openForm(args, callerBloc, onClosed) {
        if (!forms.ready())
            return null;
        return forms.navigator.push(forms.formPage, {
            "factory": forms.pages.forms,
            "args": args,
            "callerBloc": callerBloc || null,
            "onClosed": onClosed || null
        });
    }
    function openCreateContactPage(clientId, name, number, callerBloc, closesSheetBelow, onClosed) {
        return forms.openForm({
            "kind": "create",
            "googleClientId": clientId || "",
            "name": name || "",
            "number": number || "",
            "crmIntegrationExists": forms.crmIntegration(),
            "closesSheetBelow": closesSheetBelow === undefined ? true : closesSheetBelow
        }, callerBloc, onClosed);
    }
    // The form for a client made from nothing: one empty phone, the save
    // button off until the form holds something to save.
    function openNewClientPage(callerBloc, onClosed) {
        return forms.openForm({
            "kind": "create",
            "name": "",
            "number": "",
            "crmIntegrationExists": forms.crmIntegration(),
            "isDisabledSaveBtn": true,
            "closesSheetBelow": true
        }, callerBloc, onClosed);
    }
    function openEditContactPage(clientId, number, callerBloc, onClosed) {
        return forms.openForm({
            "kind": "edit",
            "clientId": clientId,
            "number": number === undefined ? null : number,
            "crmIntegrationExists": false
        }, callerBloc, onClosed);
    }
    function openAddToExistingContact(number, callerBloc, onClosed) {
        if (!forms.ready() || forms.contactBook === null || forms.contactBookCalls === null)
            return null;
        forms.closePickers();
        const sheet = forms.pickerSheet.createObject(forms.navigator, {
            "bloc": forms.contactBook,
            "calls": forms.contactBookCalls,
            // ContactBookSheet.AddToExisting: by value, as naming the type
            // would load it with this singleton (the contact book view tests
            // hold the value).
            "mode": 2,
            "number": number,
            "callerBloc": callerBloc || null
        });
        if (!sheet)
            return null;
        forms.sheet = sheet;
        let formOpen = false;
        sheet.closed.connect(function() {
            if (formOpen)
                return;
            if (forms.sheet === sheet)
                forms.sheet = null;
            sheet.destroy();
            if (typeof onClosed === "function")
                onClosed(null);
        });
        sheet.addToExistingClient.connect(function(clientId, n) {
            // The form goes over the picker: the picker waits, hidden.
            formOpen = true;
            sheet.close();
            forms.openAddToClientPage(clientId, n, callerBloc, function(result, popsSheetBelow) {
                formOpen = false;
                if (result === true && popsSheetBelow) {
                    if (forms.sheet === sheet)
                        forms.sheet = null;
                    sheet.destroy();
                    if (typeof onClosed === "function")
                        onClosed(true);
                } else {
                    sheet.open();
                }
            });
        });
        sheet.open();
        return sheet;
    }
    // The form that adds the number to a client chosen in a picker.
    function openAddToClientPage(clientId, number, callerBloc, onClosed) {
        return forms.openForm({
            "kind": "add",
            "clientId": clientId,
            "number": number,
            "crmIntegrationExists": forms.crmIntegration(),
            "isDisabledSaveBtn": false
        }, callerBloc, onClosed);
    }
    // Closes the picker without a result (a page under it went away).
    function closePickers() {
        if (forms.sheet !== null) {
            const s = forms.sheet;
            forms.sheet = null;
            s.close();
        }
    }
    function openEmployeePage(staffId, isSelf, isTransferCall, isNewCall, closePicker) {
        if (!forms.ready())
            return null;
        const employee = forms.pages.employee(staffId);
        if (employee.fio === undefined)
            return null;
        return forms.navigator.push(forms.employeePage, {
            "pages": forms.pages,
            "employee": employee,
            "isSelf": isSelf === true,
            "isTransferCall": isTransferCall === true,
            "isNewCall": isNewCall === true,
            "closePicker": closePicker || null
        });
    }
    // A client the contact book has not loaded (a call card's, one beyond
    // the book's first page) is read from the mini-CRM by its id first. Its
    // page opens once it arrives over the page that asked, provided that page
    // is still on top and no other client was asked for since: an answer that
    // comes after the agent went on is dropped. A read that fails or finds no
    // client says so on the page that asked.
    property var awaitedClient: null
    function openClientPage(clientId, crmIntegrationExists) {
        if (!forms.ready())
            return null;
        forms.awaitedClient = null;
        const client = forms.pages.client(clientId);
        if (client.key === undefined) {
            forms.awaitedClient = { "id": String(clientId), "crmIntegrationExists": crmIntegrationExists === true,
                                    "from": forms.navigator.currentItem };
            forms.pages.fetchClient(clientId);
            return null;
        }
        return forms.pushClientPage(client, crmIntegrationExists === true);
    }
    function pushClientPage(client, crmIntegrationExists) {
        return forms.navigator.push(forms.clientPage, {
            "pages": forms.pages,
            "client": client,
            "crmIntegrationExists": crmIntegrationExists
        });
    }
    readonly property Connections fetchedClients: Connections {
        target: forms.pages
        function onClientFetched(clientId, client) {
            const awaited = forms.awaitedClient;
            if (!awaited || awaited.id !== String(clientId))
                return;
            forms.awaitedClient = null;
            const asker = awaited.from;
            if (!forms.ready() || !asker || forms.navigator.currentItem !== asker) {
                if (client.key !== undefined)
                    forms.pages.release(client.key);
                return;
            }
            if (client.key !== undefined)
                forms.pushClientPage(client, awaited.crmIntegrationExists);
            else
                SnackBars.alert(asker, qsTr("The client could not be loaded"));
        }
    }
    // The call screen of a call just placed from a page, over that page (the
    // main page opens it by itself only when it is on top).
    function openCallView(number) {
        if (typeof forms.callViewOpener === "function")
            forms.callViewOpener(number);
    }
    // The SMS chat with the number: the manager's open SMS dialog with it, a
    // choice among several, or a new one (the main window's SMS chats).
    function openSms(googleClientId, number) {
        if (forms.smsChats)
            forms.smsChats.openSmsMessengerDialog(googleClientId || "", number);
    }
    // The visitor-insight page of a web visitor: `args` holds "clientId"
    // and "number", and may hold "contactId", "leadId" and "externalId" for
    // the CRM panel above. The page's panels come from the main window.
    function openVistrelInfo(args) {
        const panels = forms.vistrelInfo;
        if (!forms.ready() || !panels || !args)
            return null;
        const text = function(v) { return v === undefined || v === null ? "" : String(v); };
        return forms.navigator.push(Pages.visitorInsight, {
            "factory": panels,
            "clientId": text(args.clientId),
            "number": text(args.number),
            "contactId": text(args.contactId),
            "leadId": text(args.leadId),
            "externalId": text(args.externalId)
        });
    }
}
