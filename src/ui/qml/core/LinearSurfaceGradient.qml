import QtQuick
import Telvoy.Ui

// Vertical fill: the colour fades in over the upper half and is solid below.
Rectangle {
    property color surfaceColor: Theme.background
    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.alpha(surfaceColor, 0) }
        GradientStop { position: 0.5; color: surfaceColor }
        GradientStop { position: 1.0; color: surfaceColor }
    }
}
