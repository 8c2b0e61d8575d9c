import QtQuick
import Telvoy.Ui

CustomButton {
    fillColor: Theme.grey
    labelColor: Theme.onPrimary
}
