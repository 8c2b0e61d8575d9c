import QtQuick
import Telvoy.Ui

// The brand background of the sign-in screens: a diagonal gradient from top left
// to bottom right through nine stops: brand green, brandTint, the page
// background five times, brandTint, brand green.
// It is a plain rectangle's vertical gradient turned onto the diagonal and
// clipped to the item: the splash of the first frame then needs Qt Quick
// alone, not the shapes module, which takes milliseconds to load.
Item {
    id: root
    clip: true
    Rectangle {
        // Along the diagonal the gradient spans the diagonal's length, from
        // the line through the top left corner to the one through the bottom
        // right; across it, the rectangle reaches the other two corners.
        readonly property real diagonal: Math.sqrt(root.width * root.width + root.height * root.height)
        width: diagonal > 0 ? 2 * root.width * root.height / diagonal + 2 : 0
        height: diagonal
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        rotation: -Math.atan2(root.width, root.height) * 180 / Math.PI
        gradient: Gradient {
            GradientStop { position: 0 / 8; color: Theme.primary }
            GradientStop { position: 1 / 8; color: Theme.brandTint }
            GradientStop { position: 2 / 8; color: Theme.background }
            GradientStop { position: 6 / 8; color: Theme.background }
            GradientStop { position: 7 / 8; color: Theme.brandTint }
            GradientStop { position: 8 / 8; color: Theme.primary }
        }
    }
}
