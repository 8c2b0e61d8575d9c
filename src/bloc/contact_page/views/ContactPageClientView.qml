import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactPage
import Telvoy.Ui

// One mini-CRM client: avatar, name, CRM records, organizations, the SMS,
// call and visitor-insight buttons, its phones, e-mails and messenger links,
// and a menu that edits or removes it. It shows the client as it was opened
// and does not reload it.
SimplePage {
    id: page
    objectName: "ContactPageClientView"
    required property ContactPages pages
    // Where the page's calls, chats and forms open.
    required property MainNavigation navigation
    // As ContactPages.client() gives it.
    required property contactPageClient client
    property bool crmIntegrationExists: false
    property bool hideActions: false

    readonly property bool hasPhones: client.hasPhones === true
    readonly property bool hasVisitorId: client.googleClientId !== undefined && client.googleClientId !== null
                                         && client.googleClientId.length > 0
    readonly property bool hasId: client.id !== undefined && client.id !== null
    readonly property bool showsMenu: !crmIntegrationExists && !hideActions

    title: QT_TRANSLATE_NOOP("SimplePage", "Contact Info")
    Component.onDestruction: if (page.pages) page.pages.release(page.client.key)

    function alert(text) { SnackBars.alert(page, text) }
    function callOn(number) {
        if (!page.hasPhones) {
            page.alert(qsTr("Contact has no number"));
            return;
        }
        if (!page.pages.callClient(page.client.key, number)) {
            page.alert(qsTr("You have reached maximum active calls"));
            return;
        }
        page.navigation.openCallView(page.pages.dialTarget(number));
    }
    function sendSms() {
        if (!page.hasPhones) {
            page.alert(qsTr("Contact has no number"));
            return;
        }
        page.navigation.openSms(page.hasVisitorId ? page.client.googleClientId : "", page.client.mainContact);
    }
    function openVistrelInfo() {
        if (!page.hasVisitorId)
            return;
        const text = function(v) { return v === undefined || v === null ? "" : String(v); };
        page.navigation.openVistrelInfo(text(page.client.googleClientId), text(page.client.mainContact),
                                        page.hasId ? String(page.client.id) : "", text(page.client.leadId),
                                        text(page.client.externalId));
    }
    function edit() {
        page.navigation.openEditContactPage(page.hasId ? String(page.client.id) : "", null, null);
    }
    function remove() {
        page.pages.removeClient(page.client.key);
        const view = page.StackView.view;
        page.navigation.closePickers();
        if (view)
            view.pop(null);
    }
    function tapDirection(d) {
        if (d.type === ContactPages.Phone) {
            page.callOn(d.value);
        } else if (d.type === ContactPages.Messenger) {
            if (!page.pages.openMessenger(d.value))
                page.alert(qsTr("Could not launch ") + d.value);
        } else if (d.type === ContactPages.Email) {
            if (!page.pages.openEmail(d.value))
                page.alert(qsTr("Could not launch ") + "mailto:" + d.value);
        }
    }
    function copyDirection(d) {
        UiText.copyToClipboard(page.pages.copyValue(d.type, d.value));
        SnackBars.info(page, d.copyText);
    }

    actions: [
        CircleIconButton {
            id: menuButton
            objectName: "clientMenuButton"
            visible: page.showsMenu
            backgroundColor: "transparent"
            pressAction: function() { menu.popup(menuButton, 0, menuButton.height) }
            MaterialIcon { anchors.centerIn: parent; name: "more_vert"; size: Sizes.iconL; color: Theme.textSecondary }
        }
    ]
    Menu {
        id: menu
        objectName: "clientMenu"
        component MenuRow: MenuItem {
            id: item
            property string iconName
            implicitHeight: 48
            contentItem: Row {
                spacing: Sizes.spacingM
                leftPadding: Sizes.spacingM
                SvgIcon {
                    width: 28; height: 28
                    anchors.verticalCenter: parent.verticalCenter
                    path: AppIcons.popupMenuIcon(item.iconName)
                    tint: Theme.grey
                }
                AppText { anchors.verticalCenter: parent.verticalCenter; text: item.text; size: Sizes.textBody }
            }
        }
        MenuRow {
            objectName: "menuEdit"
            text: qsTr("Edit contact")
            iconName: "edit"
            onTriggered: page.edit()
        }
        MenuRow {
            objectName: "menuRemove"
            visible: page.hasId
            height: visible ? implicitHeight : 0
            text: qsTr("Remove contact")
            iconName: "delete"
            onTriggered: removeDialog.open()
        }
    }
    RemoveContactDialog {
        id: removeDialog
        confirmAction: page.remove
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 0
            Avatar {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Sizes.spacingL
                name: page.client.fullName
                size: 100
                phoneBadge: page.client.isImportedFromPhone === true
            }
            AppText {
                objectName: "clientName"
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Sizes.spacingM
                text: page.client.fullName
                size: Sizes.textTitle
            }
            CrmEntityChips {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: Sizes.spacingS
                entities: page.client.crmEntities
            }
            AppText {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: Sizes.spacingS
                visible: page.client.organizations.length > 0
                text: page.client.organizations
                size: Sizes.textTitle
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Sizes.spacingM
                spacing: Sizes.spacingXl
                CircleIconButton {
                    objectName: "smsButton"
                    backgroundColor: page.hasPhones ? Theme.secondaryAction : Theme.grey
                    tooltip: page.hasPhones ? qsTr("Send SMS") : qsTr("Contact has no number")
                    pressAction: page.sendSms
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 28; height: 28
                        path: AppIcons.popupMenuIcon("send_message")
                        tint: Theme.onPrimary
                    }
                }
                CircleIconButton {
                    objectName: "callButton"
                    backgroundColor: page.hasPhones ? Theme.primary : Theme.grey
                    tooltip: page.hasPhones ? qsTr("Call") : qsTr("Contact has no number")
                    pressAction: function() { page.callOn(page.hasPhones ? page.client.mainContact : "") }
                    MaterialIcon { anchors.centerIn: parent; name: "phone"; size: Sizes.iconS; color: Theme.onPrimary }
                }
                CircleIconButton {
                    objectName: "vistrelButton"
                    backgroundColor: page.hasVisitorId ? Theme.vistrelButton : Theme.grey
                    tooltip: page.hasVisitorId ? qsTr("Vistrel info") : qsTr("No vistrel info")
                    pressAction: page.openVistrelInfo
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 28; height: 28
                        path: AppIcons.popupMenuIcon("vistrel_info")
                        tint: Theme.onPrimary
                    }
                }
            }
            Repeater {
                model: [].concat(page.client.phones, page.client.emails, page.client.messengers)
                ColumnLayout {
                    id: direction
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    ListSeparator { Layout.fillWidth: true }
                    ContactPageRow {
                        objectName: "clientDirection_" + direction.index
                        Layout.fillWidth: true
                        iconName: direction.modelData.type === ContactPages.Phone ? "phone"
                                  : direction.modelData.type === ContactPages.Email ? "alternate_email"
                                  : direction.modelData.type === ContactPages.Messenger ? "message" : "help_outline"
                        label: qsTranslate("ContactPageField", direction.modelData.name).toUpperCase()
                        value: direction.modelData.formatted
                        tapAction: direction.modelData.type === ContactPages.Unknown ? null
                                   : function() { page.tapDirection(direction.modelData) }
                        longPressAction: function() { page.copyDirection(direction.modelData) }
                    }
                }
            }
        }
    }
}
