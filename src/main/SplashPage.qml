import QtQuick
import Telvoy.Ui

// The page of "/" while the stored sign-in is checked: the brand gradient and
// the logo, nothing to press.
Item {
    objectName: "splashPage"
    TvyLinearGradient { anchors.fill: parent }
    SvgIcon {
        anchors.centerIn: parent
        width: 210
        path: "assets/images/logo/logo_big.svg"
        inkSource: Theme.logoInkSource
        ink: Theme.logo
    }
}
