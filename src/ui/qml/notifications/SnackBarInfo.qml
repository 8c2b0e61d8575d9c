import QtQuick
import Telvoy.Ui

// The short light-green confirmation bar: 4 s, no action, no close icon.
MessageBar {
    autoHide: true
    displayTime: 4
    backgroundColor: Theme.lightGreen
    textColor: Theme.darkText
    action: null
    showCloseIcon: false
}
