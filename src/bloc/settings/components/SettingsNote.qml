import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// An explanatory note under a settings option.
AppText {
    Layout.fillWidth: true
    size: Sizes.textCaption
    weight: Font.Normal
    wrapMode: Text.Wrap
    color: Theme.textSecondary
}
