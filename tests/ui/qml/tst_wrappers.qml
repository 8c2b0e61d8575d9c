import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "Wrappers"
    width: 400
    height: 600
    when: windowShown
    visible: true

    Component {
        id: wrapper
        DebugModeWrapper {
            width: 400
            height: 300
            Rectangle { anchors.fill: parent; color: "white" }
        }
    }

    Component {
        id: appRoot
        AppRoot {
            width: 360
            height: 300
            Item { id: routeContent; objectName: "route"; anchors.fill: parent }
        }
    }

    function test_appRootScalesTextAndCarriesAHost() {
        var r = createTemporaryObject(appRoot, tc);
        compare(Sizes.displayWidth, 360);
        compare(Sizes.font(16), 14.4);
        verify(SnackBars.info(r.children[0], "Saved") !== null, "the root's host shows bars");
        r.debugLevel = DebugLevel.Admin;
        verify(findMarker(r) !== null);
        Sizes.displayWidth = 400;
    }

    function test_debugWrapperFollowsTheLevel() {
        var w = createTemporaryObject(wrapper, tc);
        verify(!w.showsMarker);
        compare(findMarker(w), null);
        w.debugLevel = DebugLevel.Admin;
        verify(w.showsMarker);
        verify(findMarker(w) !== null, "marker added without a restart");
        w.debugLevel = DebugLevel.User;
        verify(findMarker(w) !== null);
        w.debugLevel = DebugLevel.None;
        compare(findMarker(w), null, "marker removed at once");
    }

    function findMarker(item) {
        if (!item)
            return null;
        if (item.toString().indexOf("DebugModeMarker") === 0)
            return item;
        for (var i = 0; i < item.children.length; ++i) {
            var found = findMarker(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }
}
