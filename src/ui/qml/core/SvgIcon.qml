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

    source: AppIcons.svgSource(path, tint, ink, inkSource)
    sourceSize.width: width > 0 ? Math.ceil(width * Screen.devicePixelRatio) : undefined
    sourceSize.height: height > 0 ? Math.ceil(height * Screen.devicePixelRatio) : undefined
    fillMode: Image.PreserveAspectFit
    asynchronous: false
    smooth: true
}
