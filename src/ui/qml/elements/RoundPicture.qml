import QtQuick

// A picture from an address that covers its box, clipped to a circle when
// `round`; drawn with the canvas, so it needs no shader effects (the software
// renderer has none). `status` is
// that of the picture's loading (Image.Null, Loading, Ready or Error).
Canvas {
    id: canvas
    property url source
    property bool round: true
    readonly property int status: probe.status === Image.Ready && !drawable ? Image.Loading : probe.status
    property bool drawable: false

    // Loads the picture once for its natural size and its status.
    Image {
        id: probe
        visible: false
        source: canvas.source
        asynchronous: true
        onStatusChanged: canvas.reload()
    }
    function reload() {
        drawable = probe.status === Image.Ready;
        requestPaint();
    }
    onAvailableChanged: reload()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        var ctx = getContext("2d");
        ctx.reset();
        if (!drawable)
            return;
        var iw = Math.max(1, probe.implicitWidth), ih = Math.max(1, probe.implicitHeight);
        // Cover: scaled to fill the box, centred, the overflow clipped.
        var scale = Math.max(width / iw, height / ih);
        var dw = iw * scale, dh = ih * scale;
        ctx.save();
        ctx.beginPath();
        if (round)
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI);
        else
            ctx.rect(0, 0, width, height);
        ctx.closePath();
        ctx.clip();
        ctx.drawImage(probe, (width - dw) / 2, (height - dh) / 2, dw, dh);
        ctx.restore();
    }
}
