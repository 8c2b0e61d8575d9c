import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// One colleague: avatar with presence ring and badge, name ("It's you" for the
// user), presence title, extension, and the mode's trailing button.
ItemDelegate {
    id: row
    required property int index
    required property string staffId
    required property string name
    required property string extension
    required property int presence
    required property string presenceTitle
    required property bool hasPresence
    required property string photoUrl
    required property bool isCurrentUser
    required property string ketuId
    property Item view // the ContactBookView that holds this

    readonly property bool isSelf: extension === view.bloc.extensionNumber
    readonly property bool isOffline: hasPresence && presence === ContactBookBloc.Offline
    readonly property color presenceColor: Badges.employee(hasPresence ? presence : StatusDataType.Offline).fill

    objectName: "employeeRow_" + extension
    width: ListView.view ? ListView.view.width : implicitWidth
    height: 68
    hoverEnabled: false
    background: Item {}
    contentItem: RowLayout {
        spacing: Sizes.spacingM
        AbstractButton {
            objectName: "employeeAvatar"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            onClicked: if (!row.view.isTransferDialog) row.view.openEmployeePage(row.staffId, row.isSelf)
            contentItem: Avatar {
                name: row.name
                photoUrl: row.photoUrl
                size: 48
                statusColor: row.hasPresence ? row.presenceColor : undefined
            }
            EmployeeStatusIcon {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                status: row.hasPresence ? row.presence : StatusDataType.Offline
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingXxs
            RowLayout {
                Layout.fillWidth: true
                AppText {
                    id: nameText
                    Layout.fillWidth: true
                    text: row.name
                    size: Sizes.textSubtitle
                    elide: Text.ElideRight
                    HoverToolTip {
                        shown: hover.hovered && nameText.truncated
                        text: row.name
                    }
                    HoverHandler { id: hover }
                }
                Rectangle {
                    visible: row.isCurrentUser
                    radius: Sizes.radiusS
                    color: Qt.alpha(Theme.grey, 0.3)
                    implicitWidth: you.implicitWidth + 8
                    implicitHeight: you.implicitHeight + 2
                    AppText {
                        id: you
                        anchors.centerIn: parent
                        text: qsTr("It's you")
                        size: Sizes.textCaption
                        weight: Font.DemiBold
                        color: Theme.grey
                    }
                }
            }
            AppText {
                visible: row.hasPresence && row.presenceTitle.length > 0
                text: row.presenceTitle
                size: Sizes.textCaption
                weight: Font.DemiBold
                color: row.presenceColor
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Ext. number") + ": " + row.extension
                size: Sizes.textBody
                color: Theme.textHint
                elide: Text.ElideRight
            }
        }
        TileActionButton {
            objectName: "employeeAction"
            number: row.extension
            isTransfer: row.view.isTransferCall
            isTransferDialog: row.view.isTransferDialog
            isSelf: row.isSelf
            isDisabled: !row.view.isTransferDialog && (row.isSelf || row.isOffline)
            dialogId: row.view.dialogId || null
            ketuId: row.ketuId || null
            name: row.name
            currentManagerKetuId: row.view.assignedManagerId || null
            callInProgress: row.view.calls.activeCallInProgress
            callCount: row.view.calls.callCount
            onCall: function(n, c) { row.view.placeCall(n, c) }
            onTransfer: function(n) { row.view.transferCall(n) }
            onTransferDialog: function(n, k) { row.view.askAccompanyingMessage(n, k) }
            onTransferDialogToSelf: function(k) { row.view.chooseDialogTransfer(k, null) }
        }
    }
}
