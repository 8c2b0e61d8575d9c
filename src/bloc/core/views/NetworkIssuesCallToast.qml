import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// "Network issues detected" while the backend's requests are slow or
// unstable. The agent closes it (or swipes it away) until the network is
// good again; each new toast starts undismissed.
Item {
    id: root
    objectName: "network_issues_call_toast"
    // The monitor read (the program's own when none is given).
    property AppNetworkQualityMonitor monitor: null
    readonly property bool shown: model.shown
    implicitHeight: shown ? box.implicitHeight : 0
    implicitWidth: parent ? parent.width : 360
    visible: shown

    NetworkIssuesToastModel {
        id: model
        monitor: root.monitor
    }

    Rectangle {
        id: box
        x: swipe.dragOffset
        width: root.width
        implicitHeight: Math.max(32, row.implicitHeight) + 16
        radius: Sizes.radiusM
        color: Theme.callToast
        // The shadow: 0x40000000, 2 down, soft.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: Sizes.spacingXxs
            anchors.bottomMargin: -Sizes.spacingXxs
            radius: Sizes.radiusM
            color: Theme.callToastShadow
        }
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Sizes.spacingM
            anchors.rightMargin: Sizes.spacingXs
            spacing: Sizes.spacingS
            TvyIcon { codePoint: 0xE81F; size: Sizes.iconXs; color: Theme.onCall }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Network issues detected")
                size: Sizes.textBody
                color: Theme.onCall
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }
            ToolButton {
                objectName: "networkToastClose"
                implicitWidth: 32
                implicitHeight: 32
                padding: 0
                contentItem: MaterialIcon { name: "close"; size: Sizes.iconS; color: Theme.callToastClose }
                onClicked: model.dismiss()
            }
        }
        // A swipe sideways past a third of the width dismisses it.
        MouseArea {
            id: swipe
            property real dragOffset: 0
            property real startX: 0
            z: -1
            anchors.fill: parent
            // In the toast's own coordinates: the box moves under the finger.
            onPressed: (mouse) => { startX = mapToItem(root, mouse.x, 0).x; }
            onPositionChanged: (mouse) => { dragOffset = mapToItem(root, mouse.x, 0).x - startX; }
            onReleased: {
                if (Math.abs(dragOffset) > root.width / 3)
                    model.dismiss();
                dragOffset = 0;
            }
        }
    }
}
