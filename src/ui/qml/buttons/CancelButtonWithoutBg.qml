import QtQuick
import Telvoy.Ui

CustomButtonWithoutBg {
    enabledColor: Theme.error
    disabledColor: Theme.onPrimary
}
