import QtQuick
import Telvoy.Ui

PhoneButton {
    iconName: "call"
    iconColor: Theme.primary
    iconSize: 25
    innerPadding: Sizes.spacingXs
    size: 40
}
