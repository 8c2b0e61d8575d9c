import QtQuick
import Telvoy.Ui

// An action icon of the popup menus, `size` high (28 by default) in `color`
// (grey by default).
SvgIcon {
    property string name
    property real size: 28
    property color color: Theme.grey
    path: AppIcons.popupMenuIcon(name)
    width: size
    height: size
    tint: color
}
