#!/usr/bin/env python3
"""The theme check on one document per case, and on a tree with a planted literal colour or text size."""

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
    ("rgbaOfData", "Rectangle { color: Qt.rgba(((c >> 16) & 255) / 255, ((c >> 8) & 255) / 255, (c & 255) / 255, 1) }", 0),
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
    ("pixelSizeOfComputation", "Text { font.pixelSize: Math.min(24, grid.cellHeight - 8) }", 0),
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
};
"""
SIZES_H = """
class Sizes : public QObject {
    Q_PROPERTY(qreal radiusM READ radiusM CONSTANT)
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

    def test_cases(self):
        for name, document, expected in CASES:
            with self.subTest(name):
                findings = check.findings_of(HEADER + document + "\n", name, self.roles)
                self.assertEqual(len(findings), expected, "\n".join(findings) or document)

    def test_findingNamesTheLine(self):
        findings = check.colour_findings(HEADER + 'Item {\n    Rectangle {\n        color: "#33000000"\n    }\n}\n',
                                         "View.qml", self.roles)
        self.assertEqual(findings, ['View.qml:5: colour literal "#33000000": take a role of Theme'])

    def test_theRealThemeHasItsRoles(self):
        roles = check.known_roles()
        for head, member in (("Theme", "primary"), ("Theme", "colorsChanged"), ("Theme", "Dark"),
                             ("Theme", "brandGradient"), ("Sizes", "spacingS"), ("Sizes", "font"), ("Sizes", "textBody")):
            with self.subTest(f"{head}.{member}"):
                if member == "colorsChanged":  # a signal is no role
                    self.assertNotIn(member, roles[head])
                else:
                    self.assertIn(member, roles[head])

    def test_aPlantedLiteralFailsTheTree(self):
        tree = os.path.join(self.dir.name, "src", "feature", "views")
        os.makedirs(tree)
        view = os.path.join(tree, "FeatureView.qml")
        with open(view, "w", encoding="utf-8") as f:
            f.write(HEADER + "Rectangle { color: Theme.background }\n")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 0, out.getvalue())
        with open(view, "a", encoding="utf-8") as f:
            f.write('Rectangle { color: "#FFF2994A" }\n')
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 1)
        self.assertIn('FeatureView.qml:4: colour literal "#FFF2994A"', out.getvalue())

    def test_aPlantedFontSizeFailsTheTree(self):
        tree = os.path.join(self.dir.name, "src", "feature", "components")
        os.makedirs(tree)
        view = os.path.join(tree, "FeatureRow.qml")
        with open(view, "w", encoding="utf-8") as f:
            f.write(HEADER + "Text {\n    font.pixelSize: Sizes.textBody\n}\n")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 0, out.getvalue())
        with open(view, "a", encoding="utf-8") as f:
            f.write("Text {\n    font.pixelSize: 13\n}\n")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(check.main([os.path.join(self.dir.name, "src")]), 1)
        self.assertIn("FeatureRow.qml:7: literal font size 13", out.getvalue())


if __name__ == "__main__":
    unittest.main()
