#!/usr/bin/env python3
"""The label check on one document per case: how many findings each gives."""

import importlib.util
import os
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "scripts", "check-plain-text.py")
spec = importlib.util.spec_from_file_location("check_plain_text", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

HEADER = "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Templates as T\n"
# Components of "ours" that the cases use.
COMPONENTS = {
    "BareLabel.qml": "Text {}\n",
    "PlainLabel.qml": "Text { textFormat: Text.PlainText }\n",
    "RowButton.qml": "ItemDelegate {}\n",
    # Drop-downs: one that draws its rows with the plain row, one that does not.
    "DropDownRow.qml": "ItemDelegate {\n    id: row\n    contentItem: Text { text: row.text; textFormat: Text.PlainText }\n}\n",
    "DropDown.qml": "ComboBox {\n    id: box\n    delegate: DropDownRow { box: box }\n}\n",
    "BareDropDown.qml": "ComboBox { implicitHeight: 44 }\n",
}
CASES = [
    # (name, document, findings)
    ("data", "Text { text: model.name }", 1),
    ("dataPlain", "Text { text: model.name; textFormat: Text.PlainText }", 0),
    ("literal", 'Label { text: "Hello" }', 0),
    ("translated", 'Label { text: qsTr("Hello") }', 0),
    ("choiceOfTranslations", 'Label { text: busy ? qsTr("Wait") : (done ? "" : qsTr("Go")) }', 0),
    ("translatedWithData", 'Label { text: qsTr("Hello %1").arg(name) }', 1),
    ("choiceWithData", 'Label { text: busy ? qsTr("Wait") : name }', 1),
    ("multiLine", 'Text {\n    text: qsTr("From") + ": "\n          + call.host\n    color: "red"\n}', 1),
    ("richWithoutNote", 'Text { textFormat: Text.StyledText; text: "<b>x</b>" }', 1),
    ("richWithNote", 'Text {\n    // own-text: our bold\n    textFormat: Text.StyledText\n    text: "<b>" + n + "</b>"\n}', 0),
    ("richTextEdit", "TextEdit { textFormat: TextEdit.RichText; text: body }", 1),
    ("delegate", "ItemDelegate { text: model.name }", 1),
    ("delegatePlainContent",
     "ItemDelegate {\n    id: d\n    text: model.name\n"
     "    contentItem: Text { text: d.text; textFormat: Text.PlainText }\n}", 0),
    ("delegateContentNotPlain", "ItemDelegate {\n    id: d\n    text: model.name\n"
     "    contentItem: Text { text: d.text }\n}", 1),
    ("ourDelegate", "RowButton { text: model.name }", 1),
    ("templateButton", "T.Button { text: model.name }", 0),
    ("attachedToolTip", "Item { ToolTip.visible: true; ToolTip.text: model.name }", 1),
    ("attachedToolTipLiteral", 'Item { ToolTip.visible: true; ToolTip.text: qsTr("Copy") }', 0),
    ("dialogTitle", "Dialog { title: model.name }", 1),
    ("alias", "Item {\n    property alias caption: label.text\n    Text { id: label }\n}", 1),
    ("assignedInScript", "Item {\n    Text { id: label }\n    Component.onCompleted: label.text = name\n}", 1),
    ("ourBareLabel", "BareLabel { text: name }", 1),
    ("ourPlainLabel", "PlainLabel { text: name }", 0),
    ("regexWithQuotes",
     'Item {\n    function f(s) { return s.replace(/"/g, "&quot;").replace(/\'/g, "") }\n'
     "    Text { text: name }\n}", 1),
    ("jsObjectsAreNoObjects", 'Item { property var rows: [{ text: name }, { title: "x" }] }', 0),
    # A drop-down's rows are its model's entries, by `textRole`: outside text.
    ("comboBoxOfData", "ComboBox { model: devices }", 1),
    ("comboBoxTextRole", 'ComboBox { model: regions; textRole: "name"; valueRole: "id" }', 1),
    ("comboBoxOfTranslations", 'ComboBox { model: [qsTr("All missed"), qsTr("My calls only")] }', 1),
    ("comboBoxPlainContentOnly", "ComboBox {\n    id: b\n    model: regions\n"
     "    contentItem: Text { text: b.displayText; textFormat: Text.PlainText }\n}", 1),
    ("comboBoxPlainRows", 'ComboBox {\n    id: b\n    model: regions\n    textRole: "name"\n'
     "    delegate: DropDownRow { box: b }\n}", 0),
    ("comboBoxStyleRow", "ComboBox {\n    id: b\n    model: regions\n"
     "    delegate: MenuItem { text: b.textAt(index) }\n}", 2),
    ("comboBoxOwnTextNoteIsNoPlainRow", "ComboBox {\n    id: b\n    model: reasons\n"
     "    // own-text: our reasons\n    delegate: MenuItem { text: modelData }\n}", 1),
    ("ourDropDown", 'DropDown { model: regions; textRole: "name" }', 0),
    ("ourBareDropDown", "BareDropDown { model: devices }", 1),
    ("inlineDropDown", "Item {\n    component DeviceBox: DropDown { property int selected }\n"
     "    DeviceBox { model: devices }\n}", 0),
    ("inlineBareComboBox", "Item {\n    component BareDeviceBox: ComboBox { property int selected }\n"
     "    BareDeviceBox { model: devices }\n}", 2),
    ("templateComboBox", "T.ComboBox { model: devices }", 0),
]


class PlainTextRules(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as root:
            for name, text in COMPONENTS.items():
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(HEADER + text)
            paths = []
            for name, document, _ in CASES:
                path = os.path.join(root, "case_" + name + ".qml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(HEADER + document + "\n")
                paths.append(path)
            comps = check.read_components(paths + [os.path.join(root, n) for n in COMPONENTS])
            for (name, document, expected), path in zip(CASES, paths):
                with self.subTest(name):
                    findings = check.check_file(path, comps, name)
                    self.assertEqual(len(findings), expected, "\n".join(findings) or document)


if __name__ == "__main__":
    unittest.main()
