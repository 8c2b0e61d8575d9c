import QtQuick
import Telvoy.ContactBook
import Telvoy.ContactPage

// The contact book as the main window shows it, with its rows wired to the
// pages they open: the employee page, the client page, the contact form to
// edit a client, and the SMS and visitor-insight openers. The pages go onto
// the stack that ContactForms was installed with. It lives beside the forms:
// the contact book's own module stays below them.
ContactBookView {
    id: tab
    isMainPage: true
    onOpenEmployeePage: function(staffId, isSelf) { ContactForms.openEmployeePage(staffId, isSelf, false, false, null) }
    onOpenClientPage: function(clientId) { ContactForms.openClientPage(clientId, tab.bloc.crmIntegrationExists) }
    onEditClient: function(clientId, number) {
        ContactForms.openEditContactPage(clientId, number,
                                         ContactForms.pages ? ContactForms.pages.contactBookOpener : null, null);
    }
    onOpenSmsChat: function(googleClientId, phone) { ContactForms.openSms(googleClientId, phone) }
    onOpenVistrelInfo: function(googleClientId, phone) {
        ContactForms.openVistrelInfo({ "clientId": googleClientId, "number": phone });
    }
}
