import QtQuick
import Telvoy.Ui

// Titles of settings sections.
AppText {
    size: 16
    weight: Font.DemiBold
    spacing: 0.1
    color: Theme.textPrimary
}
