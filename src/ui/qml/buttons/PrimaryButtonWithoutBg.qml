import QtQuick
import Telvoy.Ui

CustomButtonWithoutBg {
    enabledColor: Theme.brandText
    disabledColor: Theme.grey
}
