import QtQuick
import Telvoy.Ui

// Titles of settings sections.
AppText {
    size: Sizes.textSubtitle
    weight: Font.DemiBold
    spacing: 0.1
    color: Theme.textPrimary
}
