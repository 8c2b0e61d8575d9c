import QtQuick
import QtTest
import Telvoy.Ui
import Telvoy.ClientsOnSite
import Telvoy.ClientsOnSite.Testing

TestCase {
    id: tc
    name: "ClientsOnSiteView"
    width: 480
    height: 640
    when: windowShown
    visible: true

    VisitorsTabFixture { id: fx }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }
    Component {
        id: viewC
        ClientsOnSiteView { anchors.fill: parent; navigation: null }
    }

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        fx.start();
        host.hide();
    }
    function makeView() {
        const view = createTemporaryObject(viewC, page, { screens: fx.screens });
        verify(view && view.bloc);
        return view;
    }
    function shoot(name) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            page.Window.window.update(); waitForRendering(page);
            grabImage(page).save(fx.screenshotPath(name + (mode === Theme.Light ? "_light" : "_dark")));
        }
        Theme.mode = Theme.Light;
    }

    function test_nobodyOnTheSite_data() {
        return [{ tag: "empty object", asArray: false }, { tag: "empty array", asArray: true }];
    }
    function test_nobodyOnTheSite(row) {
        fx.setOnSite([], row.asArray);
        const view = makeView();
        tryVerify(function() { return findChild(view, "visitorsEmpty") !== null });
        compare(findChild(view, "visitorsEmpty").text, "Everyone is resting.");
        if (!row.asArray)
            shoot("clients_on_site_resting");
    }

    function test_rowsInOrderAndOneOpenAtATime() {
        fx.setOnSite([["Zoe", "+380445551237", "GA1.1.7", "1700000000"],
                      ["", "+380445551230", "GA1.1.8", "12.5"],
                      ["Adam", "", "GA1.1.9", "1700000000"]]);
        const view = makeView();
        tryVerify(function() { return findChild(view, "visitorRow_1") !== null });
        compare(findChild(view, "visitorRow_2"), null, "the visitor with a bad calldate is left out");
        compare(findChild(view, "visitorTitle_0").text, "Zoe");
        compare(findChild(view, "visitorTitle_1").text, "Adam");
        const avatars = [];
        for (const i of [0, 1])
            avatars.push(findChild(findChild(view, "visitorRow_" + i), "visitorAvatar").path);
        compare(avatars, ["assets/images/user/user_7.svg", "assets/images/user/user_3.svg"]);

        const first = findChild(view, "visitorRow_0");
        const second = findChild(view, "visitorRow_1");
        first.tapAction();
        verify(first.isExpanded);
        second.tapAction();
        verify(second.isExpanded);
        verify(!first.isExpanded, "opening a row closes the other");
        tryCompare(second, "progress", 1);
        shoot("clients_on_site_list");
        second.tapAction();
        verify(!second.isExpanded && !first.isExpanded);

        findChild(first, "visitorCall").pressAction();
        compare(fx.dialled, ["+380445551237 GA1.1.7"]);
    }

    function test_visitorPageOpensOnlyAsAWebAddress_data() {
        return [{ tag: "https", page: "https://shop.test/a", opened: ["https://shop.test/a"], alert: "" },
                { tag: "no web scheme", page: "tel:+380445551237", opened: [], alert: "Could not launch tel:+380445551237" },
                { tag: "no host", page: "https:///a", opened: [], alert: "Could not launch https:///a" }];
    }
    function test_visitorPageOpensOnlyAsAWebAddress(row) {
        fx.setOnSite([["Zoe", "+380445551237", "GA1.1.7", "1700000000", row.page]]);
        const view = makeView();
        tryVerify(function() { return findChild(view, "visitorPage") !== null });
        mouseClick(findChild(view, "visitorPage"), 5, 5);
        compare(fx.opened, row.opened);
        if (row.alert)
            tryVerify(function() { return host.current && host.current.message === row.alert });
    }
}
