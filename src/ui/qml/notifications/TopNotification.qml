import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// A full-width coloured banner: a white icon and the translated text, centred,
// wrapping onto further lines when long.
Rectangle {
    id: root
    property string text        // English text, translated when shown
    property string iconName: "info_outline"
    property color backgroundColor: Theme.orange

    color: backgroundColor
    implicitWidth: parent ? parent.width : 360
    implicitHeight: row.implicitHeight + 16

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 24)
        spacing: Sizes.spacingS
        MaterialIcon {
            name: root.iconName
            size: 18
            color: Theme.onPrimary
            Layout.alignment: Qt.AlignVCenter
        }
        AppText {
            Layout.fillWidth: true
            Layout.maximumWidth: root.width - 24 - 26
            text: qsTr(root.text)
            size: Sizes.textBody
            color: Theme.onPrimary
            wrapMode: Text.Wrap
        }
    }
}
