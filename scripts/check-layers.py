#!/usr/bin/env python3
"""Checks the module graph of src/: C++ includes, feature folders and QML imports.

1. Every #include follows the layer matrix. Views read controllers;
   controllers call repositories; repositories call data providers and
   services; data providers and services talk to the backend client (api/) and
   the platform modules. Nothing includes upward. The base library and the
   coroutine runtime may be used everywhere; platform modules use nothing of
   the app; src/main (the composition root) may include anything.
2. A feature folder (src/bloc/<feature>) includes another feature's headers
   only along an edge of FEATURE_EDGES, and those includes form no cycle.
3. The QML modules (each `URI` of a qt_add_qml_module call, or of the
   helpers that wrap it, in a CMakeLists.txt under src/) import each other
   without a cycle: the QML engine cannot order the types of a cycle and
   says "Cyclic dependency detected" at every start.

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

# The features (folders under src/bloc) whose headers another feature may
# include, and why. Any other include between two features fails, and so does
# an edge here that no include uses any more: the list is the feature graph as
# it stands, and a new edge is a decision taken here.
FEATURE_EDGES = {
    # The call screen shows the call engine's calls and the main window's
    # line state, and the CRM data of the caller.
    ("call", "voip"): "the call engine's events",
    ("call", "core"): "the main window's view of the call engine",
    ("call", "vistrel_info_crm"): "the caller's CRM panel state",
    # The main window's call bars, hotkeys and state follow the call engine.
    ("core", "voip"): "the call engine's state and events",
    ("settings", "voip"): "the call screen's mobile mode",
    ("messenger", "core"): "the main window's real-time events",
    ("messenger", "messenger_dialog"): "the dialog screens the list opens",
    # Every screen that saves a client goes through the contact form.
    ("call_history", "contact_page_client_action"): "the contact form's opener",
    ("clients_on_site", "contact_page_client_action"): "the contact form's opener",
    ("contact_page", "contact_page_client_action"): "the contact form and its opener",
    ("messenger_dialog", "contact_page_client_action"): "the contact form's opener",
    ("sms_messenger_dialog_chat", "contact_page_client_action"): "the contact form's opener",
    ("vistrel_info_tvy", "vistrel_info_crm"): "the CRM panels of a visitor",
}

# Known wrong-way includes that a change under way removes. Each entry: the
# including files (a glob under src/), the included prefix, and why it stands.
# An entry that no longer matches anything fails the check, so the list only
# shrinks.
WAIVERS = []

# The views of a feature folder that is no QML module of its own ship in the
# root module that the composition root makes.
ROOT_QML_FOLDER = "main"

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


def check_includes(root):
    """The layer matrix and the feature edges; returns the faults."""
    faults = []
    used = [0] * len(WAIVERS)
    feature_edges = {}  # (source feature, target feature) -> first "file:line"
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
                    feature_edges.setdefault((a, b), f"src/{rel}:{number}")
                    if (a, b) not in FEATURE_EDGES:
                        faults.append(f'src/{rel}:{number}: includes "{included}": the feature {a} may not use '
                                      f'the feature {b} (allowed feature edges: FEATURE_EDGES)')
                if allowed(source, target):
                    continue
                waived = False
                for i, (files_glob, prefix, _) in enumerate(WAIVERS):
                    if fnmatch.fnmatchcase(rel, files_glob) and target_path.startswith(prefix):
                        used[i] += 1
                        waived = True
                if not waived:
                    faults.append(f'src/{rel}:{number}: includes "{included}": '
                                  f'{describe(source)} ({source}) may not use {describe(target)} ({target})')
    for i, (files_glob, prefix, reason) in enumerate(WAIVERS):
        if not used[i]:
            faults.append(f'stale waiver: src/{files_glob} -> {prefix} ({reason}) no longer matches: remove it')
    for (a, b), reason in sorted(FEATURE_EDGES.items()):
        if (a, b) not in feature_edges:
            faults.append(f"stale feature edge: {a} -> {b} ({reason}): no include uses it any more: remove it")
    graph = {}
    for a, b in feature_edges:
        graph.setdefault(a, set()).add(b)
    for cycle in find_cycles(graph):
        faults.append(describe_cycle("feature include", cycle, feature_edges))
    return faults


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
            break
        folder = os.path.dirname(folder)
    if rel.startswith("bloc/"):
        return modules.get(ROOT_QML_FOLDER)
    return None


def check_qml(root):
    """The QML import graph; returns the faults."""
    modules, faults = qml_modules(root)
    known = set(modules.values())
    where = {}  # (importing module, imported module) -> first "file:line"
    for full, rel in walk(root, (".qml",)):
        source = module_of(rel, modules)
        if source is None:
            faults.append(f"src/{rel}: in no QML module (no CMakeLists.txt above it names a URI)")
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = QML_IMPORT.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target not in known:
                    faults.append(f"src/{rel}:{number}: imports {target}, which no CMakeLists.txt under src/ makes")
                elif target != source:
                    where.setdefault((source, target), f"src/{rel}:{number}")
    graph = {}
    for a, b in where:
        graph.setdefault(a, set()).add(b)
    for cycle in find_cycles(graph):
        faults.append(describe_cycle("QML import", cycle, where))
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src"))
    faults = check_includes(root) + check_qml(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) in the module graph; the rules are in scripts/check-layers.py")
        return 1
    print("check-layers: every include of src/ follows the layers and the feature edges; "
          "the QML modules import each other without a cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
