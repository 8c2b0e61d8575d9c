import QtQuick
import Telvoy.Ui

// A test window of the chat over a real dialog controller.
Rectangle {
    id: window
    required property var bloc
    width: 480
    height: 640
    color: Theme.background
    property alias chat: chat

    ChatView {
        id: chat
        anchors.fill: parent
        model: window.bloc.items
        canSend: window.bloc.canSendMessages
        onLoadEarlier: window.bloc.history.canLoadEarlier ? function (done) { window.bloc.history.loadEarlier(done) } : null
        onSend: text => window.bloc.composer.sendText(text)
        onTextChanged: window.bloc.composer.changeText(chat.text)
    }
}
