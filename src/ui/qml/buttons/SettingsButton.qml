import QtQuick
import Telvoy.Ui

// The capsule button of the settings dialogs; without a callback it is disabled.
CapsuleButton {
}
