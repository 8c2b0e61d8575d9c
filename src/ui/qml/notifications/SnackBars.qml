pragma Singleton
import QtQuick
import QtQuick.Window
import Telvoy.Ui

// Shows the two message bars on the host of the page that holds `context`:
//   SnackBars.info(item, qsTr("Copied"))
//   SnackBars.alert(item, text, { action: { label, color, callback }, autoHide,
//                                 link, linkText, showCloseIcon })
// Showing a bar hides the one shown before, at once.
QtObject {
    id: bars
    property var hosts: []
    property Component infoBar: Component { SnackBarInfo {} }
    property Component alertBar: Component { SnackBarAlert {} }

    function register(host) { hosts.push(host); }
    function unregister(host) {
        var i = hosts.indexOf(host);
        if (i >= 0)
            hosts.splice(i, 1);
    }
    // The host of the page holding `context`: one among its ancestors' children,
    // else the last host of its window, else the last host made.
    function hostFor(context) {
        for (var p = context; p; p = p.parent) {
            if (p.isMessageBarHost)
                return p;
            if (p.messageBarHost)
                return p.messageBarHost;
            var kids = p.children || [];
            for (var k = 0; k < kids.length; ++k) {
                if (kids[k] && kids[k].isMessageBarHost)
                    return kids[k];
            }
        }
        var win = context && context.Window ? context.Window.window : null;
        for (var i = hosts.length - 1; i >= 0; --i) {
            if (win && hosts[i].Window.window === win)
                return hosts[i];
        }
        return hosts.length ? hosts[hosts.length - 1] : null;
    }
    function info(context, message) {
        var host = hostFor(context);
        return host ? host.show(infoBar, { message: message }) : null;
    }
    function alert(context, message, options) {
        var o = options || {};
        var host = hostFor(context);
        if (!host)
            return null;
        return host.show(alertBar, {
            message: message,
            action: o.action || null,
            autoHide: o.autoHide === undefined ? true : o.autoHide,
            link: o.link || "",
            linkText: o.linkText || "",
            showCloseIcon: !!o.showCloseIcon
        });
    }
    // Shows a message of a controller by its type (SnackBarType.Info or Alert).
    function show(context, type, message) {
        return type === SnackBarType.Info ? info(context, message) : alert(context, message);
    }
}
