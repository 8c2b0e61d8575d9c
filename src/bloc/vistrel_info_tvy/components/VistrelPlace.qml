import QtQuick
import Telvoy.Ui

// Where a visit came from: the country's flag and the city.
Row {
    property string countryIso
    property string city
    spacing: Sizes.spacingS
    SvgIcon {
        width: 24; height: 18
        anchors.verticalCenter: parent.verticalCenter
        path: AppIcons.flag(parent.countryIso)
    }
    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.city
        size: Sizes.textBody
    }
}
