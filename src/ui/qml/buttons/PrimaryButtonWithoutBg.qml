import QtQuick
import Telvoy.Ui

CustomButtonWithoutBg {
    enabledColor: Theme.primary
    disabledColor: Theme.grey
}
