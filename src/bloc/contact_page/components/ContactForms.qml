import QtQuick
import QtQuick.Controls
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui
import Telvoy.VistrelInfoTvy

// The main page's hand for the contact pages, the contact form, the "Select
// contact" picker, the SMS chats and visitor insight: it acts on what the
// screens ask of the main window's navigation (see MainNavigation) and
// pushes onto the main window's stack, so that each opener hands the form
// its own controller the same way. The main page holds one.
QtObject {
    id: forms
    required property MainNavigation navigation
    property StackView navigator: null
    required property ContactPages pages
    required property ContactBookBloc contactBook
    required property ContactBookCalls contactBookCalls
    // The main window's SMS chats and visitor panels; null: none.
    required property SmsChatScreens smsChats
    required property VistrelInfoTVYBlocFactory vistrelInfo
    // The open "Select contact" picker, if any.
    property var sheet: null

    // The pages and the picker by address, loaded at their first opening:
    // this hand is made with the main page, and a type named here would load
    // (with every type it names) along with it and stay for the whole run,
    // opened or not.
    readonly property string formPage: Pages.contactForm
    readonly property string employeePage: Pages.employeePage
    readonly property string clientPage: Pages.clientPage
    readonly property LazyComponent pickerSheet: LazyComponent { address: Pages.contactPickerSheet }

    function ready() { return forms.navigator !== null && forms.pages !== null }
    function crmIntegration() { return forms.contactBook !== null && forms.contactBook.crmIntegrationExists }

    function openForm(request, callerBloc, onClosed) {
        return forms.navigator.push(forms.formPage, {
            "factory": forms.pages.forms,
            "args": request,
            "callerBloc": callerBloc || null,
            "onClosed": onClosed || null
        });
    }
    function openCreateContactPage(clientId, name, number, callerBloc, closesSheetBelow, onClosed) {
        if (!forms.ready())
            return null;
        return forms.openForm(forms.pages.forms.createRequest(clientId || "", name || "", number || "",
                                                              forms.crmIntegration(),
                                                              closesSheetBelow === undefined ? true : closesSheetBelow,
                                                              false),
                              callerBloc, onClosed);
    }
    // The form for a client made from nothing: one empty phone, the save
    // button off until the form holds something to save.
    function openNewClientPage(callerBloc, onClosed) {
        if (!forms.ready())
            return null;
        return forms.openForm(forms.pages.forms.createRequest("", "", "", forms.crmIntegration(), true, true),
                              callerBloc, onClosed);
    }
    function openEditContactPage(clientId, number, callerBloc, onClosed) {
        if (!forms.ready())
            return null;
        return forms.openForm(forms.pages.forms.editRequest(clientId, number === undefined ? null : number),
                              callerBloc, onClosed);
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
        if (!forms.ready())
            return null;
        return forms.openForm(forms.pages.forms.addRequest(clientId, number || "", forms.crmIntegration()),
                              callerBloc, onClosed);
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
        if (employee === undefined)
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
        if (client === undefined) {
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
            "navigation": forms.navigation,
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
                if (client !== undefined)
                    forms.pages.release(client.key);
                return;
            }
            if (client !== undefined)
                forms.pushClientPage(client, awaited.crmIntegrationExists);
            else
                SnackBars.alert(asker, qsTr("The client could not be loaded"));
        }
    }
    // The SMS chat with the number: the manager's open SMS dialog with it, a
    // choice among several, or a new one (the main window's SMS chats).
    function openSms(googleClientId, number) {
        if (forms.smsChats)
            forms.smsChats.openSmsMessengerDialog(googleClientId || "", number);
    }
    // The visitor-insight page of a web visitor; the CRM ids, where known,
    // fill the CRM panel above. The page's panels come from the main window.
    function openVistrelInfo(clientId, number, contactId, leadId, externalId) {
        const panels = forms.vistrelInfo;
        if (!forms.ready() || !panels)
            return null;
        return forms.navigator.push(Pages.visitorInsight, {
            "factory": panels,
            "clientId": clientId,
            "number": number,
            "contactId": contactId,
            "leadId": leadId,
            "externalId": externalId
        });
    }

    // What the screens ask of the navigation; a request that opens a page
    // or a sheet is answered with it.
    readonly property Connections requests: Connections {
        target: forms.navigation
        function onCreateContactRequested(clientId, name, number, newClient, closesSheetBelow, opener, onClosed) {
            forms.navigation.opened(newClient ? forms.openNewClientPage(opener, onClosed)
                                              : forms.openCreateContactPage(clientId, name, number, opener,
                                                                            closesSheetBelow, onClosed));
        }
        function onEditContactRequested(clientId, number, opener, onClosed) {
            forms.navigation.opened(forms.openEditContactPage(clientId, number, opener, onClosed));
        }
        function onAddToExistingRequested(number, opener, onClosed) {
            forms.navigation.opened(forms.openAddToExistingContact(number, opener, onClosed));
        }
        function onAddToClientRequested(clientId, number, opener, onClosed) {
            forms.navigation.opened(forms.openAddToClientPage(clientId, number, opener, onClosed));
        }
        function onEmployeePageRequested(staffId, isSelf, isTransferCall, isNewCall, closePicker) {
            forms.navigation.opened(forms.openEmployeePage(staffId, isSelf, isTransferCall, isNewCall, closePicker));
        }
        function onClientPageRequested(clientId, crmIntegrationExists) {
            forms.navigation.opened(forms.openClientPage(clientId, crmIntegrationExists));
        }
        function onClosePickersRequested() { forms.closePickers(); }
        function onSmsRequested(googleClientId, number) { forms.openSms(googleClientId, number); }
        function onVistrelInfoRequested(clientId, number, contactId, leadId, externalId) {
            forms.navigation.opened(forms.openVistrelInfo(clientId, number, contactId, leadId, externalId));
        }
    }
}
