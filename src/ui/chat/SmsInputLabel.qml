import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The SMS composer's label: characters/segments SMS, and the limit notice
// once it is passed.
RowLayout {
    property int characters
    property int segments
    property bool exceeded
    spacing: Sizes.spacingXs

    AppText {
        objectName: "smsCount"
        text: characters + "/" + segments + " SMS"
        size: Sizes.textCaption
        color: exceeded ? Theme.themeError : Theme.textSecondary
    }
    Item { Layout.fillWidth: true }
    MaterialIcon { visible: exceeded; name: "error_outline"; size: Sizes.iconS; color: Theme.themeError }
    AppText {
        objectName: "smsLimit"
        visible: exceeded
        text: qsTr("6 SMS max.")
        size: Sizes.textCaption
        color: Theme.themeError
    }
}
