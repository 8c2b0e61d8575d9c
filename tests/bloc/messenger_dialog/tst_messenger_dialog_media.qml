import QtQuick
import QtQuick.Controls
import QtMultimedia
import QtTest
import Telvoy.Ui
import Telvoy.MessengerDialog
import Telvoy.MessengerDialog.Testing

// Tapping the media of a chat whose client sent one file of each kind, with
// an opener that records where each file went.
TestCase {
    id: tc
    name: "MessengerDialogMedia"
    width: 480
    height: 640
    when: windowShown
    visible: true

    MediaFixture { id: desk }
    RecordingMediaOpener { id: opener }

    StackView {
        id: nav
        anchors.fill: parent
        background: Rectangle { color: Theme.background }
        initialItem: Item { objectName: "list" }
        MessageBarHost { id: host; z: 100 }
    }
    Component { id: viewC; MessengerDialogView {} }

    function init() {
        Theme.mode = Theme.Light;
        host.hide();
        while (nav.depth > 1)
            nav.pop(StackView.Immediate);
        opener.clear();
    }
    function open() {
        desk.open();
        const view = nav.push(viewC, { dialog: desk.dialog, chatBloc: desk.bloc, opener: opener },
                              StackView.Immediate);
        tryCompare(view, "loaded", true, 5000);
        tryVerify(() => desk.rowOf("claim-form.pdf") >= 0, 5000);
        return view;
    }
    function tap(view, file) {
        const row = desk.rowOf(file);
        verify(row >= 0, file + " has no tile");
        findChild(view, "chatView").mediaTapped(row, 0);
    }
    function viewerOf(view) {
        return findChild(view, "mediaViewer");
    }
    function shotBoth(name) {
        const duration = Theme.animationDuration;
        Theme.animationDuration = 0; // the colours switch at once
        const viewer = findChild(nav.currentItem, "mediaViewer");
        tryVerify(() => viewer.opened, 5000, "the viewer is fully open");
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            nav.Window.window.update(); waitForRendering(nav);
            // The window's root: the viewer lies in its overlay.
            grabImage(Overlay.overlay.parent).save(desk.screenshotPath("chat_" + name + (mode === Theme.Dark ? "_dark" : "")));
        }
        Theme.mode = Theme.Light;
        Theme.animationDuration = duration;
    }

    // A tap cancels a running download (and, while the cancellation runs,
    // a second tap does nothing), starts a downloadable file, opens a
    // downloaded one; a downloaded file that vanished brings "Failed to open
    // file" and a reload.
    function test_mediaTap_data() {
        return [
            { tag: "running", transfer: "running", file: "claim-form.pdf", cancels: ["m-claim-form"], downloads: [] },
            { tag: "downloadable", transfer: "downloadable", file: "claim-form.pdf", cancels: [],
              downloads: ["m-claim-form"] },
            { tag: "downloaded", transfer: "downloaded", file: "claim-form.pdf", cancels: [], downloads: [],
              opened: ["desktop:claim-form.pdf"] },
            { tag: "vanished", transfer: "downloaded", file: "vanishing.pdf", cancels: [], downloads: [], vanish: true,
              opened: [] },
        ];
    }
    function test_mediaTap(row) {
        const view = open();
        desk.setTransfer(row.file, row.transfer);
        tryVerify(() => desk.rowOf(row.file) >= 0);
        if (row.vanish)
            desk.removeFile(row.file);
        const loads = desk.calls("getClientHistoryMessages");
        tap(view, row.file);
        if (row.tag === "running")
            tap(view, row.file); // during the cancellation
        tryCompare(desk, "cancels", row.cancels);
        tryCompare(desk, "downloads", row.downloads);
        compare(opener.opened, row.opened || []);
        if (row.vanish) {
            tryVerify(() => host.current && host.current.message === "Failed to open file vanishing.pdf");
            tryVerify(() => desk.calls("getClientHistoryMessages") > loads, 5000, "the chat reloads");
        } else {
            wait(0);
            verify(!host.current || !host.current.visible || host.current.message.indexOf("Failed") < 0);
        }
        if (row.tag === "running") {
            desk.finishCancels();
            desk.setTransfer(row.file, "downloadable");
            tryVerify(() => desk.rowOf(row.file) >= 0);
            tap(view, row.file);
            tryCompare(desk, "downloads", ["m-claim-form"], 5000, "after the cancellation a tap downloads again");
        }
    }

    // Each downloaded file goes its own way: pictures, sound and video to
    // the viewer and player here (sound and video play on the null sink,
    // the position advancing), the PDF to the desktop's handler; a program
    // calling itself report.pdf, a desktop entry and an archive are only
    // shown in the file manager.
    function test_opening_data() {
        return [
            { tag: "picture", file: "photo.png", way: "viewer", kind: 0 },
            { tag: "sound", file: "voice.mp3", way: "viewer", kind: 1 },
            { tag: "video", file: "unboxing.mp4", way: "viewer", kind: 2 },
            { tag: "pdf", file: "claim-form.pdf", way: "desktop" },
            { tag: "program", file: "report.pdf", way: "file manager" },
            { tag: "desktop entry", file: "invoice.desktop", way: "file manager" },
            { tag: "archive", file: "documents.zip", way: "file manager" },
        ];
    }
    function test_opening(row) {
        const view = open();
        desk.setTransfer(row.file, "downloaded");
        tryVerify(() => desk.rowOf(row.file) >= 0);
        tap(view, row.file);
        compare(opener.opened, [row.way + ":" + row.file]);
        const viewer = viewerOf(view);
        if (row.way !== "viewer") {
            verify(!viewer || !viewer.visible, "nothing opens in the program");
            return;
        }
        tryVerify(() => viewer.opened);
        compare(viewer.kind, row.kind);
        compare(findChild(viewer, "viewerFileName").text, row.file);
        if (row.kind === 0) {
            tryCompare(findChild(viewer, "viewerImage"), "status", SafeImage.Ready);
            compare(findChild(viewer, "viewerImage").imageSize, Qt.size(64, 48));
            shotBoth("viewer");
        } else {
            if (!desk.hasSoundDevice())
                skip("no sound server with null sinks here");
            const player = viewer.player;
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 10000);
            tryVerify(() => player.position > 0, 10000, "the position starts");
            const at = player.position;
            tryVerify(() => player.position > at, 10000, "the position advances");
            compare(player.error, MediaPlayer.NoError);
            if (row.kind === 2)
                shotBoth("player");
            mouseClick(findChild(viewer, "playPauseButton"));
            tryCompare(player, "playbackState", MediaPlayer.PausedState);
        }
        mouseClick(findChild(viewer, "viewerClose"));
        tryVerify(() => !viewer.visible);
        compare(viewer.player.playbackState, MediaPlayer.StoppedState);
    }
}
