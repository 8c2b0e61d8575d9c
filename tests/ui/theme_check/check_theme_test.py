#!/usr/bin/env python3
"""The theme check on one document per case, and on a tree with a planted literal colour, text size or gap."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "scripts", "check-theme.py")
spec = importlib.util.spec_from_file_location("check_theme", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

HEADER = "import QtQuick\nimport Telvoy.Ui\n"
CASES = [
    # (name, document, findings)
    ("hexArgb", 'Rectangle { color: "#FF59B75C" }', 1),
    ("hexRgbShort", "Rectangle { color: '#fff' }", 1),
    ("hexInDefault", 'Item { property color tint: "#979797" }', 1),
    ("hexBothArms", 'Rectangle { color: on ? "#2F80ED" : "#979797" }', 2),
    ("named", 'Text { color: "white" }', 1),
    ("namedAnyCase", 'Text { color: "Grey" }', 1),
    ("transparent", 'Rectangle { color: "transparent"; border.color: Theme.primary }', 0),
    ("jsObject", 'Item { property var rows: [{ label: qsTr("Retry"), color: "white" }] }', 1),
    ("array", 'Item { readonly property var palette: ["#C77DDB", "#6FA8E8"] }', 2),
    ("darkerOfLiteral", 'Rectangle { color: Qt.darker("#C1E4C2", 1.1) }', 1),
    ("colorOfLiteral", 'Rectangle { color: Qt.color("#27AE60") }', 1),
    ("rgbaOfNumbers", "Rectangle { color: Qt.rgba(1, 1, 1, 0.75) }", 1),
    ("rgbaOfArithmetic", "Rectangle { color: Qt.rgba(0x32 / 255, 0x32 / 255, 0x32 / 255, 0.4) }", 1),
    ("hslaOfNumbers", "Rectangle { color: Qt.hsla(0.3, 0.5, 0.5, 1) }", 1),
    # A colour unpacked in the view from an int is a colour made of numbers
    # (once per call); a colour that is data comes from the controller as one.
    ("rgbaOfData", "Rectangle { color: Qt.rgba(((c >> 16) & 255) / 255, ((c >> 8) & 255) / 255, (c & 255) / 255, 1) }", 1),
    ("rgbaOfNames", "Rectangle { color: Qt.rgba(red, green, blue, 1) }", 1),
    ("shiftOutsideACall", "Rectangle { border.color: Qt.lighter(Theme.grey, ((c >> 8) & 255) / 255) }", 1),
    ("unsignedShift", "Item { property var hex: (code >>> 0).toString(16) }", 1),
    ("shiftLeft", "Item { property int packed: r << 16 | g << 8 | b }", 2),
    ("comparisonsAreNoShift", "Item { visible: a > b && c < d; enabled: x >= 1 && y <= 2 }", 0),
    ("colourOfTheController", "Rectangle { color: row.statusColor; border.color: Theme.statusColor(kind) }", 0),
    ("alphaOfRole", "Rectangle { color: Qt.alpha(Theme.primary, 0.2) }", 0),
    ("darkerOfRole", "Rectangle { color: Qt.darker(Theme.fieldBackground, 1.05) }", 0),
    ("role", "Rectangle { color: Theme.onPrimary; radius: Sizes.radiusM }", 0),
    ("channelOfRole", "Rectangle { opacity: Theme.primary.a }", 0),
    ("unknownRole", "Rectangle { color: Theme.primaryy }", 1),
    ("unknownSize", "Item { width: Sizes.spacingHuge }", 1),
    ("enumOfTheme", "Item { visible: Theme.mode === Theme.Dark }", 0),
    ("invokable", "Text { font.pixelSize: Sizes.font(Sizes.textBody); color: Theme.vistrelSection(title) }", 0),
    ("comment", '// was "#FFFFFFFF"\nRectangle { color: Theme.background } /* "white" */', 0),
    ("translatedWord", 'Text { text: qsTr("Red"); color: Theme.textPrimary }', 0),
    ("notAColourWord", 'MaterialIcon { name: "close"; color: Theme.grey }', 0),
    ("hashNotHex", 'Text { text: "#general" }', 0),
    ("regex", 'Item { function f(s) { return s.replace(/#fff/g, "") } }', 0),
    # Text sizes come from the text roles of Sizes.
    ("literalPixelSize", "Text { font.pixelSize: 14 }", 1),
    ("literalPixelSizeOnItsLine", "Text {\n    font.pixelSize: 14\n    font.bold: true\n}", 1),
    ("literalPixelSizeInOneLiner", 'Label { text: "x"; font.pixelSize: 12; color: Theme.primary }', 1),
    ("pixelSizeOfNumbers", "Text { font.pixelSize: 12 + 2 }", 1),
    ("pixelSizeOfRole", "Text { font.pixelSize: Sizes.textBody }", 0),
    ("pixelSizeOfUnknownRole", "Text { font.pixelSize: Sizes.textHuge }", 1),
    ("fontOfLiteral", "Text { font.pixelSize: Sizes.font(14) }", 1),
    ("fontOfLiteralElsewhere", "Text { property real big: Sizes.font(20) }", 1),
    ("literalTimesTextScale", "Text { font.pixelSize: 14 * Sizes.textScale }", 1),
    ("textScaleTimesLiteral", "Text { font.pixelSize: Sizes.textScale * 14 }", 1),
    ("roleTimesTextScale", "Text { font.pixelSize: Sizes.textBody * Sizes.textScale }", 0),
    ("iconSizeTimesFactor", "Text { font.pixelSize: Sizes.iconSize * 0.8 }", 0),
    ("pixelSizeOfProperty", "Text { property real size: 14; font.pixelSize: size }", 0),
    # An AppText's `size` is its text size; an icon's is not.
    ("appTextSizeLiteral", "AppText { size: 12 }", 1),
    ("ownTextSizeInAChoice", "SettingsTitleText { size: floating ? 12 : root.textSize }", 1),
    ("appTextSizeOfRole", "AppText { size: Sizes.textBody }", 0),
    ("iconSizeIsNoTextSize", "MaterialIcon { size: 12 }", 0),
    ("pixelSizeOfComputation", "Text { font.pixelSize: Math.min(24, grid.cellHeight - 8) }", 0),
    # Gaps are steps of Sizes, or computed from a named thing.
    ("gapAlone", "Column { spacing: 6 }", 1),
    ("gapOnTheScale", "Column { spacing: Sizes.spacingS }", 0),
    ("gapZero", "Column { spacing: 0; padding: 0.0 }", 0),
    ("gapNegative", "Item { anchors.margins: -2 }", 1),
    ("gapOfNumbers", "Item { anchors.leftMargin: 12 + 4 }", 1),
    ("gapProductOfNumbers", "Item { Layout.margins: 4 * 8 }", 1),
    ("gapOnItsLine", "Item {\n    Layout.topMargin: 20\n    Layout.fillWidth: true\n}", 1),
    ("gapsOfOneLine", "Item { anchors { left: parent.left; leftMargin: 12; bottom: parent.bottom; bottomMargin: 10 } }", 2),
    ("gapGroupOnTheScale", "Item { anchors { fill: parent; margins: Sizes.spacingM } }", 0),
    ("gapArmsOfChoice", "TextField { leftPadding: glyph.length ? 40 : 12 }", 1),
    ("gapChoiceOnTheScale", "Item { anchors.rightMargin: shown ? Sizes.spacingXs : Sizes.spacingS }", 0),
    ("gapComparedNotGiven", "Item { topPadding: count > 1 ? Sizes.spacingL : Sizes.spacingS }", 0),
    ("gapNamedPlusLiteral", "Item { anchors.topMargin: -dialog.topPadding + 4 }", 1),
    ("gapLiteralArgument", "Item { anchors.margins: Math.max(8, parent.width / 10) }", 1),
    ("gapFactorOfAStep", "Column { spacing: Sizes.spacingXl * 2 }", 0),
    ("gapOfOtherItems", "Item { anchors.bottomMargin: consent.height; leftPadding: row.indicator.width + row.spacing }", 0),
    ("gapInsetsAndGrid", "GridLayout { leftInset: 5; topInset: 10; columnSpacing: 10; rowSpacing: 10 }", 4),
    ("gapOwnPaddingDefault", "Button { property real contentPadding: 12; innerPadding: Sizes.spacingS }", 1),
    ("gapOwnGaps", "Button { property real gap: 6; labelGap: 4; gapCount: 3 }", 2),
    ("gapInStates", "Item { states: State { PropertyChanges { target: bar; anchors.leftMargin: 10 } } }", 1),
    ("gapNameAsAnArm", "Row { width: t.implicitWidth + (i > 0 ? spacing : 0) }", 0),
    ("gapInComment", "Column { spacing: Sizes.spacingS } // was 6", 0),
    ("letterSpacing", "AppText { spacing: 0.25; font.letterSpacing: 0.5 }", 0),
    ("letterSpacingOfOwnText", "SettingsTitleText { spacing: 0.1 }", 0),
    ("gapBesideAText", "Column {\n    AppText { spacing: 0.1 }\n    spacing: 6\n}", 1),
    # Radii are steps of Sizes, or half the item's size for round ends.
    ("radiusLiteral", "Rectangle { radius: 6 }", 1),
    ("radiusOnTheScale", "Rectangle { radius: Sizes.radiusM }", 0),
    ("radiusHalfTheSize", "Rectangle { width: Sizes.iconSize; height: width; radius: width / 2 }", 0),
    ("radiusZero", "Rectangle { radius: 0 }", 0),
    ("radiusOfTheParent", "Rectangle { Rectangle { radius: parent.radius } }", 0),
    ("radiusOwnDefault", "Item { property real cornerRadius: 8 }", 1),
    ("radiusArmsOfChoice", "Rectangle { radius: round ? height / 2 : 4 }", 1),
    ("radiusInAGroup", "Rectangle { border { width: 1; color: Theme.grey } radius: 12 }", 1),
    # Icons come from the program's own fonts and pictures.
    ("themeIcon", 'Button { text: qsTr("Show"); icon.name: "eye" }', 1),
    ("glyphOfOurs", 'MaterialIcon { name: "keyboard" }', 0),
    ("glyphNotOurs", 'MaterialIcon { name: "network_check" }', 1),
    ("glyphNotOursInAChoice", 'MaterialIcon { name: on ? "call" : "call_made" }', 1),
    ("comparedIsNoGlyph", 'MaterialIcon { name: mode === "dark" ? "close" : "call" }', 0),
    ("glyphOfData", "MaterialIcon { name: entry.icon }", 0),
    ("ourIconComponent", 'IconButton { iconName: "keyboard" }', 0),
    ("ourIconComponentNotOurs", 'IconButton { iconName: "lock_open" }', 1),
    ("builtOnOurIconComponent", 'CallIconButton { iconName: "lock_open" }', 1),
    ("glyphLookUp", 'Text { text: AppIcons.glyph("bug_report") }', 1),
]
THEME_H = """
class Theme : public QObject {
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor fieldBackground READ fieldBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY colorsChanged)
public:
    enum Mode { Light, Dark, System };
    Q_INVOKABLE QColor vistrelSection(const QString& title) const;
    Q_INVOKABLE QColor statusColor(int statusId) const;
};
"""
# Our own texts: a `spacing` on them is letter spacing.
COMPONENTS = {
    "AppText.qml": "Text {\n    property real spacing: 0\n    font.letterSpacing: spacing\n}\n",
    "SettingsTitleText.qml": "AppText {\n    size: Sizes.textSubtitle\n}\n",
    # A component that hands its property on to an icon's name.
    "IconButton.qml": "Item {\n    id: control\n    property string iconName\n"
                      "    MaterialIcon { name: control.iconName; visible: control.iconName.length > 0 }\n}\n",
    "CallIconButton.qml": "IconButton {}\n",
}
# The Material icons AppIcons draws, for the cases.
GLYPHS = {"call", "close", "keyboard"}
SIZES_H = """
class Sizes : public QObject {
    Q_PROPERTY(qreal radiusM READ radiusM CONSTANT)
    Q_PROPERTY(qreal spacingXs READ spacingXs CONSTANT)
    Q_PROPERTY(qreal spacingS READ spacingS CONSTANT)
    Q_PROPERTY(qreal spacingM READ spacingM CONSTANT)
    Q_PROPERTY(qreal spacingL READ spacingL CONSTANT)
    Q_PROPERTY(qreal spacingXl READ spacingXl CONSTANT)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY changed)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY changed)
    Q_PROPERTY(qreal textBody READ textBody CONSTANT)
    Q_INVOKABLE qreal font(qreal size) const { return size; }
};
"""


class ThemeRules(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        headers = {}
        for name, text in (("theme.h", THEME_H), ("sizes.h", SIZES_H)):
            headers[name] = os.path.join(self.dir.name, name)
            with open(headers[name], "w", encoding="utf-8") as f:
                f.write(text)
        self.roles = {"Theme": check.class_names(headers["theme.h"], "Theme"),
                      "Sizes": check.class_names(headers["sizes.h"], "Sizes")}
        components = os.path.join(self.dir.name, "components")
        os.makedirs(components)
        for name, text in COMPONENTS.items():
            with open(os.path.join(components, name), "w", encoding="utf-8") as f:
                f.write(HEADER + text)
        files = list(check.qml_files([components]))
        self.comps = check.read_components(files)
        self.icons = (GLYPHS, check.forwards_of(files, self.comps))

    def test_cases(self):
        for name, document, expected in CASES:
            with self.subTest(name):
                findings = check.findings_of(HEADER + document + "\n", name, self.roles, self.comps, self.icons)
                self.assertEqual(len(findings), expected, "\n".join(findings) or document)

    def test_findingNamesTheLine(self):
        findings = check.colour_findings(HEADER + 'Item {\n    Rectangle {\n        color: "#33000000"\n    }\n}\n',
                                         "View.qml", self.roles)
        self.assertEqual(findings, ['View.qml:5: colour literal "#33000000": take a role of Theme'])

    def test_gapFindingNamesTheLineAndTheNumbers(self):
        document = HEADER + "Item {\n    TextField {\n        leftPadding: glyph.length ? 40 : 12\n    }\n" \
            "    Item { anchors.margins: -2 }\n}\n"
        self.assertEqual(check.gap_findings(document, "Field.qml", self.comps), [
            "Field.qml:5: literal gap 40, 12 in leftPadding: take a step of Sizes (Sizes.spacingXxs .. Sizes.spacingXl)",
            "Field.qml:7: literal gap -2 in anchors.margins: take a step of Sizes (Sizes.spacingXxs .. Sizes.spacingXl)",
        ])

    def test_theRealTextsHaveLetterSpacing(self):
        # The tree's own AppText keeps `spacing` as letter spacing: its users are no gaps.
        comps = check.tree_components(os.path.join(check.ROOT, "src"))
        self.assertEqual(check.base_type("AppText", comps), "Text")
        self.assertEqual(check.gap_findings(HEADER + "AppText { spacing: 0.44 }\n", "T.qml", comps), [])

    def test_theRealThemeHasItsRoles(self):
        roles = check.known_roles()
        for head, member in (("Theme", "primary"), ("Theme", "colorsChanged"), ("Theme", "Dark"),
                             ("Theme", "brandGradient"), ("Theme", "statusColor"), ("Sizes", "radiusXl"), ("Sizes", "spacingS"), ("Sizes", "spacingXl"),
                             ("Sizes", "font"), ("Sizes", "textBody")):
            with self.subTest(f"{head}.{member}"):
                if member == "colorsChanged":  # a signal is no role
                    self.assertNotIn(member, roles[head])
                else:
                    self.assertIn(member, roles[head])

    def plant(self, folder, name, clean, planted):
        """Checks a tree whose one view is clean (the check passes), then with
        `planted` added to it (the check fails); the failing run's output."""
        tree = os.path.join(self.dir.name, "src", "feature", folder)
        os.makedirs(tree)
        view = os.path.join(tree, name)
        with open(view, "w", encoding="utf-8") as f:
            f.write(HEADER + clean)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 0, out.getvalue())
        with open(view, "a", encoding="utf-8") as f:
            f.write(planted)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 1)
        return out.getvalue()

    def test_aPlantedLiteralFailsTheTree(self):
        out = self.plant("views", "FeatureView.qml", "Rectangle { color: Theme.background }\n",
                         'Rectangle { color: "#FFF2994A" }\n')
        self.assertIn('FeatureView.qml:4: colour literal "#FFF2994A"', out)

    def test_aPlantedFontSizeFailsTheTree(self):
        out = self.plant("components", "FeatureRow.qml", "Text {\n    font.pixelSize: Sizes.textBody\n}\n",
                         "Text {\n    font.pixelSize: 13\n}\n")
        self.assertIn("FeatureRow.qml:7: literal font size 13", out)

    def test_theRealGlyphTableIsRead(self):
        glyphs = check.glyph_names()
        for name in ("call", "call_end", "keyboard", "network_check", "lock_outline"):
            self.assertIn(name, glyphs)
        self.assertNotIn("us", glyphs)  # a country of the flag table is no icon

    def test_aPlantedThemeIconFailsTheTree(self):
        out = self.plant("views", "LogView.qml", 'MaterialIcon { name: "call" }\n',
                         'Button { text: qsTr("Show"); icon.name: "eye" }\n')
        self.assertIn("LogView.qml:4: icon.name looks the icon up in the desktop's theme", out)
        cpp = os.path.join(self.dir.name, "src", "feature", "views", "tray.cpp")
        with open(cpp, "w", encoding="utf-8") as f:
            f.write('#include <QIcon>\nQIcon trayIcon() { return QIcon::fromTheme("phone"); }\n')
        self.assertEqual([f.split(": ")[0].rsplit(os.sep, 1)[-1] for f in check.theme_icon_findings(
            os.path.join(self.dir.name, "src"))], ["tray.cpp:2"])

    def test_aPlantedGapFailsTheTree(self):
        # The clean view's letter spacing of a text passes; a literal margin does not.
        out = self.plant("views", "FeatureList.qml",
                         "Column {\n    spacing: Sizes.spacingS\n    AppText { spacing: 0.15 }\n}\n",
                         "Row {\n    anchors { fill: parent; margins: 10 }\n}\n")
        self.assertIn("FeatureList.qml:8: literal gap 10 in margins", out)

    def test_aPlantedLiteralRadiusFailsTheTree(self):
        out = self.plant("components", "FeatureBadge.qml", "Rectangle {\n    radius: height / 2\n}\n",
                         "Rectangle {\n    radius: 11\n}\n")
        self.assertIn("FeatureBadge.qml:7: literal radius 11 in radius", out)

    def test_aPlantedColourOfNumbersFailsTheTree(self):
        # A status colour unpacked from the controller's int, as a view once did.
        out = self.plant("views", "FeatureBar.qml", "Rectangle {\n    border.color: Theme.statusColor(status)\n}\n",
                         "Rectangle {\n    border.color: Qt.rgba(((c >> 16) & 255) / 255, ((c >> 8) & 255) / 255,"
                         " (c & 255) / 255, 1)\n}\n")
        self.assertIn("FeatureBar.qml:7: colour made of numbers Qt.rgba(...)", out)
        self.assertEqual(out.count("FeatureBar.qml:7:"), 1, out)

if __name__ == "__main__":
    unittest.main()
