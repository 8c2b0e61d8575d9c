import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The reasons for absence: the chosen one becomes the status for the period
// of the entry that opened the sheet (an hour, a day or without end), so the
// same reason can be taken for any of them. Closing it sets nothing.
Popup {
    id: sheet
    objectName: "customStatusesSheet"
    required property CoreBloc core
    // The fixed status whose period the reason takes: 1, 2 or 3.
    property int periodStatusId: 3
    readonly property var all: core ? core.status.custom : []
    // The filter narrows the loaded statuses; it starts as all of them.
    readonly property var shown: core && core.status.customLoaded ? core.status.filteredCustom : all
    parent: Overlay.overlay
    modal: true
    focus: true
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 360
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    padding: Sizes.spacingL
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: parent.color }
    }
    onOpened: if (search.visible) search.forceActiveFocus()
    onClosed: search.text = ""

    contentItem: ColumnLayout {
        spacing: Sizes.spacingS
        RowLayout {
            Layout.fillWidth: true
            AppText {
                Layout.fillWidth: true
                text: qsTr("Select reason for absence")
                size: Sizes.textTitle
                weight: Font.DemiBold
                color: Theme.textSecondary
            }
            ToolButton {
                objectName: "customStatusesClose"
                Accessible.name: qsTr("Close")
                contentItem: MaterialIcon { name: "close"; size: Sizes.iconL; color: Theme.icon }
                onClicked: sheet.close()
            }
        }
        Search {
            id: search
            objectName: "customStatusesSearch"
            Layout.fillWidth: true
            visible: sheet.all.length > 6
            onChanged: (text) => sheet.core.status.filterCustom(text)
        }
        ListView {
            objectName: "customStatusesList"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: sheet.parent ? sheet.parent.height * 0.6 : 400
            visible: sheet.all.length > 0
            clip: true
            model: sheet.shown
            delegate: ItemDelegate {
                required property var modelData
                width: ListView.view.width
                objectName: "customStatus_" + modelData.id
                onClicked: {
                    sheet.core.status.chooseCustom(modelData.id, sheet.periodStatusId);
                    sheet.close();
                }
                contentItem: RowLayout {
                    spacing: Sizes.spacingM
                    MaterialIcon { name: "notifications_off"; size: Sizes.iconL; color: Theme.icon }
                    AppText { Layout.fillWidth: true; text: modelData.name; size: Sizes.textSubtitle; color: Theme.textSecondary; elide: Text.ElideRight }
                }
            }
        }
        AppText {
            objectName: "noCustomStatuses"
            Layout.fillWidth: true
            Layout.margins: Sizes.spacingXl
            visible: sheet.all.length === 0
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No custom statuses available")
            size: Sizes.textTitle
            color: Theme.disabledGrey
            wrapMode: Text.Wrap
        }
    }
}
