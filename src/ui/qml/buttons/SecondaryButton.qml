import QtQuick
import Telvoy.Ui

CustomButton {
    fillColor: Theme.lightGreen
    labelColor: Theme.darkText
}
