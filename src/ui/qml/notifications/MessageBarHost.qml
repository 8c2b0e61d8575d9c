import QtQuick
import Telvoy.Ui

// The message-bar host of a page: lay it over the page (it fills its parent and
// lets input through). It shows one bar at a time; a new bar replaces the shown
// one at once.
Item {
    id: host
    anchors.fill: parent
    z: 1000
    readonly property bool isMessageBarHost: true
    property Item current: null

    function hide() {
        if (current) {
            var old = current;
            current = null;
            old.visible = false;
            old.destroy();
        }
    }
    function show(component, properties) {
        hide();
        var bar = component.createObject(host, properties || {});
        if (!bar)
            return null;
        bar.closed.connect(function() { if (host.current === bar) host.hide(); });
        current = bar;
        return bar;
    }
    Component.onCompleted: SnackBars.register(host)
    Component.onDestruction: SnackBars.unregister(host)
}
