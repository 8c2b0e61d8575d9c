import QtQuick
import Telvoy.Ui

PhoneButton {
    iconName: "call"
    iconColor: Theme.onPrimary
    circleColor: Theme.primary
    iconSize: 30
    innerPadding: 0
    size: Sizes.buttonSizeDialPad
}
