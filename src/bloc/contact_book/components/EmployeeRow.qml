import QtQuick
import Telvoy.ContactBook
import Telvoy.Ui

// One colleague: avatar with presence ring and badge, name ("It's you" for the
// user), presence title, extension, and the mode's trailing button.
//
// A scrolled list shows new colleagues in its rows every frame: the row is
// plain items placed by hand (no control, no layouts); the "It's you" chip
// and the name's tooltip are made only where they show.
Item {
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
    readonly property bool showsPresence: hasPresence && presenceTitle.length > 0

    objectName: "employeeRow_" + extension
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: 360
    height: 68

    Item {
        id: avatar
        objectName: "employeeAvatar"
        x: 16
        y: (row.height - height) / 2
        width: 48
        height: 48
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: row.name
        Accessible.onPressAction: avatar.open()
        Keys.onSpacePressed: avatar.open()
        function open() {
            if (!row.view.isTransferDialog)
                row.view.openEmployeePage(row.staffId, row.isSelf)
        }
        Avatar {
            anchors.fill: parent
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
        MouseArea {
            anchors.fill: parent
            onClicked: avatar.open()
        }
    }

    // The name (with the chip), the presence title and the extension, one
    // under the other, 2 apart, centred in the row.
    Item {
        id: texts
        x: avatar.x + avatar.width + Sizes.spacingM
        width: Math.max(0, action.x - Sizes.spacingM - x)
        height: extensionText.y + extensionText.height
        y: (row.height - height) / 2
        AppText {
            id: nameText
            width: Math.max(0, parent.width - (you.active ? you.width + 5 : 0))
            text: row.name
            size: Sizes.textSubtitle
            elide: Text.ElideRight
            HoverToolTip {
                shown: nameText.truncated && hover.hovered
                text: row.name
            }
            HoverHandler {
                id: hover
                enabled: nameText.truncated
            }
        }
        Loader {
            id: you
            x: nameText.width + 5
            y: (nameText.height - height) / 2
            active: row.isCurrentUser
            sourceComponent: Rectangle {
                radius: Sizes.radiusS
                color: Qt.alpha(Theme.grey, 0.3)
                implicitWidth: youText.implicitWidth + 8
                implicitHeight: youText.implicitHeight + 2
                AppText {
                    id: youText
                    anchors.centerIn: parent
                    text: qsTr("It's you")
                    size: Sizes.textCaption
                    weight: Font.DemiBold
                    color: Theme.grey
                }
            }
        }
        AppText {
            id: presenceText
            y: nameText.height + Sizes.spacingXxs
            height: row.showsPresence ? implicitHeight : 0
            visible: row.showsPresence
            text: row.presenceTitle
            size: Sizes.textCaption
            weight: Font.DemiBold
            color: row.presenceColor
        }
        AppText {
            id: extensionText
            y: row.showsPresence ? presenceText.y + presenceText.height + Sizes.spacingXxs : presenceText.y
            width: parent.width
            text: qsTr("Ext. number") + ": " + row.extension
            size: Sizes.textBody
            color: Theme.textHint
            elide: Text.ElideRight
        }
    }

    TileActionButton {
        id: action
        objectName: "employeeAction"
        x: row.width - 16 - width
        y: (row.height - height) / 2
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
