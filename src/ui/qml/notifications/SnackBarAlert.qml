import QtQuick
import Telvoy.Ui

// The dark-red alert bar: 20 s, or until closed when autoHide is false; without
// an action it carries "Dismiss".
MessageBar {
    displayTime: 20
    backgroundColor: "#FF78261E"
    textColor: "#FFFFFFFF"
    actionColor: "#FFFFFFFF"
}
