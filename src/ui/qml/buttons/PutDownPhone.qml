import QtQuick
import Telvoy.Ui

// The small hang-up button keeps its red icon whatever colour it is given.
PhoneButton {
    iconName: "call_end"
    iconSize: 25
    innerPadding: 0
    size: 40
    effectiveIconColor: Theme.hangUpIcon
}
