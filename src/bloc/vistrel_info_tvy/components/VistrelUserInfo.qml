import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The visitor's place at the left and platform at the right.
RowLayout {
    objectName: "vistrelUserInfo"
    property string countryIso
    property string city
    property string browser
    property string operatingSystem
    property string device
    VistrelPlace { countryIso: parent.countryIso; city: parent.city }
    Item { Layout.fillWidth: true }
    VistrelPlatformIcons {
        browser: parent.browser
        operatingSystem: parent.operatingSystem
        device: parent.device
    }
}
