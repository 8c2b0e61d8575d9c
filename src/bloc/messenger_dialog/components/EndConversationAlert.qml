import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// Asks before a conversation ends: a plain question, or, when the agent has
// an unsent message, a warning that it will be deleted. `confirmed` or
// `cancelled` follows once.
Dialog {
    id: alert
    objectName: "endConversationAlert"
    property bool hasUnsentMessage: false
    signal confirmed()
    signal cancelled()
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    padding: Sizes.spacingXl
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool answered: false
    onAboutToShow: answered = false
    onClosed: if (!answered) cancelled()
    function answer(yes) {
        answered = true;
        close();
        if (yes) confirmed(); else cancelled();
    }
    contentItem: ColumnLayout {
        spacing: Sizes.spacingL
        AppText {
            objectName: "endConversationTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            size: Sizes.textTitle
            color: Theme.textPrimary
            text: alert.hasUnsentMessage
                  ? qsTr("You have an unsent message. If you close the chat now, it will be deleted")
                  : qsTr("Are you sure you want to end the conversation?")
        }
        GridLayout {
            id: buttons
            Layout.alignment: Qt.AlignHCenter
            // The draft warning's wide buttons stack when they do not fit.
            columns: !alert.hasUnsentMessage || alert.availableWidth >= 2 * 220 + buttons.columnSpacing ? 2 : 1
            columnSpacing: Sizes.spacingM
            rowSpacing: Sizes.spacingM
            CapsuleButton {
                objectName: "endConversationConfirm"
                label: alert.hasUnsentMessage ? qsTr("Close and delete") : qsTr("Yes")
                Layout.preferredWidth: alert.hasUnsentMessage ? Math.min(600, Math.max(220, implicitWidth)) : implicitWidth
                pressAction: function() { alert.answer(true) }
            }
            CapsuleButtonOutlined {
                objectName: "endConversationCancel"
                label: alert.hasUnsentMessage ? qsTr("Return to chat") : qsTr("No")
                Layout.preferredWidth: alert.hasUnsentMessage ? Math.min(600, Math.max(220, implicitWidth)) : implicitWidth
                pressAction: function() { alert.answer(false) }
            }
        }
    }
}
