import QtQuick
import Telvoy.Ui

// A mascot picture 200 wide.
SvgIcon {
    property string picture: "Mascot9"
    path: "assets/images/mascot/" + picture + ".svg"
    width: 200
    height: 200
}
