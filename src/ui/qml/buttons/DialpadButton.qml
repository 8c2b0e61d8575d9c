import QtQuick
import Telvoy.Ui

PhoneButton {
    iconName: "dialpad"
    iconColor: Theme.textPrimary
    iconSize: 24
    innerPadding: 0
    size: 58
}
