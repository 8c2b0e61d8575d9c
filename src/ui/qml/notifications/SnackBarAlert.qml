import QtQuick
import Telvoy.Ui

// The dark-red alert bar: 20 s, or until closed when autoHide is false; without
// an action it carries "Dismiss".
MessageBar {
    displayTime: 20
    backgroundColor: Theme.alertBarBackground
    textColor: Theme.snackBarText
    actionColor: Theme.snackBarText
}
