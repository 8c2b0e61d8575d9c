#!/usr/bin/env python3
"""Finds colours and text sizes in QML that do not come from the theme.

Views and components take every colour from the `Theme` singleton by its
role (src/ui/painting/theme.h, values in app_colors.h) and every spacing,
radius and icon size they share from `Sizes` (src/ui/context/responsive_sizes.h).
The theme's own values live in those C++ files, which this check does not
read. The rules, checked on every .qml file under src/:

1. No colour literal: no string "#rgb", "#rrggbb" or "#aarrggbb", and no
   colour name of the SVG list ("white", "grey", "red", ...) anywhere in the
   code: in a binding, a JavaScript object or array, an argument of
   Qt.color()/Qt.darker()/Qt.lighter(). Texts given to qsTr() and the like
   are words, not colours.
   "transparent" may stand: it is no colour of the palette but the absence of
   one (a background that lets the parent show through).
2. No colour made of numbers: Qt.rgba/Qt.rgb/Qt.hsla/Qt.hsva/Qt.hsl whose
   arguments name nothing. A theme colour with another alpha is
   Qt.alpha(Theme.role, a); a colour built from data (an int the controller
   gives) names that data and may stand.
3. Every `Theme.x` and `Sizes.x` names a property, invokable or enum value of
   the class, so a misspelt role cannot draw as an undefined colour.
4. No literal text size: a `font.pixelSize` made of numbers alone, a number
   given to Sizes.font(), or a number times Sizes.textScale. Text sizes are
   the text roles of `Sizes` (Sizes.textBody, ...); a size computed from
   something else (an icon's size times a factor) names it and may stand.

Usage: scripts/check-theme.py [file or folder ...]   (default: src/;
exit status 1 on a finding)
"""

import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
THEME_HEADER = os.path.join(ROOT, "src", "ui", "painting", "theme.h")
SIZES_HEADER = os.path.join(ROOT, "src", "ui", "context", "responsive_sizes.h")

# The label check reads QML the same way: one tokenizer for both.
_spec = importlib.util.spec_from_file_location("check_plain_text", os.path.join(HERE, "check-plain-text.py"))
_plain = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_plain)
tokens = _plain.tokens
qml_files = _plain.qml_files
TRANSLATIONS = _plain.TRANSLATIONS

HEX = re.compile(r"#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})")
ALLOWED_NAMES = {"transparent"}
# The colour names QML (QColor) knows, from the SVG list.
NAMED = set("""
aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet brown
burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan darkblue darkcyan
darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange darkorchid
darkred darksalmon darkseagreen darkslateblue darkslategray darkslategrey darkturquoise darkviolet
deeppink deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro
ghostwhite gold goldenrod gray grey green greenyellow honeydew hotpink indianred indigo ivory khaki
lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow
lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen lightskyblue lightslategray
lightslategrey lightsteelblue lightyellow lime limegreen linen magenta maroon mediumaquamarine
mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue mediumspringgreen mediumturquoise
mediumvioletred midnightblue mintcream mistyrose moccasin navajowhite navy oldlace olive olivedrab
orange orangered orchid palegoldenrod palegreen paleturquoise palevioletred papayawhip peachpuff peru
pink plum powderblue purple red rebeccapurple rosybrown royalblue saddlebrown salmon sandybrown
seagreen seashell sienna silver skyblue slateblue slategray slategrey snow springgreen steelblue tan
teal thistle tomato turquoise violet wheat white whitesmoke yellow yellowgreen
""".split())
NUMERIC_COLOURS = {"Qt.rgba", "Qt.rgb", "Qt.hsla", "Qt.hsva", "Qt.hsl"}


def class_names(header, class_name):
    """The names QML may read on a singleton: its properties, invokables and enum values."""
    with open(header, encoding="utf-8") as f:
        src = f.read()
    start = src.find(f"class {class_name} ")
    body = src[start:] if start >= 0 else src
    names = set(re.findall(r"Q_PROPERTY\(\s*[\w:<>*]+\s+(\w+)", body))
    names |= set(re.findall(r"Q_INVOKABLE\s+(?:static\s+)?[\w:<>*&]+\s+(\w+)\s*\(", body))
    for values in re.findall(r"\benum\s+(?:class\s+)?\w+\s*\{([^}]*)\}", body):
        names |= {v.split("=")[0].strip() for v in values.split(",") if v.strip()}
    return names


def known_roles():
    return {"Theme": class_names(THEME_HEADER, "Theme"), "Sizes": class_names(SIZES_HEADER, "Sizes")}


def colour_findings(src, rel, roles):
    findings = []
    toks = [t for t in tokens(src) if t[0] != "comment"]
    # For each open bracket: whether it is the argument list of a translation.
    in_translation = []
    for i, (kind, text, _, line) in enumerate(toks):
        if kind == "punct" and text in "([{":
            caller = toks[i - 1][1] if i and toks[i - 1][0] == "name" else ""
            in_translation.append(text == "(" and caller in TRANSLATIONS)
            continue
        if kind == "punct" and text in ")]}":
            if in_translation:
                in_translation.pop()
            continue
        if kind == "string" and text[:1] in "\"'`":
            value = text[1:-1]
            if HEX.fullmatch(value):
                findings.append(f"{rel}:{line}: colour literal {text}: take a role of Theme")
            elif value.lower() in NAMED and value.lower() not in ALLOWED_NAMES and not any(in_translation):
                findings.append(f"{rel}:{line}: colour name {text}: take a role of Theme")
            continue
        if kind != "name":
            continue
        if text in NUMERIC_COLOURS and i + 1 < len(toks) and toks[i + 1][1] == "(":
            depth, j = 0, i + 1
            names = False
            while j < len(toks):
                t = toks[j]
                if t[0] == "punct" and t[1] in "([{":
                    depth += 1
                elif t[0] == "punct" and t[1] in ")]}":
                    depth -= 1
                    if depth == 0:
                        break
                elif t[0] in ("name", "string"):
                    names = True
                j += 1
            if not names:
                findings.append(f"{rel}:{line}: colour made of numbers {text}(...): take a role of Theme, "
                                f"or Qt.alpha(Theme.role, a) for another alpha")
            continue
        head, _, rest = text.partition(".")
        if head in roles and rest and (i == 0 or toks[i - 1][1] != "."):
            member = rest.split(".")[0]
            if member not in roles[head]:
                findings.append(f"{rel}:{line}: {head} has no {member}")
    return findings


def expression(toks, start):
    """The tokens of the binding whose value starts at toks[start]: up to a `;`
    or a closing bracket of the object, or the end of its line once no
    bracket of its own is open."""
    depth, j, out = 0, start, []
    while j < len(toks):
        kind, text, _, line = toks[j]
        if depth == 0 and out and line != out[-1][3] and not (kind == "punct" and text in "+-*/%?:"):
            break
        if kind == "punct" and text in "([{":
            depth += 1
        elif kind == "punct" and text in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and kind == "punct" and text == ";":
            break
        out.append(toks[j])
        j += 1
    return out


def text_size_findings(src, rel):
    findings = []
    toks = [t for t in tokens(src) if t[0] != "comment"]
    hint = "take a text size of Sizes (Sizes.textBody, ...)"
    for i, (kind, text, _, line) in enumerate(toks):
        if kind == "name" and text.endswith("font.pixelSize") and i + 1 < len(toks) and toks[i + 1][1] == ":":
            value = expression(toks, i + 2)
            if value and not any(t[0] in ("name", "string") for t in value):
                literal = " ".join(t[1] for t in value)
                findings.append(f"{rel}:{line}: literal font size {literal}: {hint}")
            continue
        if kind != "number":
            continue
        before = toks[i - 1][1] if i else ""
        before2 = toks[i - 2][1] if i > 1 else ""
        after = toks[i + 1][1] if i + 1 < len(toks) else ""
        after2 = toks[i + 2][1] if i + 2 < len(toks) else ""
        if before == "(" and before2 == "Sizes.font" and after == ")":
            findings.append(f"{rel}:{line}: literal text size Sizes.font({text}): {hint}")
        elif (after == "*" and after2 == "Sizes.textScale") or (before == "*" and before2 == "Sizes.textScale"):
            findings.append(f"{rel}:{line}: literal text size {text} times Sizes.textScale: {hint}")
    return findings


def findings_of(src, rel, roles):
    return colour_findings(src, rel, roles) + text_size_findings(src, rel)


def check_file(path, rel, roles):
    with open(path, encoding="utf-8") as f:
        return findings_of(f.read(), rel, roles)


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    targets = argv or [os.path.join(ROOT, "src")]
    roles = known_roles()
    findings = []
    for path in qml_files(targets):
        findings += check_file(path, os.path.relpath(path), roles)
    for f in findings:
        print(f)
    if findings:
        print(f"check-theme: {len(findings)} colour(s), text size(s) or role(s) outside the theme; "
              f"the rules are in scripts/check-theme.py")
        return 1
    print("check-theme: every colour and text size of the views comes from the theme")
    return 0


if __name__ == "__main__":
    sys.exit(main())
