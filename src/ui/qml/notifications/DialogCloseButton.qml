import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The close button at the top right of the small dialogs.
ToolButton {
    implicitWidth: 40
    implicitHeight: 40
    contentItem: MaterialIcon { name: "close"; size: 22; color: Theme.textHint }
}
