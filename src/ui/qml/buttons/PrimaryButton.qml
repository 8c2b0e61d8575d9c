import QtQuick
import Telvoy.Ui

CustomButton {
    fillColor: Theme.primary
    labelColor: Theme.onPrimary
}
