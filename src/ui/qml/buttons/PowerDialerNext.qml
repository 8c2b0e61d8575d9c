import QtQuick
import Telvoy.Ui

PowerDialerButton {
    iconName: "skip_next"
    iconSize: 21
}
