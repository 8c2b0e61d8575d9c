import QtQuick
import Telvoy.Ui

// The picture of a messenger channel, 40 × 40, scaled down to fit.
SvgIcon {
    property string channel
    property color color: Theme.navigationIcon
    path: AppIcons.messenger(channel)
    width: 40
    height: 40
    ink: color
}
