import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// One department: initials on orange, its name, the host and its extension,
// and the mode's trailing button (never disabled).
ItemDelegate {
    id: row
    required property string departmentId
    required property string name
    required property string extension
    property Item view // the ContactBookView that holds this

    objectName: "departmentRow_" + extension
    width: ListView.view ? ListView.view.width : implicitWidth
    height: 64
    background: Item {}
    contentItem: RowLayout {
        spacing: Sizes.spacingM
        Avatar {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            name: row.name
            size: 40
            backgroundColor: Theme.orange
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText { Layout.fillWidth: true; text: row.name; size: Sizes.textSubtitle; elide: Text.ElideRight }
            AppText { Layout.fillWidth: true; text: row.view.bloc.host; size: Sizes.textCaption; color: Theme.textHint; elide: Text.ElideRight }
            AppText { Layout.fillWidth: true; text: row.extension; size: Sizes.textCaption; color: Theme.textHint }
        }
        TileActionButton {
            objectName: "departmentAction"
            number: row.extension
            isTransfer: row.view.isTransferCall
            callInProgress: row.view.calls.activeCallInProgress
            callCount: row.view.calls.callCount
            onCall: function(n, c) { row.view.placeCall(n, c) }
            onTransfer: function(n) { row.view.transferCall(n) }
        }
    }
}
