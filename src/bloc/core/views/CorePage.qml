import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.Authentication
import Telvoy.CallCard
import Telvoy.CallHistory
import Telvoy.ClientsOnSite
import Telvoy.ContactBook
import Telvoy.ContactPage
import Telvoy.ContactPageClientAction
import Telvoy.Core
import Telvoy.Dialer
import Telvoy.Messenger
import Telvoy.MessengerDialog
import Telvoy.PowerDialer
import Telvoy.Settings
import Telvoy.SmsMessengerDialogChat
import Telvoy.Ui
import Telvoy.VistrelInfoTvy

// The main window of a signed-in agent: the app bar with the avatar that
// opens the drawer, the power-dialer panel, the notification strip, the call
// bars, the selected tab and the bottom bar of five tabs. The tab, the counts
// and the connectivity live in the controller; the page only shows them and
// opens the dialogs they call for.
Page {
    id: page
    objectName: "corePage"
    required property AuthenticationBloc authentication
    // The stage's links: the support page, the update download, the
    // messenger's integration pages.
    required property AppLinks links
    // The main window's controllers and the factories of its screens (see
    // CorePageScope), each null when the main route could not make them.
    // Each tab, bar and sheet is handed only the ones it is about.
    required property CorePageScope scope
    // The page's own: the main window's controller and the engine's line.
    readonly property CoreBloc core: page.scope.core
    readonly property VoIPStateView voipState: page.scope.voipState
    // The support chat (null: the support page opens in the browser at once).
    required property SupportChat support
    // The program's debug level, for the call screen's statistics.
    property int debugLevel: DebugLevel.None
    readonly property int depth: StackView.view ? StackView.view.depth : 1
    background: Rectangle { color: Theme.background }

    // The tabs in bar order; `index` is the controller's navigation index,
    // `title` the key of its translation here.
    readonly property var tabs: [
        { index: 0, title: QT_TR_NOOP("Messengers"), icon: "icon_menu_messanger", objectName: "tabMessengers" },
        { index: 1, title: QT_TR_NOOP("Call History"), icon: "icon_menu_call_history", objectName: "tabHistory" },
        { index: 2, title: QT_TR_NOOP("Dialer"), icon: "icon_menu_dialer", objectName: "tabDialer" },
        { index: 3, title: QT_TR_NOOP("Clients on site"), icon: "icon_menu_clients_online", objectName: "tabClientsOnSite" },
        { index: 4, title: QT_TR_NOOP("Contact book"), icon: "icon_menu_employees", objectName: "tabContacts" }
    ]
    readonly property int tabIndex: page.core ? page.core.navigationIndex : 2

    // Deep links dial from the pad.
    function showDialerTab() { if (page.core) page.core.navigate(2); }
    // The call screen, opened by the call bars and the power-dialer panel.
    // No second one while it is on top.
    function openCallView(number) {
        const stack = page.StackView.view;
        if (!stack || !page.callViewPage || (stack.currentItem && stack.currentItem.routeName === "CallView"))
            return;
        stack.push(page.callViewPage, Object.assign({ number: number || "" }, page.callViewProperties));
    }
    // The address of the call screen's page and what it is made with,
    // handed in by the window: the call screen builds on this page's module
    // (its call bars), so this module cannot name it, and by address its
    // types load with the first call screen (see callCardPage).
    property string callViewPage: ""
    property var callViewProperties: ({})
    // The card of a past call, opened from a history row. The contact pages
    // it asks for go through the contact forms with the history's opener
    // (a saved client gets its numbers' telephony data and renames the
    // history); what they link or edit comes back to the card while it is
    // still open.
    function openCallCard(row, history) {
        const stack = page.StackView.view;
        if (!stack || !page.scope.callCards || !row.uniqueId)
            return;
        const card = stack.push(page.callCardPage, { factory: page.scope.callCards, row: row });
        const opener = history ? history.opener : null;
        const linked = function() {
            if (card)
                card.linkContactAfter();
        };
        const nav = page.scope.navigation;
        card.createContact.connect(function(clientId, name, number) {
            nav.openCreateContactPage(clientId, name, number, opener, false, linked);
        });
        card.addToExisting.connect(function(number) { nav.openAddToExistingContact(number, opener, linked) });
        card.editContact.connect(function(contactId, number) {
            nav.openEditContactPage(String(contactId), number, opener, function(result) {
                if (card)
                    card.contactEdited(result);
            });
        });
        card.openClient.connect(function(contactId) { nav.openClientPage(contactId, page.scope.callCards.crmIntegrationExists) });
        card.sendSms.connect(function(clientId, number) { nav.openSms(clientId, number) });
        card.vistrelInfo.connect(function(clientId, number) { nav.openVistrelInfo(clientId, number) });
    }
    // The pages the main page opens seldom go by address, not by type: a
    // type named here would be loaded (with every type it names) along with
    // this page at start, and held for the whole run, opened or not.
    readonly property string callCardPage: Pages.callCard
    // The page of an AI voice agent call, opened from its history row. A
    // processed call refreshes the AI list once, if it is still shown.
    function openAiCallInfo(row, history) {
        const stack = page.StackView.view;
        if (!stack || !page.scope.aiCallInfo || !row.uniqueId)
            return;
        const crmPanels = page.scope.vistrelInfo ? page.scope.vistrelInfo.crmPanels : null;
        const info = stack.push(page.aiCallInfoPage, { screens: page.scope.aiCallInfo, row: row, crmPanels: crmPanels });
        if (info)
            info.finished.connect(function(result) {
                if (result === true && history && history.bloc)
                    history.bloc.refreshAiVoiceAgent();
            });
    }
    readonly property string aiCallInfoPage: Pages.aiCallInfo
    Connections {
        target: historyTab.item
        function onDetails(row) { page.openCallCard(row, historyTab.item) }
        function onAiCallInfo(row) { page.openAiCallInfo(row, historyTab.item) }
    }

    // The navigation's hands: every page, sheet and chat the screens ask
    // for is pushed from here, onto this page's stack. The contact pages, the
    // contact form and its picker, visitor insight and the SMS chats' lookup:
    ContactForms {
        navigation: page.scope.navigation
        navigator: page.StackView.view
        pages: page.scope.contactPages
        contactBook: page.scope.contactBook
        contactBookCalls: page.scope.contactBookCalls
        smsChats: page.scope.smsChats
        vistrelInfo: page.scope.vistrelInfo
    }
    // The SMS chats, over the page that asked for them; a dialog one of them
    // ends or hands on goes through the dialog list's controller.
    SmsChatHost {
        links: page.links
        navigation: page.scope.navigation
        screens: page.scope.smsChats
        messenger: smsDialogList
        stack: page.StackView.view
    }
    DialogListHost {
        id: smsDialogList
        onCloseRequested: dialogId => { if (page.scope.messenger) page.scope.messenger.closeDialog(dialogId); }
        onTransferRequested: (dialogId, toManagerId, message) => {
            if (page.scope.messenger)
                page.scope.messenger.transferDialog(dialogId, toManagerId, message);
        }
    }
    // The call screen, a chat's call, and the dialog transfer sheet.
    Connections {
        target: page.scope.navigation
        function onCallViewRequested(number) { page.openCallView(number); }
        function onCallRequested(number) {
            if (page.scope.callHistory)
                page.scope.callHistory.dial(number, "");
            page.openCallView(number);
        }
        function onTransferRequested(number, dialogId, managerId, done) {
            const stack = page.StackView.view;
            if (!page.scope.contactBook || !page.scope.contactBookCalls || !stack) {
                done(null);
                return;
            }
            page.scope.contactBook.refreshEmployees();
            const sheet = transferPicker.createObject(stack, { bloc: page.scope.contactBook, calls: page.scope.contactBookCalls,
                                                               number: number, dialogId: dialogId,
                                                               assignedManagerId: managerId || "" });
            if (!sheet) {
                done(null);
                return;
            }
            sheet.finished.connect(function(result) {
                done(result);
                sheet.destroy();
            });
            sheet.open();
        }
    }
    // By address (see callCardPage): the transfer sheet loads at its first opening.
    LazyComponent { id: transferPicker; address: Pages.dialogTransferPicker }
    readonly property string currentPageName: StackView.view && StackView.view.currentItem
                                              && StackView.view.currentItem.routeName !== undefined
                                              ? String(StackView.view.currentItem.routeName) : ""
    function popToMainPage() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            page.StackView.view.pop(null, StackView.Immediate);
    }
    function openSettings() {
        if (page.core && page.scope.settings && page.StackView.view)
            return page.StackView.view.push(page.settingsMenu, { core: settingsHost, screens: page.scope.settings });
        return null;
    }
    // The settings menu, and the permission center over it; leaving the
    // center comes back to the menu.
    function openPermissionCenter() {
        const menu = page.openSettings();
        if (menu)
            menu.openPermissionCenter();
    }
    // The update sheet for the offered version; the new-version banner opens
    // it too.
    function showUpdateModal(severity) {
        if (!page.core)
            return;
        const sheet = page.sheet(updateSheet, true);
        if (sheet)
            sheet.openWith(severity === undefined ? page.core.update.severity : severity);
    }

    // What a tapped drawer entry does.
    function handleEntry(entry) {
        switch (entry.kind) {
        case "online":
            page.core.status.choose(0);
            drawer.close();
            break;
        case "dndOneHour":
        case "dndAllDay":
        case "dnd":
            drawer.close();
            // With reasons for absence the agent picks one for that period.
            if (page.core.status.customLoaded && page.core.status.custom.length > 0) {
                const sheet = page.sheet(customStatuses);
                if (sheet) {
                    sheet.periodStatusId = entry.statusId;
                    sheet.open();
                }
            } else {
                page.core.status.choose(entry.statusId);
            }
            break;
        case "settings":
            drawer.close();
            page.openSettings();
            break;
        case "support":
            drawer.close();
            page.openSupport();
            break;
        case "logout":
            page.authentication.requestLogout();
            drawer.close();
            break;
        default:
            drawer.close();
        }
    }
    function openSupport() {
        if (page.support)
            page.support.resolve();
        else if (page.links.support)
            LinkOpener.open(page.links.support);
    }
    Connections {
        target: page.support
        function onResolved(action) {
            if (action.kind === "webView" && page.StackView.view) {
                // By address: the web view loads with the chat, not before.
                page.StackView.view.push(Qt.resolvedUrl("IntercomWebViewScreen.qml"),
                                         { userId: action.userId, userHash: action.userHash, chat: page.support });
            } else if (action.url) {
                // A support page the system cannot open is passed over.
                LinkOpener.open(action.url);
            }
        }
    }

    // The dialogs the real-time side and the updates call for: one no-internet dialog
    // each time the connection goes (a language change while offline opens
    // no second one), and the update sheet forced once per run by a critical
    // or blocking version, whenever that arrives.
    property bool wasOnline: true
    function follow() {
        if (!page.core)
            return;
        const online = page.core.realtime.internetAvailable;
        if (page.wasOnline && !online)
            page.sheet(noInternet)?.open();
        page.wasOnline = online;
        const severity = page.core.update.severity;
        if ((severity === CoreBloc.Critical || severity === CoreBloc.Block) && page.core.update.takeForcedSheet())
            page.showUpdateModal(severity);
    }
    Connections {
        target: page.core ? page.core.realtime : null
        function onChanged() { page.follow(); }
    }
    Connections {
        target: page.core ? page.core.update : null
        function onChanged() { page.follow(); }
    }
    Component.onCompleted: follow()

    header: CoreAppBar {
        core: page.core
        title: page.tabs[page.tabIndex] ? qsTranslate("CorePage", page.tabs[page.tabIndex].title) : ""
        registered: page.voipState !== null && page.voipState.registered
        autoAnswer: page.core !== null && (page.core.user.autoAnswerManaged
                                           || (page.scope.autoAnswer !== null && page.scope.autoAnswer.stored))
        offersNewContact: page.tabIndex === 4 && page.scope.contactBook !== null && page.scope.contactBook.offersNewClient
        onNewContactRequested: {
            // A client made from nothing: the book is the form's opener and
            // shows the client once saved.
            if (page.scope.contactPages)
                page.scope.navigation.openNewClientPage(page.scope.contactPages.contactBookOpener);
        }
        onAvatarTapped: {
            if (!page.core)
                return;
            // The reasons for absence are loaded again at each opening.
            page.core.status.loadCustom();
            drawer.open();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Hosts the close flow; takes no room.
        Loader {
            Layout.preferredHeight: 0
            Layout.preferredWidth: 0
            active: page.core !== null
            sourceComponent: CoreCloseAppDialogView { core: page.core }
        }
        Loader {
            Layout.fillWidth: true
            active: page.scope.powerDialer !== null
            visible: active
            sourceComponent: PowerDialerView {
                bloc: page.scope.powerDialer
                navigator: page
            }
        }
        // The notification strip: a new version, do not disturb, the
        // microphone...
        CoreNotificationsView {
            objectName: "notificationStrip"
            Layout.fillWidth: true
            core: page.core
            voipState: page.voipState
            authentication: page.authentication
            callEngine: page.scope.callBars
            dialLinks: page.scope.dialLinks
            dialer: page.scope.dialer
            host: page
            onUpdateRequested: severity => page.showUpdateModal(severity)
            onPermissionsRequested: page.openPermissionCenter()
        }
        // The call bars, in exactly the room their rules give them (0, 60 or
        // 120), as in the call screen's header: the layout follows the bars
        // as they come and as they go, also when the last call ends.
        Item {
            objectName: "callBarsHost"
            Layout.fillWidth: true
            Layout.preferredHeight: mainBars.preferredHeight
            clip: true
            CoreWaitingCallListCallBarView {
                id: mainBars
                objectName: "callBars"
                width: parent.width
                voipState: page.voipState
                engine: page.scope.callBars
                navigator: page
            }
        }
        // The selected tab's content.
        StackLayout {
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.tabIndex
            // The tabs other than the Dialer go by address (see
            // callCardPage): the main page opens on the Dialer, and each
            // other tab's types load at its first opening.
            CoreTabLoader {
                selected: page.tabIndex === 0
                address: Pages.messengersTab
                properties: ({ links: page.links, messenger: page.scope.messenger,
                               messengerDialogs: page.scope.messengerDialogs, smsChats: page.scope.smsChats,
                               navigation: page.scope.navigation })
            }
            CoreTabLoader {
                id: historyTab
                selected: page.tabIndex === 1
                address: Pages.historyTab
                properties: ({ screens: page.scope.callHistory, navigation: page.scope.navigation })
            }
            Loader { active: page.tabIndex === 2; sourceComponent: dialerTab }
            CoreTabLoader {
                selected: page.tabIndex === 3
                address: Pages.clientsOnSiteTab
                properties: ({ screens: page.scope.clientsOnSite, navigation: page.scope.navigation })
            }
            CoreTabLoader {
                selected: page.tabIndex === 4
                address: Pages.contactsTab
                properties: ({ contactBook: page.scope.contactBook, contactBookCalls: page.scope.contactBookCalls,
                               navigation: page.scope.navigation,
                               opener: page.scope.contactPages ? page.scope.contactPages.contactBookOpener : null })
            }
        }
    }

    Component {
        id: dialerTab
        Item {
            objectName: "dialerContent"
            // As tall as the tab's room, no taller: a pad that does not fit
            // (a banner above, a small window) scrolls within it instead of
            // running under the bottom bar.
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.topMargin: Sizes.spacingS
                active: page.scope.dialer !== null
                sourceComponent: DialerView { bloc: page.scope.dialer }
            }
        }
    }
    footer: CoreNavigationBar {
        core: page.core
        items: page.tabs
    }

    // A chat is opened from the Messengers tab: once the page has settled
    // after sign-in, the chat's types are made ready in the background, so
    // that the first chat opens as fast as the next ones.
    Timer {
        id: settled
        interval: 1000
        running: true
    }
    ChatWarmUp {
        objectName: "chatWarmUp"
        active: !settled.running
    }

    CoreDrawer {
        id: drawer
        parent: page
        core: page.core
        autoAnswer: page.scope.autoAnswer
        handler: page.handleEntry
    }
    // The sheets, each made at its first opening (see LazyComponent) and
    // kept: most runs open none of them.
    LazyComponent { id: customStatuses; address: Pages.customStatusesSheet }
    LazyComponent { id: noInternet; address: Pages.noInternetDialog }
    LazyComponent { id: updateSheet; address: Pages.updateSheet }
    property var sheets: ({})
    function sheet(lazy, withLinks) {
        let made = page.sheets[lazy.address];
        if (!made) {
            made = lazy.createObject(page, withLinks ? { core: page.core, links: page.links } : { core: page.core });
            if (!made)
                return null;
            // Made with the values, then bound, as a sheet made in place was.
            made.core = Qt.binding(() => page.core);
            if (withLinks)
                made.links = Qt.binding(() => page.links);
            page.sheets[lazy.address] = made;
        }
        return made;
    }

    Shortcut {
        sequence: "Ctrl+,"
        enabled: page.StackView.status === StackView.Active
        onActivated: page.openSettings()
    }
    // The settings menu and its pages, by address (see callCardPage).
    readonly property string settingsMenu: Pages.settingsMenu
    // The main window's controller as the settings pages reach it.
    SettingsHost {
        id: settingsHost
        autoAnswerManaged: page.core ? page.core.user.autoAnswerManaged : false
        onSaveToCloudRequested: showResult => { if (page.core) page.core.saveSettingsToCloud(showResult); }
        onApplyAppSettingsRequested: if (page.core) page.core.applyAppSettings()
        onVersionCheckRequested: if (page.core) page.core.update.check()
        onHotkeysReRegistrationRequested: if (page.core) page.core.reRegisterHotkeys()
    }
}
