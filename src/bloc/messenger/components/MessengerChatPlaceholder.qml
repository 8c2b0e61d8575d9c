import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.Ui

// A dialog's chat page until the chat screens are built: the dialog's name,
// and the two ways a chat is left with an action for the list.
Page {
    id: chat
    objectName: routeName
    property string routeName: "MessengerDialogView"
    property var dialog: ({})
    property MessengerBloc bloc
    // Emitted once when the page leaves: {close: true}, {transferTo, message}
    // or null.
    signal finished(var action)
    property var result: null
    property bool done: false
    function leave(action) {
        chat.result = action;
        if (StackView.view)
            StackView.view.pop();
    }
    StackView.onRemoved: {
        if (!done) {
            done = true;
            finished(result);
        }
    }
    background: Rectangle { color: Theme.background }
    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "chatBackButton"
                contentItem: MaterialIcon { name: "arrow_back"; size: 22 }
                onClicked: chat.leave(null)
            }
            Text {
                objectName: "chatTitle"
                Layout.fillWidth: true
                text: chat.dialog.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Sizes.textSubtitle
                color: Theme.textPrimary
            }
            CloseDialogButton {
                objectName: "closeDialogButton"
                visible: chat.dialog.canSendMessages === true
                onClicked: chat.leave({ close: true })
            }
        }
    }
    Label {
        anchors.centerIn: parent
        objectName: "chatPlaceholderText"
        text: qsTr("The chat opens here")
        color: Theme.textSecondary
    }
}
