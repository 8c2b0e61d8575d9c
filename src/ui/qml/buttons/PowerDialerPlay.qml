import QtQuick
import Telvoy.Ui

PowerDialerButton {
    iconName: "play_arrow"
    iconSize: 18
}
