import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Telvoy.Ui

// The program's own viewer of a received picture and player of received
// sound and video, over the whole window. What it shows stays in the program:
// the picture is read with a bounded reader, sound and video play through
// the program's media stack.
Popup {
    id: viewer
    objectName: "mediaViewer"

    // What `show` opens: a picture, sound or video.
    enum Kind { Picture, Sound, Video }

    property int kind: MediaViewer.Picture
    property url file
    readonly property string fileName: {
        const path = decodeURIComponent(viewer.file.toString());
        return path.substring(path.lastIndexOf("/") + 1);
    }
    readonly property alias player: player
    readonly property bool playable: viewer.kind !== MediaViewer.Picture

    // Opens `file` (a local address) as `kind`; sound and video start playing.
    function show(file, kind) {
        player.stop();
        viewer.kind = kind;
        viewer.file = file;
        viewer.open();
        if (viewer.playable)
            player.play();
    }
    function timeText(ms) {
        const s = Math.max(0, Math.floor(ms / 1000));
        const sec = s % 60;
        return Math.floor(s / 60) + ":" + (sec < 10 ? "0" : "") + sec;
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        player.stop();
        viewer.file = "";
    }

    background: Rectangle { color: Theme.background }

    MediaPlayer {
        id: player
        objectName: "mediaPlayer"
        source: viewer.playable ? viewer.file : ""
        audioOutput: AudioOutput { objectName: "mediaAudioOutput" }
        // Sound alone plays without a video sink: with one but no video in
        // the file, the player was seen to fall back to paused right after it
        // started, in a window drawn through OpenGL.
        videoOutput: viewer.kind === MediaViewer.Video ? videoOutput : null
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: Sizes.spacingL
            spacing: Sizes.spacingS
            AppText {
                objectName: "viewerFileName"
                Layout.fillWidth: true
                text: viewer.fileName
                size: Sizes.textSubtitle
                elide: Text.ElideMiddle
            }
            ToolButton {
                objectName: "viewerClose"
                contentItem: MaterialIcon { name: "close"; size: Sizes.iconL; color: Theme.icon }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close")
                onClicked: viewer.close()
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.border }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            SafeImage {
                id: picture
                objectName: "viewerImage"
                anchors.fill: parent
                anchors.margins: Sizes.spacingL
                visible: viewer.kind === MediaViewer.Picture
                source: visible ? viewer.file : ""
            }
            VideoOutput {
                id: videoOutput
                objectName: "viewerVideo"
                anchors.fill: parent
                visible: viewer.kind === MediaViewer.Video
                fillMode: VideoOutput.PreserveAspectFit
            }
            TvyIcon {
                objectName: "viewerSoundGlyph"
                anchors.centerIn: parent
                visible: viewer.kind === MediaViewer.Sound
                codePoint: 0xE801
                size: 96
                color: Theme.primary
            }
            AppText {
                objectName: "viewerError"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.error
                visible: text.length > 0
                text: viewer.kind === MediaViewer.Picture
                      ? (picture.status === SafeImage.Error ? qsTr("The picture cannot be shown") : "")
                      : (player.error !== MediaPlayer.NoError ? qsTr("The file cannot be played") : "")
            }
        }

        // The player's controls: play or pause, the position and the time.
        RowLayout {
            objectName: "playerControls"
            visible: viewer.playable
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: Sizes.spacingS
            Layout.rightMargin: Sizes.spacingL
            spacing: Sizes.spacingS
            ToolButton {
                objectName: "playPauseButton"
                readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
                contentItem: MaterialIcon { name: parent.playing ? "pause" : "play_arrow"; size: 28; color: Theme.primary }
                ToolTip.visible: hovered
                ToolTip.text: playing ? qsTr("Pause") : qsTr("Play")
                onClicked: playing ? player.pause() : player.play()
            }
            Slider {
                objectName: "playerPosition"
                Material.accent: Theme.primary
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, player.duration)
                value: player.position
                enabled: player.seekable
                onMoved: player.position = value
            }
            AppText {
                objectName: "playerTime"
                text: viewer.timeText(player.position) + " / " + viewer.timeText(player.duration)
                size: Sizes.textCaption
                color: Theme.textSecondary
            }
        }
    }
}
