import QtQuick
import Telvoy.Ui

// A photo from an address, size × size, covering its box; the fallback shows
// until the picture has arrived and for good when loading fails. Without an
// address no request is made.
Item {
    id: root
    property url photoUrl
    property real size: 36
    property bool round: true
    property Component fallback: null
    readonly property bool showsPhoto: photo.status === Image.Ready

    implicitWidth: size
    implicitHeight: size

    RoundPicture {
        id: photo
        anchors.fill: parent
        source: root.photoUrl
        round: root.round
        visible: root.showsPhoto
    }
    Loader {
        anchors.fill: parent
        sourceComponent: root.fallback
        active: !root.showsPhoto && root.fallback !== null
    }
}
