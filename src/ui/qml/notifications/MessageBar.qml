import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Telvoy.Ui

// One message bar at the bottom of a page, across its full width. It hides after
// its display time when auto-hide is set; otherwise it stays until closed by its
// action, its close icon or a newer bar.
Rectangle {
    id: bar
    property string message
    property bool autoHide: true
    property int displayTime: 4            // seconds, used with autoHide
    property string link: ""
    property string linkText: ""
    property color backgroundColor: Theme.snackBarBackground
    property color textColor: Theme.snackBarText
    property var action: null              // { label, color, callback }
    property var actionColor: undefined    // with no action: a "Dismiss" action
    property bool showCloseIcon: false
    readonly property bool staysUntilClosed: !autoHide
    readonly property var effectiveAction: action ? action
        : (actionColor !== undefined && actionColor !== null ? { label: qsTr("Dismiss"), color: Theme.snackBarText, callback: null } : null)
    readonly property alias hideTimer: timer

    signal closed()

    function close() {
        timer.stop();
        closed();
    }

    color: backgroundColor
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(48, row.implicitHeight + 24)
    anchors.bottom: parent ? parent.bottom : undefined

    ClockTimer {
        id: timer
        interval: bar.displayTime * 1000
        running: bar.autoHide
        onTriggered: bar.close()
    }
    // Clicks on the bar do not fall through to the page.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Sizes.spacingL
        anchors.rightMargin: bar.showCloseIcon ? Sizes.spacingXs : Sizes.spacingS
        spacing: Sizes.spacingS

        AppText {
            id: messageText
            objectName: "messageBarText"
            Layout.fillWidth: true
            Layout.topMargin: Sizes.spacingXxs
            Layout.bottomMargin: Sizes.spacingXxs
            size: Sizes.textBody
            color: bar.textColor
            wrapMode: Text.Wrap
            lineHeight: bar.link.length ? 1.0 : 1.5
            // own-text: our link around the escaped message
            textFormat: bar.link.length ? Text.StyledText : Text.PlainText
            linkColor: bar.textColor
            function escapeHtml(s) { return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"); }
            text: bar.link.length
                  ? escapeHtml(bar.message) + (bar.linkText.length ? "<a href=\"link\">" + escapeHtml(bar.linkText) + "</a>" : "")
                  : bar.message
            onLinkActivated: {
                if (!LinkOpener.open(bar.link))
                    SnackBars.alert(bar, qsTr("Could not launch ") + bar.link);
            }
            HoverHandler {
                cursorShape: messageText.hoveredLink.length ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
        Button {
            id: actionButton
            objectName: "messageBarAction"
            visible: bar.effectiveAction !== null
            flat: true
            text: bar.effectiveAction ? bar.effectiveAction.label : "" // own-text: the program's action names
            font.family: Theme.fontFamily
            font.pixelSize: Sizes.font(Sizes.textBody)
            Material.foreground: bar.effectiveAction && bar.effectiveAction.color ? bar.effectiveAction.color : bar.textColor
            onClicked: {
                var cb = bar.effectiveAction ? bar.effectiveAction.callback : null;
                bar.close();
                if (typeof cb === "function")
                    cb();
            }
        }
        ToolButton {
            visible: bar.showCloseIcon
            implicitWidth: 40
            implicitHeight: 40
            contentItem: MaterialIcon { name: "close"; size: Sizes.iconM; color: bar.textColor }
            onClicked: bar.close()
        }
    }
}
