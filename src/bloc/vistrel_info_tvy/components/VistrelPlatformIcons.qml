import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// Browser, system and device of a visit as icons, each with its raw value as
// the tooltip.
Row {
    id: icons
    property string browser
    property string operatingSystem
    property string device
    layoutDirection: Qt.RightToLeft
    spacing: Sizes.spacingS
    Repeater {
        model: [
            { path: AppIcons.device(icons.device), tip: icons.device },
            { path: AppIcons.os(icons.operatingSystem), tip: icons.operatingSystem },
            { path: AppIcons.browser(icons.browser), tip: icons.browser }
        ]
        SvgIcon {
            id: platformIcon
            required property var modelData
            width: 24; height: 24
            path: modelData.path
            HoverHandler { id: hover }
            PlainToolTip {
                visible: hover.hovered && platformIcon.modelData.tip.length > 0
                text: platformIcon.modelData.tip
            }
        }
    }
}
