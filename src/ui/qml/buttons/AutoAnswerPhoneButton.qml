import QtQuick
import QtQuick.Shapes
import Telvoy.Ui

// A pick-up button wrapped, while an auto answer counts down, in a light-green
// band 4 wide that fills with the progress (0 to 1). Without progress it is the
// button alone.
Item {
    id: root
    property var progress: undefined
    default property alias button: holder.data
    readonly property bool hasProgress: progress !== undefined && progress !== null
    readonly property real buttonWidth: holder.childrenRect.width
    readonly property real buttonHeight: holder.childrenRect.height

    implicitWidth: buttonWidth + (hasProgress ? 8 : 0)
    implicitHeight: buttonHeight + (hasProgress ? 8 : 0)

    Rectangle {
        visible: root.hasProgress
        anchors.fill: parent
        radius: width / 2
        color: Theme.lightGreen
    }
    Shape {
        visible: root.hasProgress
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.primary
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - 1.5
                radiusY: root.height / 2 - 1.5
                startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, root.hasProgress ? root.progress : 0))
            }
        }
    }
    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
