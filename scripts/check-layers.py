#!/usr/bin/env python3
"""Checks the module graph of src/: C++ includes, QML imports and the pages
opened by address, against one order of layers and features.

1. Every #include follows the layer matrix. Views read controllers;
   controllers call repositories; repositories call data providers and
   services; data providers and services talk to the backend client (api/) and
   the platform modules. Nothing includes upward. The base library and the
   coroutine runtime may be used everywhere; platform modules use nothing of
   the app; src/main (the composition root) may include anything.
2. A feature folder (src/bloc/<feature>) uses another feature only along an
   edge of FEATURE_EDGES: by including its headers, by importing its QML
   module, or by opening one of its pages by address. The edges form one
   order: a feature that opens another's page or uses its types lies above
   it, and no chain of includes, imports and pages leads back.
3. The QML modules (each `URI` of a qt_add_qml_module call, or of the
   helpers that wrap it, in a CMakeLists.txt under src/) stand in the layers
   of their folders: an import follows the layer matrix and the feature
   edges, and the imports form no cycle: the QML engine cannot order the
   types of a cycle and says "Cyclic dependency detected" at every start.
4. A page made by address (qrc:/qt/qml/Telvoy/<Module>/...) is an entry of the
   one page table (PAGE_TABLE, the `Pages` singleton): each entry names a file
   its module has, a view opens it as `Pages.<entry>` (an edge from the view's
   module to the page's), and no view holds an address of its own, so that a
   renamed page fails here rather than when it is first opened. An address in
   C++ is an edge of its file's layer.
5. No QML file puts a function, or an object that holds functions, into a
   property of a singleton (a QML file with `pragma Singleton`, a C++ type
   with QML_SINGLETON): such a singleton is a page-level bag of ways filled at
   run time, which no reader can follow to its definition and which the
   screens share with whoever filled it last. A screen is handed the typed
   object it asks (the main window's navigation) instead. The value is
   followed to a function or property of the same file when it names one.

Usage: scripts/check-layers.py [source root]   (exit status 1 on a fault)
"""

import fnmatch
import os
import re
import sys

# What each layer may include besides itself.
BOTTOM = {"base", "platform/async"}
PLATFORM = {"platform/*"}
ALLOWED = {
    "platform/async": set(),
    "platform/*": PLATFORM,
    "base": {"platform/async"},
    "extensions": BOTTOM,
    "isolates": BOTTOM,
    "app": BOTTOM | {"isolates"},
    "app/shell": BOTTOM | {"app", "isolates"},
    "api": BOTTOM,
    "models": BOTTOM,
    "data_providers": BOTTOM | PLATFORM | {"api", "models", "databases"},
    "databases": BOTTOM | {"models"},
    "services": BOTTOM | PLATFORM | {"api", "models", "app", "isolates"},
    "repositories": BOTTOM | {"data_providers", "databases", "services", "models"},
    "bloc/bloc": BOTTOM | {"app", "models"},
    # The extensions hold display rules over plain values (which name a call
    # shows) that several screens share. Which feature may use which other
    # one is FEATURE_EDGES' business.
    "bloc/*": BOTTOM | {"bloc/bloc", "bloc/*", "repositories", "services", "models", "app", "ui", "extensions"},
    "ui": BOTTOM,
    "main": {"*"},
}

# The features (folders under src/bloc) that another feature may use, and
# why: include its headers, import its QML module or open its pages. Any
# other use between two features fails, and so does an edge here that nothing
# uses any more: the list is the feature graph as it stands, and a new edge
# is a decision taken here. It runs one way: a higher feature opens a lower
# one's pages; where a lower page must open a higher one's (the main page the
# call screen), the composition root hands the page in.
FEATURE_EDGES = {
    # The call screen: the call engine's calls, the main window's line state
    # and call bars, the caller's CRM and visitor panels, the contact book's
    # sheets (new call, transfer, create contact), the dial pad, the power
    # dialer's header and the call card's category block.
    ("call", "voip"): "the call engine's events",
    ("call", "core"): "the main window's view of the call engine and its call bars",
    ("call", "vistrel_info_crm"): "the caller's CRM panel",
    ("call", "vistrel_info_tvy"): "the caller's visitor panel",
    ("call", "contact_book"): "the sheets of the contact book over a call",
    ("call", "dialer"): "the dial pad's sheet",
    ("call", "power_dialer"): "the power dialer's header",
    ("call", "call_card"): "the in-call category block",
    # The main window: the call engine's state, and the tabs, pages and
    # sheets it opens.
    ("core", "voip"): "the call engine's state and events",
    ("core", "authentication"): "the sign-in controller of the notification strip",
    ("core", "dialer"): "the Dialer tab and deep-link dialling",
    ("core", "power_dialer"): "the power dialer's panel",
    ("core", "messenger"): "the Messengers tab",
    ("core", "messenger_dialog"): "a dialog's chat opened from the main window",
    ("core", "sms_messenger_dialog_chat"): "the SMS chat opened from the main window",
    ("core", "call_history"): "the Call History tab",
    ("core", "call_card"): "the card of a past call",
    ("core", "ai_voice_agent_call_info"): "an AI voice agent call's page",
    ("core", "clients_on_site"): "the Clients on site tab",
    ("core", "contact_book"): "the Contact book tab and the dialog transfer picker",
    ("core", "contact_page"): "the contact forms of the tabs",
    ("core", "contact_page_client_action"): "the contact form's opener",
    ("core", "vistrel_info_tvy"): "visitor insight opened from the main window",
    ("core", "settings"): "the settings menu",
    ("settings", "voip"): "the call screen's mobile mode",
    # The dialog list opens the chats.
    ("messenger", "messenger_dialog"): "the dialog screens the list opens",
    ("messenger", "sms_messenger_dialog_chat"): "the SMS chats the list opens",
    ("sms_messenger_dialog_chat", "messenger_dialog"): "the chat's composer and feed",
    # The contact forms (Telvoy.ContactPage) open the pages of a contact.
    ("contact_page", "contact_book"): "the contact book's tab and picker sheet",
    ("contact_page", "sms_messenger_dialog_chat"): "a contact's SMS chat",
    ("contact_page", "vistrel_info_tvy"): "a contact's visitor insight",
    # Every screen that saves a client goes through the contact form.
    ("call_history", "contact_page_client_action"): "the contact form's opener",
    ("clients_on_site", "contact_page_client_action"): "the contact form's opener",
    ("contact_book", "contact_page_client_action"): "the contact form of a client row",
    ("contact_page", "contact_page_client_action"): "the contact form and its opener",
    ("messenger_dialog", "contact_page_client_action"): "the contact form's opener",
    ("sms_messenger_dialog_chat", "contact_page_client_action"): "the contact form's opener",
    ("ai_voice_agent_call_info", "vistrel_info_crm"): "the CRM panels of the call's client",
    # The pages a history row opens take the row's call as it hands it.
    ("call_card", "call_history"): "the history row a card is about",
    ("ai_voice_agent_call_info", "call_history"): "the history row of the call",
    ("vistrel_info_tvy", "vistrel_info_crm"): "the CRM panels of a visitor",
}

# Known wrong-way includes that a change under way removes. Each entry: the
# including files (a glob under src/), the included prefix, and why it stands.
# An entry that no longer matches anything fails the check, so the list only
# shrinks.
WAIVERS = []

# The one table of pages made by address, under src/.
PAGE_TABLE = "ui/qml/core/Pages.qml"
PAGE_ENTRY = re.compile(r'^\s*readonly\s+property\s+string\s+(\w+)\s*:\s*"(qrc:/qt/qml/[^"]*)"')
PAGE_USE = re.compile(r'\bPages\.([A-Za-z_]\w*)')
PAGE_ADDRESS = re.compile(r'qrc:/qt/qml/(Telvoy(?:/[\w.-]+)+)')

TOP = {"base", "platform", "isolates", "app", "api", "models", "data_providers", "databases", "services",
       "repositories", "bloc", "ui", "main", "extensions"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
QML_IMPORT = re.compile(r'^\s*import\s+(Telvoy(?:\.[A-Za-z_]\w*)*)(?![\w.])')
MODULE_URI = re.compile(r'\bURI\s+(Telvoy(?:\.[A-Za-z_]\w*)*)(?![\w.])')


def layer_of(path):
    """The layer of a path relative to src/ (None outside the layers)."""
    parts = path.split("/")
    top = parts[0]
    if top not in TOP or len(parts) < 2:
        return None
    if top == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    if top == "app" and parts[1] == "shell" and len(parts) > 2:
        return "app/shell"
    if top == "bloc":
        return "bloc/" + parts[1] if len(parts) > 2 else None
    return top


def feature_of(layer):
    """The feature folder of a layer (None for the controller base and the rest)."""
    if layer and layer.startswith("bloc/") and layer != "bloc/bloc":
        return layer[len("bloc/"):]
    return None


def allowed(source, target):
    if source == target:
        return True
    rules = ALLOWED.get(source)
    if rules is None:
        rules = ALLOWED["platform/*"] if source.startswith("platform/") else ALLOWED["bloc/*"]
    return any(fnmatch.fnmatchcase(target, rule) for rule in rules)


def describe(layer):
    return {"bloc/bloc": "the controller base", "app/shell": "the desktop shell", "main": "the composition root"}.get(
        layer, "controllers" if layer.startswith("bloc/") else layer)


def walk(root, suffixes):
    """(full path, path relative to root) of every file with one of the suffixes, in a stable order."""
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(suffixes):
                full = os.path.join(folder, name)
                yield full, os.path.relpath(full, root).replace(os.sep, "/")


def find_cycles(edges):
    """One cycle (a list of nodes, first == last) per strongly connected part
    of the graph {source: {target, ...}} that has more than one node."""
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = [0]

    def connect(node):
        # Tarjan's algorithm; the graphs here are a few dozen nodes deep at most.
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                connect(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                parts.append(set(part))

    for node in sorted(edges):
        if node not in index:
            connect(node)
    cycles = []
    for part in parts:
        # The shortest way back to the part's first node, by breadth-first search.
        start = min(part)
        previous = {start: None}
        queue = [start]
        end = None
        while queue and end is None:
            node = queue.pop(0)
            for nxt in sorted(edges.get(node, ())):
                if nxt not in part:
                    continue
                if nxt == start:
                    end = node
                    break
                if nxt not in previous:
                    previous[nxt] = node
                    queue.append(nxt)
        path = []
        while end is not None:
            path.append(end)
            end = previous[end]
        path.reverse()
        cycles.append(path + [start])
    return sorted(cycles)


def describe_cycle(kind, cycle, where):
    steps = " -> ".join(cycle)
    lines = [f"{kind} cycle: {steps}"]
    for a, b in zip(cycle, cycle[1:]):
        lines.append(f"  {a} -> {b}: {where[(a, b)]}")
    return "\n".join(lines)


class Uses:
    """The uses found between layers and features, and the faults among them."""

    def __init__(self):
        self.faults = []
        self.features = {}  # (source feature, target feature) -> first "file:line", over every kind of use
        self.includes = {}  # the same for the C++ includes alone

    def use(self, source, target, where, what, waived=None):
        """One use of `target` (a layer) by `source`; `what` says how, as the
        report's words ('includes "x.h"', 'imports Telvoy.Core', ...).
        Returns whether a fault was found."""
        fault = False
        a, b = feature_of(source), feature_of(target)
        if a and b and a != b:
            self.features.setdefault((a, b), where)
            if (a, b) not in FEATURE_EDGES:
                self.faults.append(f"{where}: {what}: the feature {a} may not use the feature {b} "
                                   f"(allowed feature edges: FEATURE_EDGES)")
                fault = True
        if not allowed(source, target) and not (waived and waived()):
            self.faults.append(f"{where}: {what}: {describe(source)} ({source}) may not use "
                               f"{describe(target)} ({target})")
            fault = True
        return fault


def check_includes(root, uses):
    """The layer matrix and the feature edges of every #include."""
    used = [0] * len(WAIVERS)
    for full, rel in walk(root, (".h", ".hpp", ".cpp", ".cc")):
        source = layer_of(rel)
        if source is None:
            continue
        folder = os.path.dirname(full)
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                included = m.group(1)
                beside = os.path.normpath(os.path.join(folder, included))
                if os.path.exists(beside) and beside.startswith(root + os.sep):
                    target_path = os.path.relpath(beside, root).replace(os.sep, "/")
                elif included.split("/")[0] in TOP:
                    target_path = included
                else:
                    continue  # a system or third-party header
                target = layer_of(target_path)
                if target is None:
                    continue
                a, b = feature_of(source), feature_of(target)
                if a and b and a != b:
                    uses.includes.setdefault((a, b), f"src/{rel}:{number}")

                def waived():
                    hit = False
                    for i, (files_glob, prefix, _) in enumerate(WAIVERS):
                        if fnmatch.fnmatchcase(rel, files_glob) and target_path.startswith(prefix):
                            used[i] += 1
                            hit = True
                    return hit
                uses.use(source, target, f"src/{rel}:{number}", f'includes "{included}"', waived)
    for i, (files_glob, prefix, reason) in enumerate(WAIVERS):
        if not used[i]:
            uses.faults.append(f"stale waiver: src/{files_glob} -> {prefix} ({reason}) no longer matches: remove it")
    graph = {}
    for a, b in uses.includes:
        graph.setdefault(a, set()).add(b)
    for cycle in find_cycles(graph):
        uses.faults.append(describe_cycle("feature include", cycle, uses.includes))


def qml_modules(root):
    """{folder relative to root: module URI} of every CMakeLists.txt that makes a QML module."""
    modules, faults = {}, []
    for full, rel in walk(root, ("CMakeLists.txt",)):
        if os.path.basename(rel) != "CMakeLists.txt":
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        uris = sorted(set(MODULE_URI.findall(text)))
        folder = os.path.dirname(rel)
        if len(uris) > 1:
            faults.append(f"src/{rel}: more than one QML module in one folder ({', '.join(uris)})")
        elif uris:
            modules[folder] = uris[0]
    return modules, faults


def module_of(rel, modules):
    """The URI of the module a .qml file ships in (None: none)."""
    folder = os.path.dirname(rel)
    while True:
        if folder in modules:
            return modules[folder]
        if not folder:
            return None
        folder = os.path.dirname(folder)


def module_layer(uri, folders):
    """The layer of a QML module: that of its folder."""
    return layer_of(folders[uri] + "/_")


class Pages:
    """The page table and the addresses of pages: which module each opens, and
    whether that module has the file."""

    def __init__(self, root, modules):
        self.root = root
        self.folders = {uri: folder for folder, uri in modules.items()}
        self.entries = {}  # name -> (address, URI of its module, "file:line")
        self.faults = []
        self.opened = set()
        path = os.path.join(root, PAGE_TABLE)
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = PAGE_ENTRY.match(line)
                if m:
                    where = f"src/{PAGE_TABLE}:{number}"
                    uri = self.resolve(m.group(2), where, f"{m.group(1)}: {m.group(2)}")
                    self.entries[m.group(1)] = (m.group(2), uri, where)
                elif PAGE_ADDRESS.search(line):
                    self.faults.append(f"src/{PAGE_TABLE}:{number}: a page address that is no entry "
                                       f'(readonly property string <name>: "qrc:/qt/qml/...")')

    def resolve(self, address, where, what):
        """The URI of the module an address opens, checked against its files (None: a fault)."""
        path = PAGE_ADDRESS.match(address).group(1) if PAGE_ADDRESS.match(address) else ""
        best = None
        for uri in self.folders:
            prefix = uri.replace(".", "/") + "/"
            if path.startswith(prefix) and (best is None or len(uri) > len(best)):
                best = uri
        if best is None:
            self.faults.append(f"{where}: {what}: no QML module under src/ serves this address")
            return None
        rest = path[len(best.replace(".", "/")) + 1:]
        folder = os.path.join(self.root, self.folders[best])
        # A feature serves its views/ and components/ under their base names.
        if not any(os.path.isfile(os.path.join(folder, sub, rest)) for sub in ("", "views", "components")):
            self.faults.append(f"{where}: {what}: {best} has no such file (src/{self.folders[best]}): "
                               f"a page renamed or gone")
            return None
        return best

    def stale(self):
        return [f"{where}: stale page: Pages.{name} ({address}) is opened by no view: remove it"
                for name, (address, _, where) in sorted(self.entries.items()) if name not in self.opened]


def check_qml(root, uses):
    """The QML imports and the pages opened by address."""
    modules, faults = qml_modules(root)
    uses.faults.extend(faults)
    pages = Pages(root, modules)
    known = set(modules.values())
    where = {}  # (importing module, imported module) -> first "file:line"
    for full, rel in walk(root, (".qml",)):
        source = module_of(rel, modules)
        if source is None:
            uses.faults.append(f"src/{rel}: in no QML module (no CMakeLists.txt above it names a URI)")
            continue
        layer = module_layer(source, pages.folders)
        table = rel == PAGE_TABLE
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                at = f"src/{rel}:{number}"
                m = QML_IMPORT.match(line)
                if m:
                    target = m.group(1)
                    if target not in known:
                        uses.faults.append(f"{at}: imports {target}, which no CMakeLists.txt under src/ makes")
                    elif target != source:
                        where.setdefault((source, target), at)
                        uses.use(layer, module_layer(target, pages.folders), at, f"imports {target}")
                    continue
                if table:
                    continue
                for address in PAGE_ADDRESS.finditer(line):
                    text = "qrc:/qt/qml/" + address.group(1)
                    uses.faults.append(f'{at}: page address "{text}" in a view: open it through the page table '
                                       f"(Pages.<entry>, src/{PAGE_TABLE})")
                    target = pages.resolve(text, at, f'page address "{text}"')
                    if target:
                        uses.use(layer, module_layer(target, pages.folders), at, f'opens "{text}"')
                for use in PAGE_USE.finditer(line):
                    name = use.group(1)
                    if name not in pages.entries:
                        uses.faults.append(f"{at}: Pages has no {name} (src/{PAGE_TABLE})")
                        continue
                    pages.opened.add(name)
                    address, target, _ = pages.entries[name]
                    if target:
                        uses.use(layer, module_layer(target, pages.folders), at, f"opens Pages.{name} ({address})")
    # Pages opened from C++: edges of the file's layer.
    for full, rel in walk(root, (".h", ".hpp", ".cpp", ".cc")):
        source = layer_of(rel)
        if source is None:
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for address in PAGE_ADDRESS.finditer(line):
                    at = f"src/{rel}:{number}"
                    text = "qrc:/qt/qml/" + address.group(1)
                    target = pages.resolve(text, at, f'page address "{text}"')
                    if target:
                        uses.use(source, module_layer(target, pages.folders), at, f'opens "{text}"')
    uses.faults.extend(pages.faults + pages.stale())
    graph = {}
    for a, b in where:
        graph.setdefault(a, set()).add(b)
    for cycle in find_cycles(graph):
        uses.faults.append(describe_cycle("QML import", cycle, where))


SINGLETON_PRAGMA = re.compile(r'^\s*pragma\s+Singleton\b', re.M)
CPP_SINGLETON = re.compile(r'\bclass\s+(\w+)\s*(?:final\s*)?:[^{;]*\{(?:(?!\bclass\b).)*?\bQML_SINGLETON\b', re.S)
CPP_NAMED = re.compile(r'\bQML_NAMED_ELEMENT\(\s*(\w+)\s*\)')
FUNCTION_VALUE = re.compile(r'^(?:function\b|(?:\w+|\([^()]*\))\s*=>)')
PATH_VALUE = re.compile(r'^[A-Za-z_]\w*(?:\.[A-Za-z_]\w*)*\s*;?\s*$')


def singletons(root):
    """The names of the singleton types made under root."""
    names = set()
    for full, rel in walk(root, (".qml",)):
        with open(full, encoding="utf-8", errors="replace") as f:
            if SINGLETON_PRAGMA.search(f.read()):
                names.add(os.path.splitext(os.path.basename(rel))[0])
    for full, rel in walk(root, (".h", ".hpp")):
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in CPP_SINGLETON.finditer(text):
            named = CPP_NAMED.search(m.group(0))
            names.add(named.group(1) if named else m.group(1))
    return names


def without_comments(text):
    """QML text with its comments blanked, line breaks kept (strings are left
    alone: a "//" in one ends nothing here that matters)."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"(?<![:\"'])//[^\n]*", "", text)


def braced(text, start):
    """The text from the brace at `start` to its partner (to the end if none)."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
    return text[start:]


def holds_functions(value, text, depth=0):
    """Whether a QML value (the text after `=` or `:`) is a function or an
    object literal with a function in it; a name is followed to the function
    or property of that name in the same file."""
    value = value.strip()
    if value.startswith("("):
        inner = value[1:].lstrip()
        if inner.startswith("{"):
            value = inner
    if FUNCTION_VALUE.match(value):
        return True
    if value.startswith("{"):
        body = braced(value, 0) if value.count("{") == value.count("}") else None
        return body is None or re.search(r"\bfunction\b|=>", body) is not None
    if depth < 3 and PATH_VALUE.match(value):
        name = value.rstrip("; ").split(".")[-1]
        if re.search(r"\bfunction\s+" + re.escape(name) + r"\s*\(", text):
            return True
        declared = re.search(r"\bproperty\s+[\w.<>]+\s+" + re.escape(name) + r"\s*:\s*", text)
        if declared:
            rest = text[declared.end():]
            start = rest.lstrip()
            if start.startswith("({") or start.startswith("{"):
                at = rest.index("{")
                return re.search(r"\bfunction\b|=>", braced(rest, at)) is not None
            return holds_functions(rest.split("\n", 1)[0], text, depth + 1)
    return False


def check_singleton_functions(root, faults):
    """No QML file puts functions into a singleton's property."""
    names = singletons(root)
    if not names:
        return
    assignment = re.compile(r"\b(" + "|".join(sorted(map(re.escape, names))) + r")\.([A-Za-z_]\w*)\s*=(?![=>])")
    for full, rel in walk(root, (".qml",)):
        with open(full, encoding="utf-8", errors="replace") as f:
            text = without_comments(f.read())
        for m in assignment.finditer(text):
            value = text[m.end():]
            # The value as written: to the end of its line, or of its braces.
            stripped = value.lstrip()
            if stripped.startswith("{") or stripped.startswith("({"):
                value = stripped[:stripped.index("{")] + braced(stripped, stripped.index("{"))
            else:
                value = value.split("\n", 1)[0]
            if holds_functions(value, text):
                number = text.count("\n", 0, m.start()) + 1
                faults.append(f"src/{rel}:{number}: puts functions into the singleton {m.group(1)} "
                              f"({m.group(1)}.{m.group(2)}): hand the screens a typed object instead")


def check(root):
    """Every rule on the tree under root; returns the faults."""
    uses = Uses()
    check_includes(root, uses)
    check_qml(root, uses)
    check_singleton_functions(root, uses.faults)
    for (a, b), reason in sorted(FEATURE_EDGES.items()):
        if (a, b) not in uses.features:
            uses.faults.append(f"stale feature edge: {a} -> {b} ({reason}): no include, QML import or page "
                               f"uses it any more: remove it")
    # One order of the features over every kind of use: an include one way
    # and an import or a page the other way is a cycle too.
    graph = {}
    for a, b in uses.features:
        graph.setdefault(a, set()).add(b)
    for cycle in find_cycles(graph):
        if not all((a, b) in uses.includes for a, b in zip(cycle, cycle[1:])):
            uses.faults.append(describe_cycle("feature", cycle, uses.features))
    return uses.faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src"))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) in the module graph; the rules are in scripts/check-layers.py")
        return 1
    print("check-layers: every include, QML import and page of src/ follows the layers and the feature edges, "
          "in one order; every page opened by address is in the page table and exists; no singleton is "
          "filled with functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
