import QtQuick
import Telvoy.Ui

PowerDialerButton {
    iconName: "pause"
    iconSize: 18
}
