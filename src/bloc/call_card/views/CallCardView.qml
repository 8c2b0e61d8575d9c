import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.CallCard
import Telvoy.CallHistory
import Telvoy.Ui

// The card of one past call: who the other party was, when and which way,
// the actions on the caller (call back, SMS, visitor insight, copy, the
// mini-CRM contact), then the call's details and its categories and
// comments. Its controller is made with the page and closed with it. Pages
// for the contact and the visitor go through the signals below; the opener
// calls linkContactAfter() or contactEdited() when they come back.
SimplePage {
    id: page
    objectName: "CallCardView"
    readonly property string routeName: "CallCardView"
    required property CallCardFactory factory
    // The call of the history row that opened the card.
    required property callHistoryRow row
    readonly property CallCardBloc bloc: factory.createForCard(row.uniqueId, row.contactId, page)

    signal vistrelInfo(string clientId, string number)
    signal sendSms(string clientId, string number)
    signal createContact(string clientId, string name, string number)
    signal addToExisting(string number)
    signal editContact(var contactId, string number)
    signal openClient(var contactId)

    title: QT_TRANSLATE_NOOP("SimplePage", "Call Info")

    function formatDuration(seconds) {
        const s = Math.max(0, Math.floor(seconds));
        const h = Math.floor(s / 3600);
        const two = n => (n < 10 ? "0" : "") + n;
        const mmss = two(Math.floor((s % 3600) / 60)) + ":" + two(s % 60);
        return h === 0 ? mmss : h + ":" + mmss;
    }
    function callTypeLabel(type) {
        switch (type) {
        case "in": return qsTr("Incoming");
        case "transitin": return qsTr("Incoming intercepted");
        case "out": return qsTr("Outgoing");
        case "transitout": return qsTr("Outgoing intercepted");
        case "callback": return qsTr("Callback");
        case "internal": return qsTr("Internal");
        default: return type;
        }
    }
    // A SIP name is dialled and copied as it is, a phone number as "+" and digits.
    readonly property string dialedNumber: UiText.dialTarget(row.callerNumber || "")
    readonly property bool crmIntegration: factory.crmIntegrationExists
    readonly property var effectiveContactId: crmIntegration ? undefined : bloc.contactId
    readonly property bool hasContact: effectiveContactId !== undefined && effectiveContactId !== null
    readonly property string shownName: bloc.hasClient ? bloc.clientName : (row.name || row.callerNumber || "")
    readonly property string shownNumber: bloc.hasClient ? (row.number || row.callerNumber || "") : (row.number || "")

    function callBack() {
        if (!page.factory.call(page.dialedNumber, page.row.clientId || "")) {
            SnackBars.alert(page, qsTr("You have reached maximum active calls"));
            return;
        }
        if (page.StackView.view)
            page.StackView.view.pop();
    }
    function copyNumber() {
        UiText.copyToClipboard(page.dialedNumber);
        SnackBars.info(page, qsTr("Copied"));
    }
    // After the contact form or the picker: the contact the form stored for
    // the caller's number, if any, becomes the card's.
    function linkContactAfter() {
        const id = page.factory.linkedContactId(page.row.callerNumber || "");
        if (id !== undefined && id !== null)
            page.bloc.contactLinked(id);
    }
    function contactEdited(result) {
        if (result === true)
            page.bloc.contactEdited();
    }

    component InlineButton: ToolButton {
        id: ib
        property string glyph: ""
        property string tip: ""
        readonly property real side: Math.max(24, Sizes.textDisplay * Sizes.textScale)
        implicitWidth: side
        implicitHeight: side
        padding: 0
        contentItem: PopupMenuIcon { name: ib.glyph; size: ib.side * 0.8; color: Theme.textSecondary }
        // The hint goes at once when the button is pressed: a fading one
        // would stand over the form "Create" opens and take the first click.
        HoverToolTip {
            text: ib.tip
            shown: ib.hovered && !ib.pressed && ib.visible
        }
    }

    ProgressBar {
        objectName: "cardLoading"
        width: parent.width
        indeterminate: true
        visible: page.bloc.status === CallCardBloc.Loading
    }
    ErrorPage {
        objectName: "cardError"
        anchors.fill: parent
        visible: page.bloc.status === CallCardBloc.Error
        reloadAction: function() { page.bloc.load() }
    }
    ColumnLayout {
        anchors.fill: parent
        visible: page.bloc.status === CallCardBloc.Loaded
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingL
            spacing: Sizes.spacingM
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: Sizes.spacingXs
                RowLayout {
                    spacing: Sizes.spacingXs
                    AppText {
                        objectName: "cardName"
                        Layout.fillWidth: true
                        text: page.shownName
                        size: Sizes.textTitle
                        weight: Font.DemiBold
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        color: page.bloc.hasClient ? Theme.brandText : Theme.textPrimary
                        TapHandler {
                            enabled: page.bloc.hasClient
                            onTapped: page.openClient(page.bloc.contactId)
                        }
                    }
                    InlineButton {
                        objectName: "cardEditButton"
                        visible: page.hasContact
                        glyph: "edit"
                        tip: qsTr("Edit")
                        onClicked: page.editContact(page.effectiveContactId, page.dialedNumber)
                    }
                    InlineButton {
                        objectName: "cardCopyNameLine"
                        visible: page.shownNumber === ""
                        glyph: "copy"
                        tip: qsTr("Copy")
                        onClicked: page.copyNumber()
                    }
                }
                RowLayout {
                    visible: page.shownNumber !== ""
                    spacing: Sizes.spacingXs
                    AppText { objectName: "cardNumber"; text: page.shownNumber; size: Sizes.textBody; color: Theme.textSecondary }
                    InlineButton {
                        objectName: "cardCopyButton"
                        glyph: "copy"
                        tip: qsTr("Copy")
                        onClicked: page.copyNumber()
                    }
                }
                RowLayout {
                    visible: (page.row.cardDate || "") !== ""
                    spacing: Sizes.spacingXs
                    SvgIcon {
                        objectName: "cardDirectionIcon"
                        readonly property string iconName: page.row.cardIcon || ""
                        width: Math.max(16, Sizes.textSubtitle * Sizes.textScale)
                        height: width
                        path: iconName !== "" ? "assets/images/call_statuses_and_types/" + iconName + ".svg" : ""
                    }
                    AppText { objectName: "cardDate"; text: page.row.cardDate || ""; size: Sizes.textCaption; color: Theme.textHint }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: Sizes.spacingXs
                InlineButton {
                    objectName: "cardVistrelInfoButton"
                    visible: (page.row.clientId || "") !== ""
                    glyph: "vistrel_info"
                    tip: qsTr("Vistrel info")
                    onClicked: page.vistrelInfo(page.row.clientId, page.dialedNumber)
                }
                InlineButton {
                    objectName: "cardSmsButton"
                    visible: page.bloc.hasSmsIntegration
                    glyph: "send_message"
                    tip: qsTr("Send SMS")
                    onClicked: page.sendSms(page.row.clientId || "", page.dialedNumber)
                }
                InlineButton {
                    objectName: "cardCallButton"
                    glyph: "call"
                    tip: qsTr("Call")
                    onClicked: page.callBack()
                }
            }
        }
        // The CRM line: the client's CRM records, else (no contact, no CRM
        // integration) the ways to make the caller a contact.
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: Sizes.spacingL
            Layout.rightMargin: Sizes.spacingL
            implicitHeight: crmLine.visible ? crmLine.implicitHeight + 8 : contactLine.visible ? contactLine.implicitHeight + 8 : 0
            readonly property bool showsEntities: page.bloc.hasClient && page.bloc.clientCrmEntities.length > 0
            Flow {
                id: crmLine
                objectName: "cardCrmLine"
                width: parent.width
                spacing: Sizes.spacingS
                visible: parent.showsEntities
                AppText { text: qsTr("Open in CRM:"); color: Theme.textHint; height: 36; verticalAlignment: Text.AlignVCenter }
                Repeater {
                    model: page.bloc.clientCrmEntities
                    CrmEntityChip { required property var modelData; entity: modelData; lineHeight: 1.0 }
                }
            }
            Row {
                id: contactLine
                objectName: "cardContactButtons"
                spacing: Sizes.spacingS
                visible: !parent.showsEntities && !page.hasContact && page.bloc.contactId === undefined && !page.crmIntegration
                CapsuleButtonOutlined {
                    objectName: "cardCreateButton"
                    label: qsTr("Create")
                    leading: AppIcons.popupMenuIcon("add_contact")
                    pressAction: function() {
                        page.createContact(page.row.clientId || "", page.row.clientName || "", page.dialedNumber)
                    }
                }
                CapsuleButtonOutlined {
                    objectName: "cardAddToExistingButton"
                    label: qsTr("Add to existing")
                    leading: AppIcons.popupMenuIcon("add_to_contact")
                    pressAction: function() { page.addToExisting(page.dialedNumber) }
                }
            }
        }
        TabBar {
            id: tabs
            objectName: "cardTabs"
            Layout.fillWidth: true
            Material.accent: Theme.primary
            background: Rectangle { color: Theme.background }
            Repeater {
                model: [qsTr("Details"), qsTr("Categories and comment")]
                TabButton {
                    required property string modelData
                    required property int index
                    objectName: index === 0 ? "cardDetailsTab" : "cardCategoriesTab"
                    width: implicitWidth
                    contentItem: AppText {
                        text: modelData.toUpperCase()
                        weight: Font.DemiBold
                        color: tabs.currentIndex === index ? Theme.brandText : Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            CallCardDetailsTab {
                bloc: page.bloc
                formatDuration: page.formatDuration
                callTypeLabel: page.callTypeLabel
            }
            Loader {
                active: page.bloc.status === CallCardBloc.Loaded
                sourceComponent: CallCardCategoriesTab { bloc: page.bloc }
            }
        }
    }
}
