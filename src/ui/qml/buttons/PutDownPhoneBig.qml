import QtQuick
import Telvoy.Ui

PhoneButton {
    iconName: "call_end"
    iconColor: Theme.onPrimary
    circleColor: Theme.hangUpRed
    iconSize: 30
    innerPadding: Sizes.spacingL
    size: Sizes.buttonSizeDialPad
}
