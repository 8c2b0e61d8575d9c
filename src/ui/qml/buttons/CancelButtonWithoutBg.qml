import QtQuick
import Telvoy.Ui

CustomButtonWithoutBg {
    enabledColor: Theme.red
    disabledColor: Theme.onPrimary
}
