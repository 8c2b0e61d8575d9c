import QtQuick
import Telvoy.Ui

// A thin ring: the share of `value` (0 to 1), or turning when `value` is
// negative (no known progress).
Item {
    id: ring
    property real value: -1
    property color color: Theme.lightGreen

    Canvas {
        id: canvas
        anchors.fill: parent
        property real shown: ring.value < 0 ? 0.25 : Math.max(0, Math.min(1, ring.value))
        onShownChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 3
            ctx.strokeStyle = ring.color
            ctx.beginPath()
            const r = Math.min(width, height) / 2 - 2
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * shown)
            ctx.stroke()
        }
        RotationAnimation on rotation {
            running: ring.value < 0 && ring.visible
            from: 0; to: 360; duration: 1000; loops: Animation.Infinite
        }
    }
}
