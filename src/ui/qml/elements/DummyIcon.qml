import QtQuick
import Telvoy.Ui

// The placeholder of a user without a photo: the user picture 20 × 20 with 6 of
// padding, in a circle.
Rectangle {
    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    color: Theme.avatarBackground
    clip: true
    SvgIcon {
        anchors.fill: parent
        anchors.margins: 6
        path: AppIcons.dummyUser()
        ink: Theme.onPrimary
    }
}
