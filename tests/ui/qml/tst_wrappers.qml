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

    // The debug marker takes a strip of its own under the page, and a
    // message bar lies above the bar at the page's foot and the marker:
    // neither hides the main page's tabs nor the last row of a page.
    function test_markerAndBarsHideNothing() {
        var r = createTemporaryObject(appRoot, tc);
        r.debugLevel = DebugLevel.Admin;
        r.bottomInset = 56;
        var marker = findMarker(r);
        verify(marker !== null);
        verify(marker.height > 0);
        var route = findChild(r, "route");
        var routeBottom = route.mapToItem(r, 0, route.height).y;
        compare(routeBottom, marker.mapToItem(r, 0, 0).y, "the page ends where the marker begins");
        var bar = SnackBars.info(route, "Saved");
        verify(bar !== null);
        compare(bar.mapToItem(r, 0, bar.height).y, routeBottom - 56, "the bar lies above the page's foot bar");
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
