import QtQuick
import Telvoy.Ui

// The placeholder of a user without a photo: the user picture inside a padding
// of 8, in a circle.
Rectangle {
    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    color: Theme.avatarBackground
    clip: true
    SvgIcon {
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        path: AppIcons.dummyUser()
        ink: Theme.onPrimary
    }
}
