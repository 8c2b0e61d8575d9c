import QtQuick
import Telvoy.Ui

DelayButton {
    fillColor: Theme.primary
    labelColor: Theme.onPrimary
}
