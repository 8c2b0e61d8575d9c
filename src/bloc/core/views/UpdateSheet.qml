import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The offered update: download it, follow the download, install it (which
// ends the program), or get it from the website. A blocking version cannot
// be put off; while a download runs there is no "Later" either.
Popup {
    id: sheet
    objectName: "updateSheet"
    required property CoreBloc core
    // The stage's links: the website's download page.
    required property AppLinks links
    // The severity the sheet was opened with (CoreBloc.NewVersion).
    property int severity: CoreBloc.Minor
    readonly property bool blocking: severity === CoreBloc.Block
    readonly property bool failed: core && core.update.failed
    readonly property bool downloading: core && core.update.downloading
    readonly property bool downloaded: core && core.update.filePath !== ""
    // Fixed when opened: whether a swipe or a click beside closes it.
    property bool dismissible: true

    function openWith(severity) {
        sheet.severity = severity;
        sheet.dismissible = severity !== CoreBloc.Block && !(core && core.update.downloading);
        sheet.open();
    }
    // The keyboard starts on the action, and comes back to it when it shows
    // again after a download.
    onOpened: if (action.visible) action.forceActiveFocus()
    parent: Overlay.overlay
    modal: true
    focus: true
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 360
    height: Math.min(implicitHeight, parent ? parent.height : implicitHeight)
    padding: Sizes.spacingL
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: parent.color }
    }

    contentItem: ColumnLayout {
        spacing: 0
        RocketBadge { Layout.alignment: Qt.AlignHCenter }
        Item { Layout.preferredHeight: 20 }
        AppText {
            objectName: "updateTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: sheet.failed ? qsTr("Update failed!") : sheet.blocking ? qsTr("Update required!") : qsTr("New version available")
            size: Sizes.textHeadline
            color: Theme.icon
            wrapMode: Text.Wrap
        }
        AppText {
            objectName: "updateMessage"
            Layout.fillWidth: true
            Layout.topMargin: Sizes.spacingS
            horizontalAlignment: Text.AlignHCenter
            text: sheet.failed ? qsTr("Failed to download update. Please try again")
                  : sheet.blocking ? qsTr("The application is outdated. Update it to the latest version to continue using it")
                  : qsTr("Update the app for better performance and new features")
            size: Sizes.textSubtitle
            wrapMode: Text.Wrap
        }
        // The one action that fits the download's state.
        PrimaryButton {
            id: action
            objectName: "updateAction"
            onVisibleChanged: if (visible && sheet.opened) forceActiveFocus()
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Sizes.spacingM
            visible: sheet.failed || !sheet.downloading
            minimumWidth: 260
            fillColor: Theme.primary
            text: sheet.failed ? qsTr("Try again") : sheet.downloaded ? qsTr("Install and restart") : qsTr("Download")
            pressAction: function() {
                if (sheet.downloaded && !sheet.failed)
                    sheet.core.update.install();
                else
                    sheet.core.update.startDownload();
            }
        }
        ColumnLayout {
            objectName: "updateProgress"
            Layout.fillWidth: true
            Layout.topMargin: Sizes.spacingM
            visible: !sheet.failed && sheet.downloading
            spacing: Sizes.spacingM
            AppText { Layout.alignment: Qt.AlignHCenter; text: qsTr("Downloading update…"); size: Sizes.textBody }
            ProgressBar {
                objectName: "updateProgressBar"
                Layout.fillWidth: true
                value: sheet.core ? sheet.core.update.progress : 0
            }
            Item { Layout.preferredHeight: 8 }
            OutlinedAction {
                objectName: "updateCancel"
                text: qsTr("Cancel")
                onClicked: sheet.core.update.cancelDownload()
            }
        }
        OutlinedAction {
            objectName: "updateWebsite"
            Layout.topMargin: Sizes.spacingS
            visible: !sheet.downloading && !sheet.downloaded
            text: qsTr("Download from website")
            onClicked: if (sheet.links.downloadNewVersionUrl)
                           LinkOpener.open(sheet.links.downloadNewVersionUrl)
        }
        Item { Layout.preferredHeight: 20 }
        AbstractButton {
            objectName: "updateLater"
            Layout.alignment: Qt.AlignHCenter
            visible: !sheet.blocking && !sheet.downloading
            focusPolicy: Qt.StrongFocus
            contentItem: AppText { text: qsTr("Later"); size: Sizes.textBody; color: Theme.brandText }
            onClicked: sheet.close()
        }
    }

    component OutlinedAction: Button {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 260
        implicitHeight: 48
        contentItem: AppText {
            text: parent.text
            size: Sizes.textBody
            color: Theme.brandText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
        background: Rectangle {
            radius: height / 2
            color: Theme.background
            border.color: Theme.primary
            border.width: 1
        }
    }
}
