import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// The data error page: mascot, message and a "Reload" button.
Item {
    id: root
    property var reloadAction: null
    implicitWidth: 360
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 0
        Mascot {
            picture: "mascot_qa"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Sizes.spacingL
            Layout.bottomMargin: Sizes.spacingL
        }
        TextEdit {
            Layout.fillWidth: true
            Layout.leftMargin: Sizes.spacingXl
            Layout.rightMargin: Sizes.spacingXl
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("An error occurred while retrieving data. Please reload your data using the button below.")
            font.family: Theme.fontFamily
            font.pixelSize: Sizes.font(Sizes.textSubtitle)
            color: Theme.textPrimary
            selectionColor: Theme.textSelection
        }
        PrimaryButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Sizes.spacingXs
            Layout.bottomMargin: Sizes.spacingXs
            text: qsTr("Reload")
            minimumWidth: 160
            fontSize: Sizes.textTitle
            pressAction: root.reloadAction
        }
    }
}
