import QtQuick
import QtQuick.Shapes
import Telvoy.Ui

// The brand background of the sign-in screens: a diagonal gradient from top left
// to bottom right through nine stops: brand green, brandTint, the page
// background five times, brandTint, brand green.
Item {
    id: root
    // The shape is made again when the colours change: a shape's gradient does
    // not follow changes of its stops on every renderer.
    Loader {
        anchors.fill: parent
        sourceComponent: shape
        property real darkness: Theme.darkness
        onDarknessChanged: { active = false; active = true; }
    }
    Component {
        id: shape
        Shape {
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: root.width; y2: root.height
                    GradientStop { position: 0 / 8; color: Theme.primary }
                    GradientStop { position: 1 / 8; color: Theme.brandTint }
                    GradientStop { position: 2 / 8; color: Theme.background }
                    GradientStop { position: 6 / 8; color: Theme.background }
                    GradientStop { position: 7 / 8; color: Theme.brandTint }
                    GradientStop { position: 8 / 8; color: Theme.primary }
                }
                startX: 0; startY: 0
                PathLine { x: root.width; y: 0 }
                PathLine { x: root.width; y: root.height }
                PathLine { x: 0; y: root.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }
}
