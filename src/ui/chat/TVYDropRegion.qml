import QtQuick
import Telvoy.Ui

// Files dragged from the desktop and dropped on what it wraps: a dropped
// file of this machine, or an image offered as PNG, JPEG or GIF (written to
// the app's temporary folder). A drop that names only remote addresses adds
// nothing and fetches nothing; text alone is welcome but gives no file.
Item {
    id: region
    default property alias content: holder.data
    // Where dropped image data is written ("" for the app's own folder).
    property alias folder: reader.folder
    // Something that may give files is being dragged over.
    property bool dragging: false

    // The local files of one drop, never empty.
    signal filesDropped(var urls)

    Item { id: holder; anchors.fill: parent }

    DroppedFiles { id: reader }

    DropArea {
        id: area
        objectName: "dropArea"
        anchors.fill: parent
        onEntered: drag => {
            if (drag.formats.length === 0 || !(drag.supportedActions & Qt.CopyAction)
                    || !reader.offersFiles(drag.formats)) {
                drag.accepted = false;
                return;
            }
            drag.accept(Qt.CopyAction);
            region.dragging = true;
        }
        onExited: region.dragging = false
        onDropped: drop => {
            region.dragging = false;
            const data = function(format) {
                return drop.formats.indexOf(format) >= 0 ? drop.getDataAsArrayBuffer(format) : new ArrayBuffer(0);
            };
            const urls = reader.read(drop.urls, data("image/png"), data("image/jpeg"), data("image/gif"));
            drop.accept(Qt.CopyAction);
            if (urls.length > 0)
                region.filesDropped(urls);
        }
    }

    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        anchors.margins: Sizes.spacingXs
        visible: region.dragging
        radius: Sizes.radiusM
        border.width: 2
        border.color: Theme.brandGreen
        color: Qt.alpha(Theme.brandGreen, 0.2)
        Column {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: Sizes.spacingL
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "upload_file"
                size: 80
                color: Theme.brandGreen
            }
            AppText {
                width: parent.width
                text: qsTr("Drop files here")
                size: Sizes.textHeadline
                weight: Font.DemiBold
                color: Theme.brandText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
