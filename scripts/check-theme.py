#!/usr/bin/env python3
"""Finds colours, text sizes, gaps, radii and icons in QML that do not come from the theme.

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
2. No colour made of numbers: no Qt.rgba/Qt.rgb/Qt.hsla/Qt.hsva/Qt.hsl,
   whether of literal numbers or of numbers computed in the view, and no
   bit shift (`c >> 16 & 255`), with which a view would unpack a colour
   from an int. A theme colour with another alpha is Qt.alpha(Theme.role, a);
   a colour that is data (one the server gives) reaches the view as a
   colour (a QColor of the controller), ready to draw.
3. Every `Theme.x` and `Sizes.x` names a property, invokable or enum value of
   the class, so a misspelt role cannot draw as an undefined colour.
4. No literal text size: a `font.pixelSize` made of numbers alone, a number
   given to Sizes.font(), or a number times Sizes.textScale. Text sizes are
   the text roles of `Sizes` (Sizes.textBody, ...); a size computed from
   something else (an icon's size times a factor) names it and may stand.
   The `size` of an AppText (or a component built on it) is its text size:
   a number there is a literal text size too (as a term of its own, as for
   gaps below).
5. No literal gap: a spacing, margin, padding or inset (`spacing`,
   `rowSpacing`, `anchors.leftMargin`, `Layout.margins`, `topPadding`,
   `leftInset`, a component's own `contentPadding` or `gap`, ... also
   inside a group such as `anchors { margins: ... }` and as a property's
   default) holds no number other than 0 as a term of its own: neither
   alone (`spacing: 6`), nor added to something (`icon.width + 10`), nor as
   an arm of a choice (`shown ? 40 : 12`), nor as an argument
   (`Math.max(8, w)`). Gaps are the steps of Sizes (Sizes.spacingXxs ..
   Sizes.spacingXl); a number as a factor of a named thing
   (`Sizes.spacingXl * 2`, `parent.width / 3`) may stand, as may a gap
   computed from another item or a controller's value. The `spacing` of a
   text (AppText, anything built on Text or Label) is its letter spacing,
   not a gap, and so is `font.letterSpacing`.
6. No literal radius: a `radius`, or a component's own `cornerRadius` and
   the like, holds no number other than 0 as a term of its own, as for gaps.
   Corners are the radii of Sizes (Sizes.radiusS .. Sizes.radiusXl); round
   ends and circles are half the item's size (`height / 2`), which follows
   the item when its size changes.
7. Icons come from the program's own icon fonts and pictures, which show on
   every desktop: no `icon.name` (a look-up in the desktop's icon theme,
   which draws nothing where that theme is not installed, as under Xvfb or
   on a minimal desktop), and no QIcon::fromTheme in the C++ of src/. Every
   Material icon named by a literal is a glyph of AppIcons (the table of
   src/ui/painting/app_icons.cpp): another name draws nothing. A literal
   counts as the `name` of a MaterialIcon (or a component of ours built on
   one), as the argument of AppIcons.glyph(), and as the value of a property
   of ours that a component hands on to such a name (`iconName: "call"` of a
   PhoneButton, whose MaterialIcon shows `control.iconName`). The operands
   of a comparison are no names.

Usage: scripts/check-theme.py [file or folder ...]   (default: src/;
exit status 1 on a finding)
"""

import functools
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
read_components = _plain.read_components
TEXT_TYPES = _plain.TEXT_TYPES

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
    # The last token of a colour call already reported: its shifts are part of it.
    reported_until = -1
    for i, (kind, text, offset, line) in enumerate(toks):
        if kind == "punct" and text in "<>" and i + 1 < len(toks) and toks[i + 1][1] == text \
                and toks[i + 1][2] == offset + 1 and not (i and toks[i - 1][1] == text and toks[i - 1][2] == offset - 1):
            if i > reported_until:
                findings.append(f"{rel}:{line}: bit shift {text * 2}: a colour is not unpacked from a number in a "
                                f"view: take a role of Theme, or a colour the controller gives")
            continue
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
            while j < len(toks):
                t = toks[j]
                if t[0] == "punct" and t[1] in "([{":
                    depth += 1
                elif t[0] == "punct" and t[1] in ")]}":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            reported_until = max(reported_until, j)
            findings.append(f"{rel}:{line}: colour made of numbers {text}(...): take a role of Theme, "
                            f"Qt.alpha(Theme.role, a) for another alpha, or a colour the controller gives")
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


# The gaps Qt's items and layouts know, and our components' own paddings.
GAP_NAMES = {"spacing", "rowSpacing", "columnSpacing", "margins", "leftMargin", "rightMargin", "topMargin",
             "bottomMargin", "padding", "leftPadding", "rightPadding", "topPadding", "bottomPadding",
             "horizontalPadding", "verticalPadding", "leftInset", "rightInset", "topInset", "bottomInset", "gap"}
OWN_GAP = re.compile(r"[a-z](?:Padding|Margin|Margins|Inset|Gap)$")
# Neighbours that leave a number standing as a gap of its own rather than a
# factor, an index or a side of a comparison.
TERM_BEFORE = {"", "(", ",", "?", ":", "+", "-", "return"}
TERM_AFTER = {"", ")", ",", "?", ":", "+", "-", ";"}


def is_gap(name):
    last = name.split(".")[-1]
    return last in GAP_NAMES or bool(OWN_GAP.search(last))


OWN_RADIUS = re.compile(r"[a-z]Radius$")


def is_radius(name):
    last = name.split(".")[-1]
    return last == "radius" or bool(OWN_RADIUS.search(last))


def base_type(type_name, comps):
    """The Qt type one of our components is built on (itself for a Qt type)."""
    seen = set()
    while type_name in comps and type_name not in seen:
        seen.add(type_name)
        type_name = comps[type_name].type
    return type_name


def built_on(type_name, base, comps):
    """Whether a type is `base` or one of our components built on it."""
    seen = set()
    while type_name not in seen:
        if type_name == base:
            return True
        seen.add(type_name)
        if type_name not in comps:
            return False
        type_name = comps[type_name].type
    return False


def literal_terms(value):
    """The numbers other than 0 that stand as terms of their own in a value."""
    terms = []
    for k, (kind, text, _, _) in enumerate(value):
        if kind != "number" or float_or_none(text) == 0:
            continue
        before = value[k - 1][1] if k else ""
        after = value[k + 1][1] if k + 1 < len(value) else ""
        if before in TERM_BEFORE and after in TERM_AFTER:
            sign = "-" if before == "-" and (k < 2 or value[k - 2][1] in TERM_BEFORE - {"+", "-"}) else ""
            terms.append(sign + text)
    return terms


def float_or_none(text):
    try:
        return float(text)
    except ValueError:
        return None  # 0x.., 1e3 and the like are numbers all the same


def literal_text(value):
    text = " ".join(t[1] for t in value)
    return text.replace("- ", "-", 1) if len(value) == 2 and value[0][1] == "-" else text


def gap_findings(src, rel, comps):
    findings = []
    toks = [t for t in tokens(src) if t[0] != "comment"]
    # For each open bracket: the object type it opens, or the enclosing one's.
    owners = []
    for i, (kind, text, _, line) in enumerate(toks):
        prev = toks[i - 1] if i else ("punct", "", 0, 0)
        if kind == "punct" and text == "{":
            opens = prev[0] == "name" and prev[1].split(".")[-1][:1].isupper() \
                and (i < 2 or toks[i - 2][1] != "on")
            owners.append(prev[1].split(".")[-1] if opens else (owners[-1] if owners else None))
            continue
        if kind == "punct" and text == "}":
            if owners:
                owners.pop()
            continue
        text_size = text == "size" and owners and built_on(owners[-1], "AppText", comps)
        radius = kind == "name" and is_radius(text)
        if kind != "name" or not (is_gap(text) or text_size or radius) or i + 1 >= len(toks) or toks[i + 1][1] != ":":
            continue
        # A binding starts a statement (also after a group closed on its line, or
        # as a property's default), never an arm of a choice.
        starts = prev[1] in ("{", ";", ",", "}") or prev[3] < line or (i > 1 and toks[i - 2][1] == "property")
        if not starts or prev[1] == "?":
            continue
        if text == "spacing" and owners and base_type(owners[-1], comps) in TEXT_TYPES:
            continue  # a text's letter spacing
        value = expression(toks, i + 2)
        names = any(t[0] in ("name", "string") for t in value)
        terms = literal_terms(value) if names else \
            ([literal_text(value)] if any(float_or_none(t[1]) != 0 for t in value if t[0] == "number") else [])
        if terms and text_size:
            findings.append(f"{rel}:{line}: literal text size {', '.join(terms)} in size: "
                            f"take a text size of Sizes (Sizes.textBody, ...)")
        elif terms and radius:
            findings.append(f"{rel}:{line}: literal radius {', '.join(terms)} in {text}: "
                            f"take a radius of Sizes (Sizes.radiusS .. Sizes.radiusXl), or half the item's size "
                            f"for round ends")
        elif terms:
            findings.append(f"{rel}:{line}: literal gap {', '.join(terms)} in {text}: "
                            f"take a step of Sizes (Sizes.spacingXxs .. Sizes.spacingXl)")
    return findings


@functools.lru_cache(maxsize=None)
def tree_components(root):
    """Our own components, from the whole tree: a text component's `spacing` is its letter spacing."""
    return read_components(list(qml_files([root])))


APP_ICONS = os.path.join(ROOT, "src", "ui", "painting", "app_icons.cpp")
ICON_TYPE = "MaterialIcon"
parse = _plain.parse


def glyph_names(source=APP_ICONS):
    """The Material icon names AppIcons draws: its table of names and code points."""
    with open(source, encoding="utf-8") as f:
        return set(re.findall(r'QStringLiteral\("(\w+)"\)\s*,\s*0x[0-9A-Fa-f]+\s*\}', f.read()))


def name_literals(value):
    """(text, line) of the strings a binding may take as its value: not the operands of a comparison."""
    out = []
    for k, (kind, text, _, line) in enumerate(value):
        if kind != "string" or text[:1] not in "\"'`":
            continue
        before = value[k - 1][1] if k else ""
        after = value[k + 1][1] if k + 1 < len(value) else ""
        if before in ("=", "!", "<", ">") or after in ("=", "!", "<", ">"):
            continue
        out.append((text[1:-1], line))
    return out


def component_roots(src, objs, file_name):
    """id -> component name of the objects that are components: the file's root and inline components."""
    roots = {}
    if objs and objs[0].id:
        roots[objs[0].id] = file_name
    for m in re.finditer(r"\bcomponent\s+(\w+)\s*:\s*[\w.]+\s*\{", src):
        line = src.count("\n", 0, m.end()) + 1
        inline = next((o for o in objs if o.line == line), None)
        if inline and inline.id:
            roots[inline.id] = m.group(1)
    return roots


def icon_name_props(o, comps, forwards):
    """The bindings of an object that name a Material icon."""
    props = ["name"] if built_on(o.type, ICON_TYPE, comps) else []
    for comp, names in forwards.items():
        if built_on(o.type, comp, comps):
            props += sorted(names)
    return [p for p in props if p in o.props]


NOT_SHOWN_BEFORE = {"!", "=", "<", ">", "&", "|"}
NOT_SHOWN_AFTER = {"?", "(", "=", "!", "<", ">", "&", "|", "."}


@functools.lru_cache(maxsize=None)
def icon_forwards(root):
    """Our components' properties that end up as a MaterialIcon's name: component -> {property}."""
    return forwards_of(list(qml_files([root])), tree_components(root))


def forwards_of(files, comps):
    parsed = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            src = f.read()
        objs = parse(src)
        parsed.append((objs, component_roots(src, objs, os.path.splitext(os.path.basename(path))[0])))
    forwards = {}
    changed = True
    while changed:  # a component may hand its property on to another's that names an icon
        changed = False
        for objs, roots in parsed:
            for o in objs:
                for prop in icon_name_props(o, comps, forwards):
                    value = o.props[prop][0]
                    for k, (kind, text, _, _) in enumerate(value):
                        head, _, rest = text.partition(".")
                        before = value[k - 1][1] if k else ""
                        after = value[k + 1][1] if k + 1 < len(value) else ""
                        # What the name may be, not a condition or a call.
                        shown = before not in NOT_SHOWN_BEFORE and after not in NOT_SHOWN_AFTER
                        if kind == "name" and shown and head in roots and rest and "." not in rest:
                            names = forwards.setdefault(roots[head], set())
                            if rest not in names:
                                names.add(rest)
                                changed = True
    return {k: frozenset(v) for k, v in forwards.items()}


def icon_findings(src, rel, comps, glyphs, forwards):
    findings = []
    for o in parse(src):
        if "icon.name" in o.props:
            findings.append(f"{rel}:{o.props['icon.name'][1]}: icon.name looks the icon up in the desktop's theme, "
                            f"which draws nothing without it: draw a MaterialIcon or a picture of ours")
        for prop in icon_name_props(o, comps, forwards):
            for name, line in name_literals(o.props[prop][0]):
                if name not in glyphs:
                    findings.append(f"{rel}:{line}: icon \"{name}\" is no glyph of AppIcons "
                                    f"(src/ui/painting/app_icons.cpp): it draws nothing; add its code point there")
    toks = [t for t in tokens(src) if t[0] != "comment"]
    for i, (kind, text, _, line) in enumerate(toks):
        if kind == "name" and text == "AppIcons.glyph" and i + 2 < len(toks) and toks[i + 1][1] == "(" \
                and toks[i + 2][0] == "string" and toks[i + 2][1][1:-1] not in glyphs:
            findings.append(f"{rel}:{line}: icon \"{toks[i + 2][1][1:-1]}\" is no glyph of AppIcons "
                            f"(src/ui/painting/app_icons.cpp): it draws nothing; add its code point there")
    return findings


def theme_icon_findings(root):
    """C++ of src/ that asks the desktop's icon theme for an icon."""
    findings = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if "QIcon::fromTheme" in line:
                        findings.append(f"{os.path.relpath(path)}:{number}: QIcon::fromTheme draws nothing on a "
                                        f"desktop without that theme: take an icon of ours")
    return findings


def findings_of(src, rel, roles, comps=None, icons=None):
    """`icons`: (glyph names, forwarding properties); the tree's by default."""
    comps = tree_components(os.path.join(ROOT, "src")) if comps is None else comps
    if icons is None:
        icons = (glyph_names(), icon_forwards(os.path.join(ROOT, "src")))
    return colour_findings(src, rel, roles) + text_size_findings(src, rel) + gap_findings(src, rel, comps) \
        + icon_findings(src, rel, comps, *icons)


def check_file(path, rel, roles, comps=None, icons=None):
    with open(path, encoding="utf-8") as f:
        return findings_of(f.read(), rel, roles, comps, icons)


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    targets = argv or [os.path.join(ROOT, "src")]
    roles = known_roles()
    # Components are known from the whole tree, whatever is checked.
    comps = dict(tree_components(os.path.join(ROOT, "src")))
    for target in targets:
        if os.path.isdir(target):
            comps.update(read_components(list(qml_files([target]))))
    files = list(qml_files([os.path.join(ROOT, "src")] + [t for t in targets if os.path.isdir(t)]))
    icons = (glyph_names(), forwards_of(files, comps))
    findings = []
    for path in qml_files(targets):
        findings += check_file(path, os.path.relpath(path), roles, comps, icons)
    for target in targets:
        if os.path.isdir(target):
            findings += theme_icon_findings(target)
    for f in findings:
        print(f)
    if findings:
        print(f"check-theme: {len(findings)} colour(s), text size(s), gap(s), radii, role(s) or icon(s) outside "
              f"the theme; the rules are in scripts/check-theme.py")
        return 1
    print("check-theme: every colour, text size, gap, radius and icon of the views comes from the theme")
    return 0


if __name__ == "__main__":
    sys.exit(main())
