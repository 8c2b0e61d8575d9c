import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// An explanatory note under a settings option.
AppText {
    Layout.fillWidth: true
    size: 12
    weight: Font.Normal
    wrapMode: Text.Wrap
    color: Theme.textSecondary
}
