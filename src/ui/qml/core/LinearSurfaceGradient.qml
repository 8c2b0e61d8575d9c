import QtQuick

// Vertical fill: the colour fades in over the upper half and is solid below.
Rectangle {
    property color surfaceColor: "white"
    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(surfaceColor.r, surfaceColor.g, surfaceColor.b, 0) }
        GradientStop { position: 0.5; color: surfaceColor }
        GradientStop { position: 1.0; color: surfaceColor }
    }
}
