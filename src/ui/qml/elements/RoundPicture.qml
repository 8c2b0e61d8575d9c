import QtQuick

// A picture from an address that covers its box, clipped to a circle when
// `round`; drawn with the canvas, so it needs no shader effects. `status` is
// Image.Null, Loading, Ready or Error.
Canvas {
    id: canvas
    property url source
    property bool round: true
    property int status: Image.Null

    function load() {
        if (source.toString().length === 0) {
            status = Image.Null;
        } else if (isImageLoaded(source)) {
            status = Image.Ready;
        } else if (isImageError(source)) {
            status = Image.Error;
        } else {
            status = Image.Loading;
            loadImage(source);
        }
        requestPaint();
    }
    onSourceChanged: load()
    Component.onCompleted: load()
    onImageLoaded: {
        status = isImageError(source) ? Image.Error : isImageLoaded(source) ? Image.Ready : status;
        requestPaint();
    }
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        var ctx = getContext("2d");
        ctx.reset();
        if (status !== Image.Ready)
            return;
        var data = ctx.createImageData(source);
        var iw = data ? data.width : width, ih = data ? data.height : height;
        // Cover: the largest centred part of the image with the box's aspect.
        var scale = Math.max(width / iw, height / ih);
        var sw = width / scale, sh = height / scale;
        ctx.save();
        if (round) {
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI);
            ctx.closePath();
            ctx.clip();
        }
        ctx.drawImage(source, (iw - sw) / 2, (ih - sh) / 2, sw, sh, 0, 0, width, height);
        ctx.restore();
    }
}
