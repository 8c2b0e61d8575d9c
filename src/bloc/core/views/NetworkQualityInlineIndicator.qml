import QtQuick
import QtQuick.Controls
import Telvoy.Core
import Telvoy.Ui

// The orange badge beside a call's duration while the call's audio is slow
// or unstable; a tap explains it for 5 s.
Item {
    id: root
    objectName: "networkQualityIndicator"
    // The monitor read (the program's own when none is given).
    property AppNetworkQualityMonitor monitor: null
    readonly property bool shown: model.issues
    implicitWidth: shown ? badge.width : 0
    implicitHeight: shown ? badge.height : 0
    visible: shown

    NetworkQualityCallModel {
        id: model
        monitor: root.monitor
    }

    Rectangle {
        id: badge
        width: 12 + 12
        height: 12 + 12
        radius: width / 2
        color: Theme.orange
        TvyIcon { anchors.centerIn: parent; codePoint: 0xE81E; size: 12; color: Theme.onPrimary }
        MouseArea {
            anchors.fill: parent
            onClicked: tip.open()
        }
    }

    Popup {
        id: tip
        objectName: "networkQualityTip"
        parent: Overlay.overlay
        x: 24
        width: parent ? parent.width - 48 : 300
        y: {
            var p = root.mapToItem(null, 0, root.height);
            return p.y + 4;
        }
        padding: Sizes.spacingM
        background: Rectangle {
            radius: Sizes.radiusM
            color: Theme.card
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: Sizes.spacingXxs; anchors.bottomMargin: -Sizes.spacingXxs; radius: Sizes.radiusM; color: Theme.tipShadow }
        }
        onOpened: tipTimer.restart()
        contentItem: AppText {
            size: Sizes.textBody
            lineHeight: 1.4
            color: Theme.textStrong
            wrapMode: Text.Wrap
            textFormat: Text.StyledText // own-text: our own bold title
            text: "<b>" + qsTr("Audio quality issues") + "</b><br>"
                  + qsTr("Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.")
        }
        ClockTimer {
            id: tipTimer
            interval: 5000
            onTriggered: tip.close()
        }
    }
}
