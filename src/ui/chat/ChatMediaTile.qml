import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Telvoy.Ui

// One media tile of a message: a picture, an animated sticker playing, or the
// file row with its state (failed, processing, running with its progress,
// downloadable, or its type).
Item {
    id: tile
    objectName: "mediaTile_" + media.fileName

    // A map of ChatItemsModel's media values.
    required property var media
    // The message has several media: pictures become squares.
    property bool several: false
    property real displayWidth: 400
    property real displayHeight: 600
    // The tile lies on the own bubble's deep fill: its words take the fill's
    // white and its veil darkens the fill rather than lightening it, which
    // would take the white words under 4.5:1.
    property bool onFill: false

    signal tapped()

    // A sticker whose file did not unpack to an animation shows as a file.
    readonly property bool asSticker: media.isAnimatedSticker && media.source !== ""
                                      && stickerSource.status !== StickerSource.Error
    readonly property bool asPicture: media.type === ChatItemsModel.Image && !media.isError && !media.isProcessing
                                      && !media.isWebm && (media.source === "" || media.canDraw || asSticker)
    readonly property size natural: asSticker ? stickerSource.size : Qt.size(image.implicitWidth, image.implicitHeight)
    readonly property real fit: natural.width > 0 && natural.height > 0
                                ? Math.min(1, maxW / natural.width, maxH / natural.height) : 1
    readonly property real square: tile.displayWidth * 0.7 / 2 - 5
    readonly property real maxW: tile.displayWidth * 0.7
    readonly property real maxH: tile.displayHeight * 0.5

    implicitWidth: asPicture ? picture.width : fileRow.implicitWidth + 16
    implicitHeight: asPicture ? picture.height : fileRow.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusM
        color: "transparent"
        border.width: 0
        Rectangle {
            anchors.fill: parent
            radius: Sizes.radiusM
            color: tile.onFill && !tile.media.isRunning ? Theme.darkText : Theme.onPrimary
            opacity: tile.media.isRunning ? 0.54 : 0.10
        }
    }

    Item {
        id: picture
        objectName: "picture"
        visible: tile.asPicture
        // Placeholder-sized until the picture's own size is known: the row
        // keeps its height while the picture loads, and the list its place.
        readonly property bool sized: tile.media.source !== "" && (tile.several || tile.natural.width > 0 && tile.natural.height > 0)
        width: !sized ? 100 : tile.several ? tile.square : Math.min(tile.maxW, Math.max(1, tile.natural.width * tile.fit))
        height: !sized ? 200 : tile.several ? tile.square : Math.min(tile.maxH, Math.max(1, tile.natural.height * tile.fit))

        Rectangle {
            anchors.fill: parent
            radius: Sizes.radiusM
            color: Theme.grey
            visible: tile.media.source === "" || (tile.asSticker ? !sticker.item || sticker.item.status !== LottieAnimation.Ready
                                                                 : image.status !== Image.Ready)
        }
        Image {
            id: image
            anchors.fill: parent
            visible: tile.asPicture && !tile.asSticker && tile.media.source !== ""
            source: visible ? tile.media.source : ""
            asynchronous: true
            cache: false
            // Decoded at most at the size it is drawn.
            sourceSize.width: Math.ceil(tile.maxW)
            sourceSize.height: Math.ceil(tile.maxH)
            fillMode: tile.several ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        }
        StickerSource {
            id: stickerSource
            file: tile.media.isAnimatedSticker && !tile.media.isError ? tile.media.source : ""
        }
        Loader {
            id: sticker
            objectName: "sticker"
            anchors.fill: parent
            active: tile.asSticker && stickerSource.status === StickerSource.Ready
            sourceComponent: LottieAnimation {
                source: stickerSource.animation
                loops: LottieAnimation.Infinite
                autoPlay: true
                // The animation is drawn at the tile's size, not its own.
                width: sticker.width
                height: sticker.height
            }
        }
        Item {
            anchors.centerIn: parent
            width: 40
            height: 40
            visible: tile.media.isRunning
            ProgressRing { anchors.fill: parent; value: tile.media.progress }
            TvyIcon { anchors.centerIn: parent; codePoint: 0xE80A; size: Sizes.iconM; color: Theme.lightGreen }
        }
    }

    RowLayout {
        id: fileRow
        objectName: "fileRow"
        visible: !tile.asPicture
        anchors { left: parent.left; top: parent.top; margins: Sizes.spacingS }
        spacing: Sizes.spacingS

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: tile.media.isError ? Theme.mediaErrorDisc : (tile.media.isRunning || tile.media.isProcessing || tile.media.isDownloadable ? "transparent" : Theme.onPrimary)
            }
            ProgressRing {
                objectName: "fileProgress"
                anchors.fill: parent
                visible: tile.media.isRunning || tile.media.isProcessing
                value: tile.media.isProcessing ? -1 : tile.media.progress
            }
            TvyIcon {
                objectName: "tileGlyph"
                anchors.centerIn: parent
                size: 22
                codePoint: tile.media.isError ? 0xE80C
                         : tile.media.isProcessing ? 0xE80B
                         : tile.media.isRunning ? 0xE80A
                         : tile.media.isDownloadable ? 0xE802
                         : tile.media.type === ChatItemsModel.Image ? 0xE805
                         : tile.media.type === ChatItemsModel.Audio ? 0xE801
                         : tile.media.type === ChatItemsModel.Video ? 0xE807 : 0xE811
                color: tile.media.isError ? Theme.themeError
                     : tile.media.isRunning ? Theme.lightGreen
                     : tile.media.isProcessing ? Theme.icon
                     : tile.media.isDownloadable ? Theme.onPrimary : Theme.darkText
            }
        }

        ColumnLayout {
            spacing: Sizes.spacingXxs
            AppText {
                objectName: "fileName"
                text: tile.media.fileName
                font.underline: true
                color: tile.onFill ? Theme.onPrimary : Theme.textPrimary
                elide: Text.ElideMiddle
                Layout.maximumWidth: tile.maxW - 72
            }
            AppText {
                objectName: "statusLine"
                size: Sizes.textCaption
                color: tile.onFill ? Theme.onPrimary : Theme.textSecondary
                text: tile.media.isError ? "... " + (tile.media.statusText || qsTr("Error"))
                    : tile.media.isProcessing ? (tile.media.sizeText || "...") + " " + (tile.media.statusText || qsTr("Processing") + "...")
                    : (tile.media.sizeText && tile.media.statusText ? tile.media.sizeText + " " + tile.media.statusText : "")
                visible: text.length > 0
            }
        }
    }

    TapHandler { onTapped: tile.tapped() }
}
