import QtQuick
import Telvoy.Ui

// The message-bar host of a page: lay it over the page (it fills its parent and
// lets input through). It shows one bar at a time; a new bar replaces the shown
// one at once. Views show bars through SnackBars.info / SnackBars.alert.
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
            old.hideTimer.stop();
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
    function showInfo(message) { return show(infoBar, { message: message }); }
    function showAlert(properties) { return show(alertBar, properties); }

    Component { id: infoBar; SnackBarInfo {} }
    Component { id: alertBar; SnackBarAlert {} }

    Component.onCompleted: SnackBars.registerHost(host)
    Component.onDestruction: SnackBars.unregisterHost(host)
}
