import QtQuick
import Telvoy.Ui

// The accordion tile with its header's parts handed in as components: a
// leading item, a title, a subtitle under it and a trailing item, each made
// in its place when given.
ExpandableTile {
    id: tile
    property Component leading: null
    property Component title: null
    property Component subtitle: null
    property Component trailing: null

    headerContentHeight: Math.max(leadingSlot.height, texts.height, trailingSlot.height)

    Loader {
        id: leadingSlot
        x: Sizes.spacingM
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: tile.leading
        active: tile.leading !== null
        visible: active
    }
    Column {
        id: texts
        x: leadingSlot.active ? leadingSlot.x + leadingSlot.width + Sizes.spacingM : Sizes.spacingM
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, (trailingSlot.active ? trailingSlot.x - Sizes.spacingM : parent.width - Sizes.spacingM) - x)
        spacing: Sizes.spacingXs
        Loader { width: parent.width; sourceComponent: tile.title }
        Loader {
            width: parent.width
            sourceComponent: tile.subtitle
            active: tile.subtitle !== null
            visible: active
        }
    }
    Loader {
        id: trailingSlot
        x: parent.width - Sizes.spacingM - width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: tile.trailing
        active: tile.trailing !== null
    }
}
