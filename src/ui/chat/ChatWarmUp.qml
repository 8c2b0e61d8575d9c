import QtQuick

// Makes a chat's first opening cost what a second one does: once `active`,
// a chat view with one sample row is incubated in the background (its types
// compiled off the main thread, its objects made between frames) and
// dropped when complete. What stays is what the first chat would otherwise
// load while the agent waits: the chat's compiled types, the plug-ins they
// import and the controls' style.
Item {
    id: warm
    property bool active: false
    // The view was made once (or could not be: nothing more is tried).
    readonly property bool ready: d.ready
    visible: false
    width: 480
    height: 720

    // One message under a day's separator: the row's parts are made once too.
    ListModel {
        id: sample
        ListElement {
            kind: 0
            itemId: ""
            text: "…"
            richText: "…"
            isOwn: false
            time: "00:00"
            separator: "00:00"
            gap: 0
            medias: []
        }
    }

    QtObject {
        id: d
        property bool ready: false
    }

    Loader {
        id: loader
        asynchronous: true
        active: warm.active && !d.ready
        anchors.fill: parent
        function follow() {
            if (loader.active)
                loader.setSource(Qt.resolvedUrl("ChatView.qml"), { model: sample })
        }
        onActiveChanged: loader.follow()
        Component.onCompleted: loader.follow()
        // Dropped after the status handlers have run, not inside them.
        onStatusChanged: if (status === Loader.Ready || status === Loader.Error) Qt.callLater(() => d.ready = true)
    }
}
