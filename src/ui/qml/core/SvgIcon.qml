import QtQuick
import Telvoy.Ui

// An SVG asset ("assets/images/...") drawn at its size; `tint` paints it as a
// silhouette, `ink` replaces the asset's own colour `inkSource` (0xFF323232).
Image {
    id: root
    property string path
    property color tint: "transparent"
    property color ink: "transparent"
    property color inkSource: Theme.inkSource

    function argb(c) {
        function h(v) { var s = Math.round(v * 255).toString(16); return s.length < 2 ? "0" + s : s; }
        return h(c.a) + h(c.r) + h(c.g) + h(c.b);
    }
    readonly property string query: tint.a > 0 ? "?tint=" + argb(tint)
                                   : ink.a > 0 ? "?ink=" + argb(ink) + "&from=" + argb(inkSource) : ""
    source: path.length ? "image://svg/" + path + query : ""
    sourceSize.width: width > 0 ? Math.ceil(width * Screen.devicePixelRatio) : undefined
    sourceSize.height: height > 0 ? Math.ceil(height * Screen.devicePixelRatio) : undefined
    fillMode: Image.PreserveAspectFit
    asynchronous: false
    smooth: true
}
