import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "ListsAndWrappers"
    width: 400
    height: 600
    when: windowShown
    visible: true

    Component {
        id: accordion
        SliverExpandableList {
            width: 400
            height: 600
            itemCount: 5
            rowDelegate: SliverExpandableTile {
                property int row: parent ? parent.rowIndex : -1
                isExpanded: parent ? parent.isExpanded : false
                tapAction: function() { parent.toggle() }
                title: Text { text: "Row" }
                children_: MenuTileChildren { TileMenuButton { label: "Copy" } }
            }
        }
    }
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

    Component {
        id: rebuilding
        RebuildOnLocaleChange {
            sourceComponent: Item { property int stamp: Math.random() * 1000000 }
        }
    }

    function test_languageChangeRebuildsTheSubtree() {
        var saved = Qt.uiLanguage;
        var r = createTemporaryObject(rebuilding, tc);
        var first = r.item;
        verify(first !== null);
        Qt.uiLanguage = saved;
        compare(r.item, first, "the same language rebuilds nothing");
        Qt.uiLanguage = saved === "de" ? "fr" : "de";
        verify(r.item !== null);
        verify(r.item !== first, "a new language builds the content again");
        Qt.uiLanguage = saved;
    }

    function openRows(list) {
        var n = 0;
        for (var i = 0; i < list.count; ++i) {
            var item = list.itemAtIndex(i);
            if (item && item.isExpanded)
                n++;
        }
        return n;
    }

    function test_accordionKeepsAtMostOneRowOpen() {
        var list = createTemporaryObject(accordion, tc);
        compare(openRows(list), 0);
        list.toggle(1);
        compare(list.openIndex, 1);
        compare(openRows(list), 1);
        list.itemAtIndex(3).toggle();
        compare(list.openIndex, 3, "opening another row closes the open one");
        compare(openRows(list), 1);
        list.itemAtIndex(3).toggle();
        compare(list.openIndex, -1, "tapping the open row closes it");
        compare(openRows(list), 0);
    }

    function test_tapOnHeaderToggles() {
        var list = createTemporaryObject(accordion, tc);
        var tile = list.itemAtIndex(2).item;
        mouseClick(tile, tile.width / 2, 20);
        compare(list.openIndex, 2);
        var other = list.itemAtIndex(0).item;
        mouseClick(other, other.width / 2, 20);
        compare(list.openIndex, 0);
    }

    function test_emptyList() {
        var list = createTemporaryObject(accordion, tc, { itemCount: 0 });
        compare(list.count, 0);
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
