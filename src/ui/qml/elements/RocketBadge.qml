import QtQuick
import Telvoy.Ui

// The badge at the top of the update sheet.
CircledBadge {
    size: 200
    SvgIcon {
        anchors.centerIn: parent
        width: 100
        height: 100
        path: "assets/images/rocket.svg"
    }
}
