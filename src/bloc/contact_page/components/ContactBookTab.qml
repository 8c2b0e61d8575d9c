import QtQuick
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The contact book as the main window shows it, with its rows wired to the
// pages they open through the main window's navigation: the employee page,
// the client page, the contact form to edit a client, and the SMS and
// visitor-insight openers. It lives beside the forms: the contact book's own
// module stays below them.
ContactBookView {
    id: tab
    isMainPage: true
    required property MainNavigation navigation
    // The book's own opener: a client saved in a form opened here shows in it.
    required property ContactFormOpener opener
    onOpenEmployeePage: function(staffId, isSelf) { tab.navigation.openEmployeePage(staffId, isSelf, false, false) }
    onOpenClientPage: function(clientId) { tab.navigation.openClientPage(clientId, tab.bloc.crmIntegrationExists) }
    onEditClient: function(clientId, number) { tab.navigation.openEditContactPage(clientId, number, tab.opener) }
    onOpenSmsChat: function(googleClientId, phone) { tab.navigation.openSms(googleClientId, phone) }
    onOpenVistrelInfo: function(googleClientId, phone) { tab.navigation.openVistrelInfo(googleClientId, phone) }
}
