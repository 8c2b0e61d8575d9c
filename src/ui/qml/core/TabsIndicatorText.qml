import QtQuick
import Telvoy.Ui

// Tab labels of call history, contact book and messenger: 14, regular, 0.25
// spacing; the colour comes from the tab.
AppText {
    size: Sizes.textBody
    spacing: 0.25
}
