import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "CallCategorySelect"
    width: 480
    height: 480
    when: windowShown
    visible: true

    Component { id: selectC; CallCategorySelect { width: 400 } }
    Component { id: commentsC; CallCommentsList { width: 400 } }
    SignalSpy { id: added; signalName: "categoryAdded" }
    SignalSpy { id: removed; signalName: "categoryRemoved" }

    function make(project, selected) {
        const s = createTemporaryObject(selectC, tc, { projectCategories: project, selectedCategories: selected });
        added.target = s;
        removed.target = s;
        added.clear();
        removed.clear();
        return s;
    }
    function shown(item) {
        for (let i = item; i; i = i.parent)
            if (!i.visible)
                return false;
        return true;
    }
    function menuItems(s) {
        const list = findChild(s, "categoryMenu").contentItem;
        const out = [];
        for (let i = 0; i < list.count; ++i) {
            list.currentIndex = i;
            out.push(list.currentItem.contentItem.text);
        }
        return out;
    }

    function menuItem(s, name) {
        const list = findChild(s, "categoryMenu").contentItem;
        for (let i = 0; i < list.count; ++i) {
            list.currentIndex = i;
            if (list.currentItem.objectName === "categoryItem_" + name)
                return list.currentItem;
        }
        return null;
    }

    function test_menuOffersOnlyWhatIsLeft_data() {
        return [
            { tag: "noCategories", project: [], selected: [], items: ["No options available"] },
            { tag: "allSelected", project: ["Sales", "Spam"], selected: ["Spam", "Sales"], items: ["No options available"] },
            { tag: "some", project: ["Sales", "Support", "Spam"], selected: ["Support"], items: ["Sales", "Support", "Spam"] }
        ];
    }
    function test_menuOffersOnlyWhatIsLeft(row) {
        const s = make(row.project, row.selected);
        mouseClick(findChild(s, "categoryField"));
        tryVerify(() => s.menuOpen);
        compare(menuItems(s), row.items);
        if (row.items[0] === "No options available") {
            const list = findChild(s, "categoryMenu").contentItem;
            list.currentIndex = 0;
            compare(list.currentItem.enabled, false);
        }
    }

    function test_choosingFromTheMenuAddsOrRemovesAndKeepsItOpen() {
        const s = make(["Sales", "Support", "Spam"], ["Support"]);
        mouseClick(findChild(s, "categoryField"));
        tryVerify(() => s.menuOpen);
        mouseClick(menuItem(s, "Sales"));
        compare(added.count, 1);
        compare(added.signalArguments[0][0], "Sales");
        mouseClick(menuItem(s, "Support"));
        compare(removed.count, 1);
        compare(removed.signalArguments[0][0], "Support");
        verify(s.menuOpen);
    }

    function test_moreThanTwoFoldIntoAPlusChipThatOpensTheMenu() {
        const s = make(["A", "B", "C"], ["A", "B", "C"]);
        const more = findChild(s, "categoryMoreChip");
        verify(shown(more));
        compare(more.children[0].text, "+1");
        verify(findChild(s, "categoryChip_B") !== null);
        compare(findChild(s, "categoryChip_C"), null);
        mouseClick(more);
        tryVerify(() => s.menuOpen);
        tryVerify(() => findChild(s, "categoryChip_C") !== null);
        verify(!shown(more));
    }

    function test_coloursFollowThePlaceInTheProjectList() {
        const project = ["c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"];
        const s = make(project, ["c9", "gone"]);
        compare(s.colorOf("c9"), s.colorOf("c1"));
        verify(!Qt.colorEqual(s.colorOf("c0"), s.colorOf("c1")));
        verify(Qt.colorEqual(findChild(s, "categoryChip_gone").color, "#6e6e6e"));
        verify(Qt.colorEqual(findChild(s, "categoryChip_c9").color, "#1565c0"));
        // A name the project no longer lists can still be removed.
        mouseClick(findChild(s, "categoryChipDelete_gone"));
        compare(removed.signalArguments[0][0], "gone");
    }

    function test_commentsShowAuthorDateAndText() {
        const list = createTemporaryObject(commentsC, tc, { comments: [] });
        compare(list.implicitHeight, 0);
        list.comments = [{ author: "Iryna Koval", date: "2024-03-10 10:00:00", body: "Wants a discount" },
                         { author: "Oleh", date: "2024-03-11 09:00:00", body: "Called back" }];
        verify(findChild(list, "commentTile_1") !== null);
        compare(findChild(findChild(list, "commentTile_0"), "commentBody").text, "Wants a discount");
    }
}
