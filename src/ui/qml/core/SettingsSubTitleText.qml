import QtQuick
import Telvoy.Ui

// Subtitles and options of settings sections.
AppText {
    size: Sizes.textBody
    spacing: 0.1
    color: Theme.textPrimary
}
