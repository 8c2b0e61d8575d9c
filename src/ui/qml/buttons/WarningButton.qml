import QtQuick
import Telvoy.Ui

CustomButton {
    fillColor: Theme.orange
    labelColor: Theme.onPrimary
}
