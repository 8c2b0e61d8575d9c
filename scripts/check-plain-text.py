#!/usr/bin/env python3
"""Finds QML labels that could read outside text as markup.

Qt's Text and Label guess the format of their text (Text.AutoText): a name, a
number or a message from a server or a far party that holds a tag is drawn as
HTML, and an <img> in it is fetched. The controls of Qt Quick Controls draw
their `text` through such a label too. The rules, checked on every .qml file
under src/:

1. A Text or Label (or a component of ours whose root is one and does not fix
   the format itself) whose text is anything but a literal (a string or a
   translation of a string) sets `textFormat: Text.PlainText`. A text fed
   through a property alias or assigned in script counts as not a literal.
2. A control that draws its text or title with the style's label (Button,
   ItemDelegate, MenuItem, CheckBox, ToolTip, Dialog, ...) and is given
   anything but a literal brings its own `contentItem` (or, for a title, its
   own `header`/`label`), which rule 1 then checks.
3. An attached `ToolTip.text` is a literal; outside text goes through a
   PlainToolTip.
4. A `textFormat` other than plain text is an exception that says why on the
   same line or the line above: `// own-text: <why>` (our own translated
   strings around escaped values, never raw outside text). The same note
   lets a control or an attached tooltip show a text that is the program's
   own although it is not a literal (a menu built from our own entries).
5. A ComboBox shows each entry of its `model` (the entry's `textRole`, or
   the entry itself) in a row made by its `delegate`; the style's row reads
   the text as markup (a TURN region's name from the backend, a device's
   name from the sound server). Every ComboBox, whatever its model, draws
   its rows with the design system's plain row `DropDownRow`, set as its
   `delegate` on it or on a component of ours it is built on (`DropDown`).
   No note lets another row stand.

Usage: scripts/check-plain-text.py [file or folder ...]   (default: src/;
exit status 1 on a finding)
"""

import os
import re
import sys

MARKER = "own-text:"
TEXT_TYPES = {"Text", "Label"}
# Controls whose style draws `text` through a label that guesses the format.
TEXT_CONTROLS = {"Button", "ToolButton", "RoundButton", "DelayButton", "TabButton", "CheckBox", "RadioButton",
                 "Switch", "MenuItem", "MenuBarItem", "ItemDelegate", "CheckDelegate", "RadioDelegate",
                 "SwitchDelegate", "SwipeDelegate", "ToolTip"}
# The list controls whose style makes each row of the model with a label that
# guesses the format, and the plain row of ours that every one takes.
LIST_CONTROLS = {"ComboBox"}
PLAIN_ROW = "DropDownRow"
# Controls whose style draws `title` through such a label, with the item that replaces it.
TITLE_CONTROLS = {"Dialog": "header", "GroupBox": "label"}
TRANSLATIONS = {"qsTr", "qsTranslate", "qsTrId", "QT_TR_NOOP", "QT_TRANSLATE_NOOP"}

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|`(?:\\.|[^`\\])*`)
  | (?P<name>[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*)*)
  | (?P<number>\d[\w.]*)
  | (?P<punct>\S)
""", re.S | re.X)
REGEX = re.compile(r"/(?:\\.|\[(?:\\.|[^\]\\\n])*\]|[^/\\\n\[])+/[a-z]*")
# Tokens after which a "/" starts a regular expression rather than a division.
BEFORE_REGEX = set("(,=:[!&|?{};+-*%<>~^") | {"return", "typeof", "case", "in", "of"}


def tokens(src):
    """(kind, text, offset, line) of the source, comments kept aside."""
    out = []
    pos, line = 0, 1
    prev = None
    while pos < len(src):
        if src[pos] == "/" and (prev is None or prev[1] in BEFORE_REGEX) and src[pos:pos + 2] not in ("//", "/*"):
            m = REGEX.match(src, pos)
            if m:
                tok = ("string", m.group(), pos, line)  # a regular expression is a literal here
                out.append(tok)
                prev = tok
                line += m.group().count("\n")
                pos = m.end()
                continue
        m = TOKEN.search(src, pos)
        if not m:
            break
        line += src.count("\n", pos, m.start())
        kind = m.lastgroup
        tok = (kind, m.group(), m.start(), line)
        line += m.group().count("\n")
        pos = m.end()
        out.append(tok)
        if kind != "comment":
            prev = tok
    return out


class Obj:
    def __init__(self, type_name, line):
        self.type = type_name
        self.line = line
        self.id = None
        self.props = {}  # name -> (value tokens, line)
        self.parent = None


def parse(src):
    """The objects of a QML document (outermost first) and its import aliases."""
    toks = [t for t in tokens(src) if t[0] != "comment"]
    objs, stack = [], []
    i = 0
    while i < len(toks):
        kind, text, _, line = toks[i]
        if text == "{" and kind == "punct":
            prev = toks[i - 1][1] if i else ""
            before = toks[i - 2][1] if i > 1 else ""
            is_obj = (toks[i - 1][0] == "name" and prev.split(".")[-1][:1].isupper() and before != "on")
            o = Obj(prev.split(".")[-1] if is_obj else None, line)
            if is_obj:
                o.qualifier = prev.rsplit(".", 1)[0] if "." in prev else ""
                o.parent = next((s for s in reversed(stack) if s.type), None)
                objs.append(o)
            stack.append(o)
            i += 1
            continue
        if text == "}" and kind == "punct":
            if stack:
                stack.pop()
            i += 1
            continue
        owner = stack[-1] if stack else None
        # A binding "name: value" (or "property type name: value") at the object's own level.
        if owner is not None and owner.type and kind == "name" and i + 1 < len(toks) and toks[i + 1][1] == ":":
            start = i + 2
            j, depth = start, 0
            while j < len(toks):
                t = toks[j][1]
                if toks[j][0] == "punct":
                    if t in "([{":
                        depth += 1
                    elif t in ")]}":
                        if depth == 0:
                            break
                        depth -= 1
                    elif t == ";" and depth == 0:
                        break
                if j > start and depth == 0 and toks[j][3] > toks[j - 1][3] + toks[j - 1][1].count("\n") \
                        and toks[j - 1][1] not in "+-*/?:&|,(" and t not in "+-*/?:&|.)":
                    break
                j += 1
            value = toks[start:j]
            if text == "id" and value:
                owner.id = value[0][1]
            elif not (i > 0 and toks[i - 1][1] == "alias"):
                owner.props.setdefault(text, (value, line))
            # A value that holds objects is read on for them; any other is passed over.
            holds_objects = any(value[k][1] == "{" and value[k - 1][0] == "name"
                                and value[k - 1][1].split(".")[-1][:1].isupper() for k in range(1, len(value)))
            i = start if holds_objects else j
            continue
        i += 1
    templates = set(re.findall(r"^\s*import\s+QtQuick\.Templates\s+as\s+(\w+)", src, re.M))
    for o in objs:
        o.template = o.qualifier in templates
    return objs


def is_literal(value):
    """A string, a translation of strings, or a choice between such (the
    condition may read anything): no data reaches the text."""
    if not value:
        return True
    question = top_level(value, "?")
    if question is not None:
        colon = matching_colon(value, question)
        return colon is not None and is_literal(value[question + 1:colon]) and is_literal(value[colon + 1:])
    if value[0][1] == "(" and value[-1][1] == ")" and closing(value, 0) == len(value) - 1:
        return is_literal(value[1:-1])
    for kind, text, _, _ in value:
        if kind == "name" and text not in TRANSLATIONS:
            return False
        if kind == "number" or (kind == "punct" and text not in "()+,"):
            return False
    return True


def outer_punctuation(value, start=0):
    """(index, text) of the punctuation of `value` from `start` that stands
    outside every bracket opened from `start` on (the openers of such brackets
    included, and the closers of brackets opened before `start`)."""
    depth = 0
    for k in range(start, len(value)):
        kind, text = value[k][0], value[k][1]
        if kind != "punct":
            continue
        if text in ")]}":
            depth -= 1
            if depth < 0:  # closes a bracket opened before `start`
                yield k, text
            continue
        if depth <= 0:
            yield k, text
        if text in "([{":
            depth += 1


def closing(value, start):
    return next((k for k, text in outer_punctuation(value, start + 1) if text in ")]}"), None)


def top_level(value, char):
    return next((k for k, text in outer_punctuation(value) if text == char), None)


def matching_colon(value, question):
    pending = 0
    for k, text in outer_punctuation(value, question + 1):
        if text == "?":
            pending += 1
        elif text == ":":
            if pending == 0:
                return k
            pending -= 1
    return None


def is_plain(value):
    names = [t[1] for t in value if t[0] == "name"]
    return bool(names) and all(n.endswith(".PlainText") for n in names) and all(
        t[0] == "name" for t in value)


def has_marker(lines, line):
    return MARKER in lines[line - 1] or (line >= 2 and MARKER in lines[line - 2])


def read_components(files):
    """Our own components: name -> root object, from the file names and inline components."""
    comps = {}
    for path in files:
        with open(path, encoding="utf-8") as f:
            src = f.read()
        objs = parse(src)
        if objs:
            comps.setdefault(os.path.splitext(os.path.basename(path))[0], objs[0])
        for m in re.finditer(r"\bcomponent\s+(\w+)\s*:\s*[\w.]+\s*\{", src):
            line = src.count("\n", 0, m.end()) + 1
            inline = next((o for o in objs if o.line == line), None)
            if inline:
                comps.setdefault(m.group(1), inline)
    return comps


def resolve(obj, comps, seen=()):
    """The Qt type an object is built on and whether a level of ours fixed the format / content item.

    A type of the templates module (imported as T) draws nothing of its own.
    """
    fixed_format = "textFormat" in obj.props
    own_content = bool({"contentItem", "header", "label"} & obj.props.keys())
    t = obj.type
    while t in comps and t not in seen and comps[t] is not obj:
        root = comps[t]
        seen += (t,)
        fixed_format = fixed_format or "textFormat" in root.props
        own_content = own_content or bool({"contentItem", "header", "label"} & root.props.keys())
        if root.template:
            return None, fixed_format, own_content
        obj, t = root, root.type
    if obj.template:
        return None, fixed_format, own_content
    return t, fixed_format, own_content


def plain_rows(obj, comps, seen=()):
    """Whether an object, or a component of ours it is built on, takes the plain row as its delegate."""
    while obj is not None:
        value = obj.props.get("delegate", ((), 0))[0]
        if len(value) > 1 and value[0][1].split(".")[-1] == PLAIN_ROW and value[1][1] == "{":
            return True
        t = obj.type
        if t not in comps or t in seen or comps[t] is obj:
            return False
        seen += (t,)
        obj = comps[t]
    return False


def check_file(path, comps, rel):
    with open(path, encoding="utf-8") as f:
        src = f.read()
    lines = src.splitlines()
    objs = parse(src)
    findings = []
    # Texts reached from outside the object: "property alias x: label.text" and "label.text = ...".
    fed = set(re.findall(r"\bproperty\s+alias\s+\w+\s*:\s*(\w+)\.text\b", src))
    fed |= set(re.findall(r"\b(\w+)\.text\s*=(?!=)", src))
    for o in objs:
        base, fixed_format, own_content = resolve(o, comps)
        text = o.props.get("text")
        outside = (text is not None and not is_literal(text[0])) or (o.id in fed)
        line = text[1] if text else o.line
        if base in TEXT_TYPES and outside and not fixed_format:
            findings.append(f"{rel}:{line}: {o.type} shows outside text without textFormat: Text.PlainText")
        if base in TEXT_CONTROLS and outside and not own_content and not has_marker(lines, line):
            findings.append(f"{rel}:{line}: {o.type} draws outside text with the style's label: "
                            f"give it a plain contentItem")
        if base in TITLE_CONTROLS and "title" in o.props and not is_literal(o.props["title"][0]) \
                and TITLE_CONTROLS[base] not in o.props and not has_marker(lines, o.props["title"][1]):
            findings.append(f"{rel}:{o.props['title'][1]}: {o.type} draws an outside title with the style's "
                            f"label: give it a plain {TITLE_CONTROLS[base]}")
        if base in LIST_CONTROLS and not plain_rows(o, comps):
            findings.append(f"{rel}:{o.line}: {o.type} draws the rows of its model with the style's label, "
                            f"which reads markup: build it on DropDown (or give it delegate: {PLAIN_ROW})")
        tip = o.props.get("ToolTip.text")
        if tip and not is_literal(tip[0]) and not has_marker(lines, tip[1]):
            findings.append(f"{rel}:{tip[1]}: ToolTip.text shows outside text as markup: use a PlainToolTip")
        fmt = o.props.get("textFormat")
        if fmt and not is_plain(fmt[0]) and not has_marker(lines, fmt[1]):
            findings.append(f"{rel}:{fmt[1]}: textFormat other than plain text without a "
                            f"'// {MARKER} <why>' note")
    return findings


def qml_files(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for folder, _, names in os.walk(p):
            for name in sorted(names):
                if name.endswith(".qml"):
                    yield os.path.join(folder, name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "src")
    targets = sys.argv[1:] or [src]
    # Components are known from the whole tree, whatever is checked.
    comps = read_components(list(qml_files([src] + [t for t in targets if os.path.isdir(t)])))
    findings = []
    for path in qml_files(targets):
        findings += check_file(path, comps, os.path.relpath(path))
    for f in findings:
        print(f)
    if findings:
        print(f"check-plain-text: {len(findings)} label(s) could read outside text as markup; "
              f"the rules are in scripts/check-plain-text.py")
        return 1
    print("check-plain-text: every label shows outside text as plain text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
