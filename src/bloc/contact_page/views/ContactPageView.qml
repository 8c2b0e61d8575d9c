import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactPage
import Telvoy.Ui

// One colleague of the contact book: avatar with presence, name, extension,
// directions and e-mail. It serves the book's three modes: contact
// information, a number for a new call, and the target of a blind transfer.
// A chosen number closes this page, and in the picker modes the picker
// below it too (`closePicker`, else one more route).
SimplePage {
    id: page
    objectName: "ContactPageView"
    required property ContactPages pages
    // As ContactPages.employee() gives it.
    required property contactPageEmployee employee
    property bool isSelf: false
    property bool isTransferCall: false
    property bool isNewCall: false
    property var closePicker: null

    title: isTransferCall ? QT_TRANSLATE_NOOP("SimplePage", "Transfer to")
                          : isNewCall ? QT_TRANSLATE_NOOP("SimplePage", "New call") : QT_TRANSLATE_NOOP("SimplePage", "Contact Info")

    function closeTop() {
        const view = page.StackView.view;
        if (view && view.depth > 1)
            view.pop();
    }
    function closeTwice() {
        // Popping this page detaches it from its view: find the view first.
        const picker = page.closePicker;
        const view = page.StackView.view;
        if (view && view.depth > 1)
            view.pop();
        if (typeof picker === "function")
            picker();
        else if (view && view.depth > 1)
            view.pop();
    }
    function onItemTap(number) {
        if (page.isTransferCall) {
            page.pages.transfer(number);
            SnackBars.info(page, qsTr("Transfer to ") + number);
            page.closeTwice();
            return;
        }
        if (!page.pages.call(number)) {
            SnackBars.alert(page, qsTr("You have reached maximum active calls"));
            return;
        }
        if (page.isNewCall)
            page.closeTwice();
        else
            page.closeTop();
    }
    function copy(text, notice) {
        UiText.copyToClipboard(text);
        SnackBars.info(page, notice);
    }
    function iconOf(type) {
        return type === ContactPages.Sip ? "dialer_sip"
             : type === ContactPages.OuterSip ? "call_made"
             : type === ContactPages.EmployeePhone ? "phone" : "help_outline";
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
                name: page.employee.fio
                photoUrl: page.employee.photoUrl
                size: 100
                statusColor: page.employee.isOffline ? Theme.red : Theme.primary
            }
            AppText {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Sizes.spacingM
                text: page.employee.fio
                size: Sizes.textTitle
            }
            ContactPageRow {
                objectName: "extensionRow"
                Layout.fillWidth: true
                iconName: "dialpad"
                label: qsTr("EXT. NUMBER")
                value: page.employee.extension
                tapAction: page.isSelf ? null : function() { page.onItemTap(page.employee.extension) }
                longPressAction: function() {
                    page.copy(page.pages.copyValue(ContactPages.Phone, page.employee.extension),
                              qsTr("Number copied to clipboard"));
                }
            }
            Repeater {
                model: page.employee.directions
                ColumnLayout {
                    id: direction
                    required property var modelData
                    required property int index
                    readonly property bool tappable: page.isTransferCall || page.isNewCall
                        || (modelData.type !== ContactPages.EmployeeUnknown && !page.isSelf)
                    Layout.fillWidth: true
                    spacing: 0
                    ListSeparator { Layout.fillWidth: true }
                    ContactPageRow {
                        objectName: "directionRow_" + direction.index
                        Layout.fillWidth: true
                        iconName: page.iconOf(direction.modelData.type)
                        label: direction.modelData.label
                        value: direction.modelData.formatted
                        tapAction: direction.tappable ? function() { page.onItemTap(direction.modelData.value) } : null
                        longPressAction: function() {
                            page.copy(direction.modelData.value, qsTr("Number copied to clipboard"));
                        }
                    }
                }
            }
            ListSeparator { Layout.fillWidth: true; visible: page.employee.email.length > 0 }
            ContactPageRow {
                objectName: "emailRow"
                Layout.fillWidth: true
                visible: page.employee.email.length > 0
                iconName: "alternate_email"
                label: qsTr("EMAIL")
                value: page.employee.email
                tapAction: function() {
                    if (!page.pages.openEmail(page.employee.email))
                        SnackBars.alert(page, qsTr("Could not launch ") + "mailto:" + page.employee.email);
                }
                longPressAction: function() { page.copy(page.employee.email, qsTr("Email copied to clipboard")) }
            }
        }
    }
}
