import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// Covers the main page while the internet is unreachable and closes itself
// when it is back, also when a page was pushed over it meanwhile (that page
// stays). A click beside it does not close it.
Dialog {
    id: dialog
    objectName: "noInternetDialog"
    required property CoreBloc core
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 400)
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: Sizes.spacingL
    topPadding: 0
    background: Rectangle { color: Theme.dialogBackground; radius: Sizes.radiusL }

    // The connection may already be back between the request and the first
    // frame.
    onOpened: if (dialog.core && dialog.core.realtime.internetAvailable) dialog.close()
    Connections {
        target: dialog.core ? dialog.core.realtime : null
        function onChanged() { if (dialog.visible && dialog.core.realtime.internetAvailable) dialog.close(); }
    }
    header: ColumnLayout {
        spacing: 0
        ToolButton {
            objectName: "noInternetClose"
            Layout.alignment: Qt.AlignRight
            Accessible.name: qsTr("Close")
            contentItem: MaterialIcon { name: "close"; size: 20; color: Theme.icon }
            onClicked: dialog.close()
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Sizes.spacingXs
            SvgIcon { width: 24; height: 24; path: "assets/images/error.svg" }
            AppText { text: qsTr("No internet connection"); size: Sizes.textSubtitle; color: Theme.error }
        }
    }
    contentItem: ColumnLayout {
        spacing: Sizes.spacingL
        LoadingView { Layout.fillWidth: true; Layout.preferredHeight: 48 }
        AppText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("We are trying to connect, please check your connection")
            size: Sizes.textBody
            wrapMode: Text.Wrap
        }
    }
}
