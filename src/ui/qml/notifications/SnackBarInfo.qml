import QtQuick
import Telvoy.Ui

// The short light-green confirmation bar: 4 s, no action, no close icon.
MessageBar {
    autoHide: true
    displayTime: 4
    backgroundColor: "#FFC1E4C2"
    textColor: "#FF1D221D"
    action: null
    showCloseIcon: false
}
