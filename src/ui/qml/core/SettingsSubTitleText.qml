import QtQuick
import Telvoy.Ui

// Subtitles and options of settings sections.
AppText {
    size: 14
    spacing: 0.1
    color: Theme.textPrimary
}
