import QtQuick
import QtQuick.Shapes
import Telvoy.Ui

// The brand background of the sign-in screens: a diagonal gradient from top left
// to bottom right through the brand green, its tint and the page background.
Shape {
    id: root
    readonly property var stops: { Theme.darkness; return Theme.brandGradient(); }
    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: root.width; y2: root.height
            GradientStop { position: 0 / 8; color: root.stops[0] }
            GradientStop { position: 1 / 8; color: root.stops[1] }
            GradientStop { position: 2 / 8; color: root.stops[2] }
            GradientStop { position: 3 / 8; color: root.stops[3] }
            GradientStop { position: 4 / 8; color: root.stops[4] }
            GradientStop { position: 5 / 8; color: root.stops[5] }
            GradientStop { position: 6 / 8; color: root.stops[6] }
            GradientStop { position: 7 / 8; color: root.stops[7] }
            GradientStop { position: 8 / 8; color: root.stops[8] }
        }
        startX: 0; startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
    }
}
