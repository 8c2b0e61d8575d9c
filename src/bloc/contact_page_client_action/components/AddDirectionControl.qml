import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// Under the fields of a kind: "Add new ..." while the client holds fewer
// than five directions of it, else the notice of the limit.
Item {
    id: control
    required property ContactPageClientActionBloc bloc
    required property int type
    required property int count

    readonly property bool full: count >= 5

    objectName: "addControl_" + type
    Layout.fillWidth: true
    implicitHeight: 44
    Button {
        objectName: "addDirection"
        visible: !control.full
        flat: true
        anchors.verticalCenter: parent.verticalCenter
        contentItem: Row {
            spacing: Sizes.spacingS
            MaterialIcon { name: "add"; size: 20; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.bloc.addButtonText(control.type)
                size: Sizes.textBody
                color: Theme.brandText
            }
        }
        onClicked: control.bloc.addDirection(control.type)
    }
    Row {
        objectName: "limitNotice"
        visible: control.full
        anchors.verticalCenter: parent.verticalCenter
        spacing: Sizes.spacingS
        MaterialIcon { name: "info_outline"; size: 20; color: Theme.grey; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.bloc.limitText(control.type)
            size: Sizes.textBody
            color: Theme.grey
        }
    }
}
