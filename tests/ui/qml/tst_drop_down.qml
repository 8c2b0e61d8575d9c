import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Telvoy.Ui

// The design system's drop-down: rows that show a name as written, the
// chosen entry kept (and marked) when the list is made again, and popups
// that take their colours from the theme under an AppRoot in both themes.
TestCase {
    id: tc
    name: "DropDown"
    width: 400
    height: 600
    when: windowShown
    visible: true

    property var names: ({ en: "English", uk: "Ukrainian" })
    property int themeAnimation: 0

    Component {
        id: languages
        DropDown {
            objectName: "languageBox"
            width: 300
            textRole: "name"
            valueRole: "code"
            model: [{ code: "en", name: tc.names.en }, { code: "uk", name: tc.names.uk }]
            selectedIndex: 1
        }
    }
    Component {
        id: regions
        DropDown {
            width: 300
            textRole: "name"
            model: [{ id: 1, name: "Local" }, { id: 2, name: "<img src=\"x.png\"><b>x</b>" },
                    { id: 3, name: "<font color=\"red\">Red</font>" }]
            selectedIndex: 0
        }
    }
    Component {
        id: themed
        AppRoot {
            width: 400
            height: 600
            property alias box: box
            property alias menu: menu
            DropDown { id: box; width: 300; model: ["One", "Two"]; selectedIndex: 0 }
            Menu { id: menu; MenuItem { text: "Copy" } }
        }
    }

    function open(box) {
        box.popup.open();
        tryCompare(box.popup, "opened", true);
    }
    function rowText(box, index) {
        const row = findChild(box.popup.contentItem, (box.objectName.length ? box.objectName + "Row_" : "dropDownRow_") + index);
        verify(row, "no row " + index);
        return findChild(row, "dropDownRowText");
    }

    // The colours switch at once.
    function initTestCase() {
        tc.themeAnimation = Theme.animationDuration;
        Theme.animationDuration = 0;
    }
    function cleanupTestCase() { Theme.animationDuration = tc.themeAnimation; }
    function cleanup() {
        Theme.mode = Theme.Light;
        tc.names = { en: "English", uk: "Ukrainian" };
    }

    // A name from a server shows as it is written, markup and all.
    function test_rowsShowNamesAsWritten_data() {
        return [{ tag: "image", index: 1, text: "<img src=\"x.png\"><b>x</b>" },
                { tag: "font", index: 2, text: "<font color=\"red\">Red</font>" },
                { tag: "plain", index: 0, text: "Local" }];
    }
    function test_rowsShowNamesAsWritten(data) {
        const box = createTemporaryObject(regions, tc);
        open(box);
        const text = rowText(box, data.index);
        compare(text.textFormat, Text.PlainText);
        compare(text.text, data.text);
        compare(text.color, Theme.textPrimary);
    }

    // The list made again (its names translated after a language switch)
    // keeps the chosen entry, closed and open, where a bare ComboBox moves
    // to its first one.
    function test_theChosenEntryStaysWhenTheListIsMadeAgain() {
        const box = createTemporaryObject(languages, tc);
        compare(box.displayText, "Ukrainian");
        tc.names = { en: "Англійська", uk: "Українська" };
        compare(box.currentIndex, 1);
        compare(box.displayText, "Українська");
        open(box);
        compare(rowText(box, 1).text, "Українська");
        verify(findChild(box.popup.contentItem, "languageBoxRow_1").current);
        verify(!findChild(box.popup.contentItem, "languageBoxRow_0").current);
        compare(rowText(box, 1).font.weight, Font.DemiBold);
    }

    // The drop-down's list and a menu under an AppRoot draw on the dialogs'
    // background of the theme in use, with the theme's text.
    function test_popupsTakeTheirColoursFromTheTheme_data() {
        return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }];
    }
    function test_popupsTakeTheirColoursFromTheTheme(data) {
        Theme.mode = data.mode;
        const root = createTemporaryObject(themed, tc);
        open(root.box);
        compare(root.box.popup.background.color, Theme.dialogBackground);
        compare(rowText(root.box, 0).color, Theme.textPrimary);
        root.box.popup.close();
        root.menu.open();
        tryCompare(root.menu, "opened", true);
        compare(root.menu.background.color, Theme.dialogBackground);
        verify(root.menu.itemAt(0).Material.foreground.hslLightness > 0.5 === (data.mode === Theme.Dark),
               "the menu's text is not of the theme: " + root.menu.itemAt(0).Material.foreground);
        root.menu.close();
    }
}
